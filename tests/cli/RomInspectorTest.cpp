// SPDX-License-Identifier: MIT
// The image checker finds what the console's viewer finds: a sound image made
// by the core reads back whole, and each kind of damage is named at the record
// it hits, with as many photos reachable as the viewer's own parser reaches.

#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/RomInspector.h"
#include "model/PhotoList.h"

#include "album.h"
#include "inflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A sound image of three photos in French, made with the real viewer.
class RomImage
{
public:
    // Lays out a folder with the viewer as KD.BIN, sets the global g_szAppDir to it, and only then
    // generates, since GenerateRom is given no more than the output path and the language. The
    // three photos differ on purpose: one larger than the screen with a title, date and colour to
    // read back, one of exactly the screen's size, and one of 10 x 10. g_szAppDir keeps this
    // folder after the constructor ends.
    RomImage()
    {
        const Bytes viewer = ReadBytes(KALIDOR_VIEWER_BIN);
        m_nViewer = viewer.size();
        WriteBytes(m_folder.Path("KD.BIN"), viewer);
        std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", m_folder.Dir().c_str());

        CPhotoList list;
        const std::string a = m_folder.Path("Plage.png");
        WritePicture(a, 320, 240, [](int x, int y) { return QColor(x % 256, y % 256, (x * y) % 256); });
        SetModificationTimeUtc(a, 2004, 3, 14);
        list.Add(a)->SetColor(0x102030);
        const std::string b = m_folder.Path("b.png");
        WritePicture(b, 240, 160, [](int x, int y) { return QColor((x * 7 + y * 13) % 256, 0, y); });
        list.Add(b);
        const std::string c = m_folder.Path("c.png");
        WritePicture(c, 10, 10, Qt::blue);
        list.Add(c);
        // An exception, because GoogleTest's fatal assertions return from the function and cannot
        // be used in a constructor.
        if (!list.GenerateRom(m_folder.Path("good.gba"), 1))
            throw std::runtime_error("the fixture image was not written");
        m_image = ReadBytes(m_folder.Path("good.gba"));
    }

    const Bytes& Image() const { return m_image; }
    std::size_t ViewerBytes() const { return m_nViewer; }
    std::string Path(const std::string& strName) const { return m_folder.Path(strName); }

private:
    TempFolder m_folder;
    std::size_t m_nViewer = 0;
    Bytes m_image;
};

// Made on the first call and shared by the tests after it, since generating is needed only once.
// It is handed out as const: a test that damages the image works on a copy. The table of damages
// calls this only from inside its lambdas, so nothing is generated while the program's globals are
// being set up.
const RomImage& Fixture()
{
    static const std::unique_ptr<RomImage> pImage = std::make_unique<RomImage>();
    return *pImage;
}

RomReport Inspect(const Bytes& image)
{
    return InspectRom(image.data(), image.size());
}

// Where record k of the sound image starts.
std::size_t RecordAt(int k)
{
    // Read from the sound image and not from the copy being damaged, so the offset holds whatever
    // has already been changed in that copy. A record that does not exist throws through at().
    return Inspect(Fixture().Image()).photos.at(std::size_t(k)).nOffset;
}

// Lowest byte first: 76802 is 0x12C02 and is stored as 02 2C 01 00. A place outside the image
// throws instead of writing past it.
void Put32(Bytes& image, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        image.at(at + std::size_t(i)) = std::uint8_t(value >> (8 * i));
}

