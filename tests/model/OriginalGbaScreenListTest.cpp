// SPDX-License-Identifier: MIT
// The list setting "Original GBA screen": kept in the list file's settings
// block, it gives every photo's record (pixels and background colour) the
// mapped colours, whenever the photo was added or loaded and whenever the
// setting changed; off, the records are exactly those of a list that never
// had it.

#include "KeptWorkingDirectory.h"
#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/kd_format.h"
#include "model/PhotoList.h"
#include "model/PhotoLoad.h"
#include "model/PhotoLoading.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

// Puts the lowest byte first by shifting, so the result does not depend on the host's byte order:
// 2E 00 00 EA gives 0xEA00002E. The caller must make sure that at + 3 still lies inside the bytes.
std::uint32_t U32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) |
           (std::uint32_t(bytes[at + 2]) << 16) | (std::uint32_t(bytes[at + 3]) << 24);
}

// A record's pixels, inflated, and its colour word.
struct RecordLook {
    Bytes pixels;
    // Kept as the record stores it, already encoded, so it compares with EncodeColor's result and
    // not with an RGB value.
    std::uint32_t nColor;
};

// Takes both sizes from the record's own header: the raw size gives the output buffer, the stream
// size bounds the input. Bytes after the stream are therefore ignored, which lets the ROM test
// pass everything from the first record to the end of the image.
RecordLook LookOf(const RomRecord& record)
{
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns one.
    EXPECT_GE(record.bytes.size(), std::size_t(KD_RECORD_HEADER_BYTES));
    RecordLook look{Bytes(U32(record.bytes, KD_RECORD_RAW_SIZE_OFFSET)),
                    U32(record.bytes, KD_RECORD_COLOR_OFFSET)};
    // uncompress reads n as the room in the buffer and writes back the bytes it produced; a stream
    // longer than the header's raw size gives Z_BUF_ERROR instead of Z_OK.
    uLongf n = uLongf(look.pixels.size());
    EXPECT_EQ(uncompress(look.pixels.data(), &n, record.bytes.data() + KD_RECORD_HEADER_BYTES,
                         U32(record.bytes, KD_RECORD_STREAM_SIZE_OFFSET)),
              Z_OK);
    return look;
}

// Computes the expected pixels straight from the photo's picture, past the record and its
// compression. The photo must hold a picture, since the pointer is dereferenced unchecked.
Bytes Encoded(const CPhotoItem& photo, ColorMapping mapping)
{
    Bytes pixels(kScreenPixelBytes);
    // Trimmed to the length EncodePixels returns, so comparing two vectors compares their lengths
    // as well.
    pixels.resize(EncodePixels(*photo.GetPicture(), pixels.data(), pixels.size(), mapping));
    return pixels;
}

class OriginalGbaScreenList : public KeptWorkingDirectory {
protected:
    // In a.png the hue rises by 9 degrees a column, from 0 to 351, and the brightness falls from
    // 255 to 139 over the 30 rows. b.png is one flat colour.
    void SetUp() override
    {
        KeptWorkingDirectory::SetUp();
        // Saturated colours the unlit screen cannot show, and a grey it can.
        WritePicture(m_folder.Path("a.png"), 40, 30,
                     [](int x, int y) { return QColor::fromHsv((x * 9) % 360, 255, 255 - y * 4); });
        WritePicture(m_folder.Path("b.png"), 20, 10, QColor(250, 240, 20));
    }
    void Fill(CPhotoList& list)
    {
        for (const char* name : {"a.png", "b.png"})
            ASSERT_NE(list.Add(m_folder.Path(name)), nullptr);
        list.GetFirst()->SetColor(RGB(255, 255, 0));
    }
    // Expects exactly the two photos of Fill, so a test that adds another must delete it before
    // calling this again. szCase tells the calls apart in a failure message.
    void ExpectRecords(const CPhotoList& list, ColorMapping mapping, const char* szCase)
    {
        int nPhotos = 0;
        for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext(), ++nPhotos) {
            ASSERT_NE(p->GetPicture(), nullptr) << szCase;
            EXPECT_EQ(p->GetColorMapping(), mapping) << szCase;
            EXPECT_EQ(LookOf(p->GetRecord()).pixels, Encoded(*p, mapping)) << szCase;
        }
        EXPECT_EQ(nPhotos, 2) << szCase;
    }

    TempFolder m_folder;
};