TEST(RomInspector, ReadsBackTheImageTheCoreWrote)
{
    const RomReport report = Inspect(Fixture().Image());
    EXPECT_TRUE(report.IsSound());
    EXPECT_EQ(report.nViewerBytes, Fixture().ViewerBytes());
    EXPECT_EQ(report.nLanguage, 1);
    EXPECT_EQ(report.nCount, 3u);
    EXPECT_EQ(report.nTrailingBytes, 0u);
    EXPECT_FALSE(report.bBootLogo);
    ASSERT_EQ(report.photos.size(), 3u);

    const RomPhotoInfo& a = report.photos[0];
    // 320 x 240 is fitted into 240 x 160 with its proportions kept. The height decides, 160 / 240
    // = 2/3, and 320 x 2/3 is 213 in whole pixels.
    EXPECT_EQ(a.nWidth, 213u);
    EXPECT_EQ(a.nHeight, 160u);
    EXPECT_EQ(a.strTitle, "Plage");
    EXPECT_EQ(a.nYear, 2004);
    EXPECT_EQ(a.nMonth, 3);
    EXPECT_EQ(a.nDay, 14);
    // The low byte of 0x102030 is the red. Shifted right by three, the parts are 6, 4 and 2, and 6
    // + 4 x 32 + 2 x 1024 = 2182, which is 0x0886.
    EXPECT_EQ(a.wColor, 0x0886u); // red 0x30, green 0x20, blue 0x10 in five bits each
    EXPECT_EQ(report.photos[1].nWidth, 240u);
    EXPECT_EQ(report.photos[2].nWidth, 10u);
    // Walks the image independently of the checker: 16 bytes of block header after the viewer,
    // then for each record 56 bytes of header and its stored bytes. The stream's size stands at 4
    // in a record and the stored size at 8. Ending exactly at the image's size shows that no gap
    // and no tail were left out.
    std::size_t at = Fixture().ViewerBytes() + 16;
    for (const RomPhotoInfo& p : report.photos) {
        EXPECT_TRUE(p.bPixelsOk);
        EXPECT_EQ(p.nOffset, at);
        EXPECT_EQ(p.nStreamBytes, ReadU32(Fixture().Image(), at + 4));
        EXPECT_EQ(p.nStoredBytes, ReadU32(Fixture().Image(), at + 8));
        at += 56 + p.nStoredBytes;
    }
    EXPECT_EQ(at, Fixture().Image().size());
}

TEST(RomInspector, ReadsAFileAndTellsAFileItCannotRead)
{
    const RomReport report = InspectRomFile(Fixture().Path("good.gba"));
    EXPECT_TRUE(report.IsSound());
    EXPECT_EQ(report.photos.size(), 3u);

    // The second path names no file at all. Both must give the one fault and no others, such as
    // one about a short image.
    for (const std::string& strPath : {Fixture().Path("missing.gba"), Fixture().Path("")}) {
        const RomReport none = InspectRomFile(strPath);
        ASSERT_EQ(none.faults.size(), 1u) << strPath;
        EXPECT_EQ(none.faults[0].kind, RomFault::CannotRead);
    }
}

TEST(RomInspector, SeesACopiedBootLogo)
{
    // The logo lies before the bytes the complement covers.
    Bytes image = Fixture().Image();
    // Changing one byte of the logo is enough for it to be seen as present, and the image stays
    // sound.
    image[0x04] = 0x24;
    const RomReport report = Inspect(image);
    EXPECT_TRUE(report.bBootLogo);
    EXPECT_TRUE(report.IsSound());
}

struct Damage
{
    const char* szName;
    std::function<void(Bytes&)> damage;
    std::vector<RomFault> faults; // the first fault reported is one of these
    // -1 stands for a fault of the image as a whole, such as its header or its block, and not of
    // one record.
    int nRecord;                  // where
    std::size_t nPhotos;          // the photos still reachable
};

class RomDamage : public testing::TestWithParam<Damage>
{
};

TEST_P(RomDamage, IsNamedWhereTheViewerMeetsIt)
{
    Bytes image = Fixture().Image();
    GetParam().damage(image);
    const RomReport report = Inspect(image);
    // Fatal, since the lines below read faults[0].
    ASSERT_FALSE(report.IsSound());
    EXPECT_NE(std::find(GetParam().faults.begin(), GetParam().faults.end(), report.faults[0].kind),
              GetParam().faults.end())
        << "fault " << int(report.faults[0].kind);
    EXPECT_EQ(report.faults[0].nRecord, GetParam().nRecord);
    EXPECT_EQ(report.photos.size(), GetParam().nPhotos);

    // The viewer's own parser, at the block the checker found, agrees on what
    // it can page through and on every photo's pixels.
    if (report.nViewerBytes == 0)
        return;
    // The parser is given this array to work in, so it has to hold KD_MAX_CHECKPOINTS entries and
    // live as long as the album is used.
    std::vector<std::uint32_t> checkpoints(KD_MAX_CHECKPOINTS);
    kd_album album{};
    kd_album_open(&album, image.data(), std::uint32_t(image.size()), report.nViewerBytes,
                  checkpoints.data());
    EXPECT_EQ(album.valid, report.photos.size());
    auto pInflater = std::make_unique<kd_inflater>();
    Bytes pixels(KD_SCREEN_BYTES);
    for (std::uint32_t i = 0; i < album.valid; ++i) {
        kd_record r{};
        ASSERT_TRUE(kd_album_record(&album, i, &r));
        std::uint32_t nWritten = 0;
        // Success alone is not enough: a stream can end properly and still hold fewer bytes than
        // the photo needs, so the count has to match as well.
        const bool bOk = kd_inflate_zlib(pInflater.get(), r.stream, r.stream_size, pixels.data(),
                                         r.raw_size, &nWritten) == KD_INFLATE_OK &&
                         nWritten == r.raw_size;
        EXPECT_EQ(report.photos[i].bPixelsOk, bOk) << "photo " << i;
    }
}

// A byte of record k's stream, at a fraction of it.
std::size_t StreamByte(int k, double fraction)
{
    // 0.0 gives the stream's first byte and 1.0 its last, thanks to the - 1: in a stream of 101
    // bytes, 0.5 gives byte 50. The first two bytes are the zlib header, so 0.0 plus 2 is where
    // the first block starts, and the last four are the checksum.
    const RomPhotoInfo p = Inspect(Fixture().Image()).photos.at(std::size_t(k));
    return p.nOffset + 56 + std::size_t(double(p.nStreamBytes - 1) * fraction);
}

// The numbers added to RecordAt pick a header field: 0 raw size, 4 stream size, 8 stored size, 12
// width, 16 height. After the viewer, 8 is the language and 12 the count. Damage to a record's
// header ends the chain there, so the photos left equal the record's number; damage inside a
// stream leaves all 3 reachable. Record 1 is 240 x 160 at two bytes a pixel, 76800, so 76802 is
// wrong by one pixel. A count of 4 fails at record 3, the first that is not there.
const Damage kDamages[] = {
    {"TruncatedInTheLastStream",
     [](Bytes& b) { b.resize(b.size() - 40); }, {RomFault::RecordOutside}, 2, 2},
    {"TruncatedInARecordHeader",
     [](Bytes& b) { b.resize(RecordAt(1) + 20); }, {RomFault::RecordOutside}, 1, 1},
    {"RawSizeWrong",
     [](Bytes& b) { Put32(b, RecordAt(1), 76802); }, {RomFault::BadRawSize}, 1, 1},
    {"StoredSizeWrong",
     [](Bytes& b) { Put32(b, RecordAt(0) + 8, ReadU32(b, RecordAt(0) + 8) + 4); },
     {RomFault::BadStoredSize}, 0, 0},
    {"StreamSizeZero", [](Bytes& b) { Put32(b, RecordAt(2) + 4, 0); }, {RomFault::BadStreamSize}, 2, 2},
    {"WidthOverTheScreen", [](Bytes& b) { Put32(b, RecordAt(0) + 12, 241); }, {RomFault::BadWidth}, 0, 0},
    {"HeightZero", [](Bytes& b) { Put32(b, RecordAt(2) + 16, 0); }, {RomFault::BadHeight}, 2, 2},
    // A flipped byte inside the codes: whatever it becomes, the pixels are lost.
    {"FlippedStreamByte", [](Bytes& b) { b[StreamByte(1, 0.5)] ^= 0x5A; },
     {RomFault::BadStream, RomFault::WrongPixelBytes, RomFault::BadChecksum}, 1, 3},
    // The first block's type bits flipped to the reserved type 3.
    {"ReservedBlockType", [](Bytes& b) { b[StreamByte(1, 0.0) + 2] |= 0x06; }, {RomFault::BadStream}, 1, 3},
    {"FlippedChecksumByte", [](Bytes& b) { b[StreamByte(1, 1.0)] ^= 0x01; }, {RomFault::BadChecksum}, 1, 3},
    {"ForeignStreamHeader", [](Bytes& b) { b[StreamByte(0, 0.0)] = 0x79; }, {RomFault::BadStreamHeader}, 0, 3},
    {"BareViewer", [](Bytes& b) { b.resize(Fixture().ViewerBytes()); }, {RomFault::NoBlock}, -1, 0},
    {"MagicDamaged", [](Bytes& b) { b[Fixture().ViewerBytes()] = 'p'; }, {RomFault::NoBlock}, -1, 0},
    {"NoPhotos", [](Bytes& b) { Put32(b, Fixture().ViewerBytes() + 12, 0); }, {RomFault::Empty}, -1, 0},
    {"CountTooHigh",
     [](Bytes& b) { Put32(b, Fixture().ViewerBytes() + 12, 4); }, {RomFault::RecordOutside}, 3, 3},
    {"UnknownLanguage",
     [](Bytes& b) { Put32(b, Fixture().ViewerBytes() + 8, 7); }, {RomFault::BadLanguage}, -1, 3},
    {"HeaderComplement", [](Bytes& b) { b[0xA0] ^= 0xFF; }, {RomFault::BadComplement}, -1, 3},
    {"HeaderFixedByte", [](Bytes& b) { b[0xB2] = 0; }, {RomFault::BadFixedByte}, -1, 3},
    {"ShorterThanAHeader", [](Bytes& b) { b.resize(100); }, {RomFault::TooShort}, -1, 0},
    {"NoViewerEnd",
     [](Bytes& b) { b[Fixture().ViewerBytes() - 1] ^= 0xFF; }, {RomFault::NoViewerEnd}, -1, 0},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RomDamage, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.szName; });