TEST_F(OriginalGbaScreenList, RecordsFollowTheSettingWhenSetAddedOrOpened)
{
    CPhotoList list;
    Fill(list);
    // A copy, because the photo's record changes with the setting and the plain one is compared
    // again at the end.
    const RomRecord before = list.GetFirst()->GetRecord();
    ExpectRecords(list, ColorMapping::Plain, "before");

    list.SetOriginalGbaScreen(true);
    EXPECT_EQ(list.GetFlags(), std::uint32_t(kListOriginalGbaScreen));
    ExpectRecords(list, ColorMapping::OriginalGbaScreen, "turned on");
    // ExpectRecords encodes both sides with the same function and would pass with a mapping that
    // changes nothing; this line rules that out.
    EXPECT_NE(LookOf(list.GetFirst()->GetRecord()).pixels, LookOf(before).pixels);

    ASSERT_NE(list.Add(m_folder.Path("b.png")), nullptr);
    EXPECT_EQ(LookOf(list.GetCurrent()->GetRecord()).pixels,
              Encoded(*list.GetCurrent(), ColorMapping::OriginalGbaScreen))
        << "a photo added afterwards";
    // Back to two photos before saving, as ExpectRecords counts them in the reopened list.
    list.Delete(list.GetCurrent());

    list.SaveAs(m_folder.Path("list.pl"));
    CPhotoList opened;
    ASSERT_EQ(opened.Open(m_folder.Path("list.pl")), 1);
    EXPECT_TRUE(opened.GetOriginalGbaScreen());
    ExpectRecords(opened, ColorMapping::OriginalGbaScreen, "opened");

    opened.SetOriginalGbaScreen(false);
    ExpectRecords(opened, ColorMapping::Plain, "turned off");
    // The words Generate writes again aside, the record of today.
    const Bytes& again = opened.GetFirst()->GetRecord().bytes;
    // Equal sizes must be asserted first: the std::equal calls below take no end for the second
    // range and would read past it.
    ASSERT_EQ(again.size(), before.bytes.size());
    EXPECT_TRUE(
        std::equal(again.begin(), again.begin() + KD_RECORD_COLOR_OFFSET, before.bytes.begin()));
    EXPECT_TRUE(std::equal(again.begin() + KD_RECORD_HEADER_BYTES, again.end(),
                           before.bytes.begin() + KD_RECORD_HEADER_BYTES));
    EXPECT_EQ(opened.GetFlags(), 0u);
}

TEST_F(OriginalGbaScreenList, LoadsOnWorkersAndLoadsBegunBeforeAChangeGiveTheMappedRecords)
{
    CPhotoList list;
    Fill(list);
    list.SetOriginalGbaScreen(true);
    list.SaveAs(m_folder.Path("list.pl"));
    CPhotoList opened;
    ASSERT_EQ(opened.Open(m_folder.Path("list.pl"), false), 1);
    // The list was opened with false, so the pictures are loaded here, before the records are
    // looked at.
    LoadPendingPictures(opened, {}, LoadFor::Pictures);
    ExpectRecords(opened, ColorMapping::OriginalGbaScreen, "loaded on workers");

    CPhotoItem photo;
    photo.SetPath(m_folder.Path("a.png"));
    photo.SetColorMapping(ColorMapping::OriginalGbaScreen);
    // Stands for a load that began before the setting changed: it was made with Plain while the
    // photo already asks for the mapped colours. The photo's mapping must win over the one the
    // load was made with.
    photo.SetLoad(LoadPhoto(photo.GetLoadPath(), photo.GetFrame(), ColorMapping::Plain));
    ASSERT_NE(photo.GetPicture(), nullptr);
    EXPECT_EQ(LookOf(photo.GetRecord()).pixels, Encoded(photo, ColorMapping::OriginalGbaScreen));
}

TEST_F(OriginalGbaScreenList, GenerateWritesTheMappedPixelsAndBackground)
{
    const Bytes stub = {0x2E, 0x00, 0x00, 0xEA};
    WriteBytes(m_folder.Path("KD.BIN"), stub);
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s/", m_folder.Dir().c_str());
    for (const ColorMapping mapping : {ColorMapping::Plain, ColorMapping::OriginalGbaScreen}) {
        CPhotoList list;
        Fill(list);
        list.SetOriginalGbaScreen(mapping == ColorMapping::OriginalGbaScreen);
        const std::string strImage = m_folder.Path("out.gba");
        ASSERT_EQ(list.GenerateRom(strImage, 0), 1);
        const Bytes image = ReadBytes(strImage);
        // The image starts with the bytes of KD.BIN, then the block header, then the first record;
        // with this stub that is 4 + KD_BLOCK_HEADER_BYTES.
        const std::size_t at = stub.size() + KD_BLOCK_HEADER_BYTES;
        ASSERT_GT(image.size(), at + KD_RECORD_HEADER_BYTES);
        const RecordLook first =
            LookOf(RomRecord{Bytes(image.begin() + std::ptrdiff_t(at), image.end())});
        EXPECT_EQ(first.pixels, Encoded(*list.GetFirst(), mapping));
        EXPECT_EQ(first.nColor, EncodeColor(RGB(255, 255, 0), mapping)) << "the background too";
    }
    // Red and green 255 become 31 each in 5-bit fields, 0x1F + 0x3E0 = 0x3FF, and the top bit
    // 0x8000 is set beside them.
    EXPECT_EQ(EncodeColor(RGB(255, 255, 0), ColorMapping::Plain), 0x83FFu);
    EXPECT_NE(EncodeColor(RGB(255, 255, 0), ColorMapping::OriginalGbaScreen), 0x83FFu);
}

} // namespace