TEST(RomInspector, ABrokenRecordLosesTheRecordsAfterIt)
{
    Bytes image = Fixture().Image();
    // One more than the screen's 160 lines. The second fault carries the number of the broken
    // record, 0, not of the first one lost, and nFound tells how many are lost.
    Put32(image, RecordAt(0) + 16, 161);
    const RomReport report = Inspect(image);
    ASSERT_EQ(report.faults.size(), 2u);
    EXPECT_EQ(report.faults[0].kind, RomFault::BadHeight);
    EXPECT_EQ(report.faults[1].kind, RomFault::RecordsLost);
    EXPECT_EQ(report.faults[1].nRecord, 0);
    EXPECT_EQ(report.faults[1].nFound, 2u);
}

// A broken record is one fault, and only the records after it are lost: none
// after the last, whose fault is its own alone.
TEST(RomInspector, EachBrokenRecordIsOneFaultWithTheRecordsAfterItLost)
{
    // With k = 0 two records are lost, with k = 1 one. With k = 2 nothing follows, so the fault
    // about lost records must be absent and not present with a count of zero.
    for (int k = 0; k < 3; ++k) {
        Bytes image = Fixture().Image();
        Put32(image, RecordAt(k) + 16, 161);
        const RomReport report = Inspect(image);
        EXPECT_EQ(report.photos.size(), std::size_t(k)) << k;
        ASSERT_EQ(report.faults.size(), k < 2 ? 2u : 1u) << k;
        EXPECT_EQ(report.faults[0].kind, RomFault::BadHeight) << k;
        EXPECT_EQ(report.faults[0].nRecord, k) << k;
        if (k < 2) {
            EXPECT_EQ(report.faults[1].kind, RomFault::RecordsLost) << k;
            EXPECT_EQ(report.faults[1].nFound, std::uint64_t(2 - k)) << k;
        }
    }
}

TEST(RomInspector, AStreamThatInflatesToMoreIsToldSo)
{
    // Record 2 (10 x 10) claims to be 5 x 10: its stream then inflates to more.
    Bytes image = Fixture().Image();
    // Both fields change together: 5 x 10 pixels of two bytes are 100, so the header agrees with
    // itself and the checker gets as far as inflating. With the width alone changed, the raw size
    // would be the fault. The stream still holds the 200 bytes of the 10 x 10 photo, and nFound is
    // only required to exceed the 100 expected.
    Put32(image, RecordAt(2), 100);
    Put32(image, RecordAt(2) + 12, 5);
    const RomReport report = Inspect(image);
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_EQ(report.faults[0].kind, RomFault::WrongPixelBytes);
    EXPECT_GT(report.faults[0].nFound, report.faults[0].nExpected);
    EXPECT_EQ(report.faults[0].nExpected, 100u);
}

TEST(RomInspector, BytesAfterTheLastRecordAreCountedNotFaulted)
{
    Bytes image = Fixture().Image();
    // The count in the block says where the records end, so these bytes are not tried as a fourth
    // record.
    image.resize(image.size() + 12, 0xFF);
    const RomReport report = Inspect(image);
    EXPECT_TRUE(report.IsSound());
    EXPECT_EQ(report.nTrailingBytes, 12u);
}

} // namespace
