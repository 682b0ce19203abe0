// SPDX-License-Identifier: MIT
// A list's framings, captions and list settings go into the one block after
// the terminator and come back exactly; the records before it stay the bytes
// a list without settings has; and any damage to the block, a cut at any byte
// included, opens every photo with its defaults and says so, losing none.

#include "KeptWorkingDirectory.h"
#include "TestFiles.h"
#include "model/ListSettingsBlock.h"
#include "model/PhotoList.h"
#include "model/PhotoListFile.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// What one photo carries beyond its path and colour; a default-constructed value means a photo
// with no settings.
struct Settings {
    PhotoFrame frame;
    std::string strCaption;
};

PhotoFrame Fill(std::uint32_t nCropX = PhotoFrame::kCropCentre,
                std::uint32_t nCropY = PhotoFrame::kCropCentre, int nTurns = 0)
{
    return {FrameMode::Fill, nTurns, nCropX, nCropY};
}

// Counted from the default framing; a negative number turns left, and four turns come back to the
// default.
PhotoFrame Turned(int nTurns)
{
    return PhotoFrame{}.Turned(nTurns);
}

class ListSettingsFile : public KeptWorkingDirectory {
protected:
    // Three photos, the middle one with the settings; saved, its bytes given.
    Bytes Save(const Settings& middle, std::uint32_t nFlags = 0)
    {
        // The path and colour of each photo are fixed, so two saves can differ only in what the
        // settings add.
        CPhotoList list;
        for (const char* name : {"/P/a.jpg", "/P/b.jpg", "/P/c.jpg"})
            list.Insert(name, nullptr)->SetColor(0x102030);
        // The settings go to the middle photo so that a block applied one record too early or too
        // late shows up on a neighbour.
        list.GetFirst()->GetNext()->SetFrame(middle.frame);
        list.GetFirst()->GetNext()->SetCaption(middle.strCaption);
        list.SetFlags(nFlags);
        list.SaveAs(Path());
        return ReadBytes(Path());
    }
    // The bytes of the same three photos with every setting at its default.
    Bytes DefaultBytes() { return Save({}); }

    // Each Save, DefaultBytes included, overwrites this one file. Call DefaultBytes before the
    // Save whose file is to be opened.
    std::string Path() const { return m_folder.Path("list.pl"); }

    TempFolder m_folder;
};

// For lists made by Save: the colours are stored in the records, not in the block, so they must
// survive whatever happened to the block.
void ExpectDefaults(const CPhotoList& list)
{
    EXPECT_EQ(list.GetFlags(), 0u);
    int nPhotos = 0;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext(), ++nPhotos) {
        EXPECT_TRUE(p->GetFrame().IsDefault());
        EXPECT_EQ(p->GetOwnCaption(), "");
        EXPECT_EQ(p->GetColor(), 0x102030u);
    }
    EXPECT_EQ(nPhotos, 3);
}

struct RoundTripCase {
    const char* name;
    Settings middle;
    std::uint32_t nFlags;
};

TEST_F(ListSettingsFile, EverySettingComesBackAsSaved)
{
    const RoundTripCase cases[] = {
        {"fill, centred", {Fill(), ""}, 0},
        {"fill, crop at the near edges", {Fill(0, 0), ""}, 0},
        {"fill, crop at the far edges", {Fill(PhotoFrame::kCropOne, PhotoFrame::kCropOne), ""}, 0},
        {"fill, crop moved and turned", {Fill(12345, 54321, 3), ""}, 0},
        {"a quarter turn", {Turned(1), ""}, 0},
        {"a half turn", {Turned(2), ""}, 0},
        {"three quarters", {Turned(3), ""}, 0},
        {"turned left", {Turned(-1), ""}, 0},
        {"fit, crop moved", {{FrameMode::Fit, 0, 1, 2}, ""}, 0},
        {"a caption", {{}, "Beach, 2023"}, 0},
        {"a UTF-8 caption", {{}, "Plage d'\xC3\xA9t\xC3\xA9"}, 0},
        {"fill and a caption", {Fill(7, 9), "Here"}, 0},
        {"date taken", {}, kListDateTaken},
        {"a list flag this version does not know", {}, 0x80000000u | kListDateTaken},
    };
    // Taken before the loop, since it writes to the path that each case then saves to and opens.
    const Bytes defaults = DefaultBytes();
    for (const RoundTripCase& c : cases) {
        const Bytes bytes = Save(c.middle, c.nFlags);
        // The records and the terminator are those of the list without settings.
        ASSERT_GT(bytes.size(), defaults.size()) << c.name;
        // std::equal reads as many bytes as defaults holds, which the size check before it has
        // shown to be there.
        EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), bytes.begin())) << c.name;

        CPhotoList list;
        ListFileReport report;
        ASSERT_EQ(list.Open(Path(), false, &report), 1) << c.name;
        EXPECT_EQ(report.damage, ListDamage::None) << c.name;
        EXPECT_EQ(list.GetFlags(), c.nFlags) << c.name;
        const CPhotoItem* a = list.GetFirst();
        ASSERT_NE(a, nullptr);
        const CPhotoItem* b = a->GetNext();
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->GetNext(), nullptr);
        // The outer two photos were saved without settings and must not pick up the middle one's.
        EXPECT_TRUE(a->GetFrame().IsDefault()) << c.name;
        EXPECT_TRUE(b->GetNext()->GetFrame().IsDefault()) << c.name;
        EXPECT_EQ(b->GetFrame(), c.middle.frame) << c.name;
        EXPECT_EQ(b->GetOwnCaption(), c.middle.strCaption) << c.name;
        // Without a caption of its own a photo shows its title, here "b" from /P/b.jpg, while the
        // own caption stays empty.
        EXPECT_EQ(b->GetCaption(), c.middle.strCaption.empty() ? "b" : c.middle.strCaption)
            << c.name;
        // Saved again unchanged, the file is the same.
        list.Save();
        EXPECT_EQ(ReadBytes(Path()), bytes) << c.name;
    }
}

TEST_F(ListSettingsFile, DefaultSettingsWriteTodaysBytes)
{
    const Bytes defaults = DefaultBytes();
    // Each record is a 4-byte path length, the 8 bytes of a path such as /P/a.jpg and a 4-byte
    // colour; with the 4-byte terminator that makes 3 * 16 + 4 = 52 bytes, and no block at all.
    EXPECT_EQ(defaults.size(), 3 * (4 + 8 + 4) + 4u);
    // Settings put back to their defaults, and a caption that is the title.
    const Settings backToDefault[] = {{Fill().Turned(1), "x"}, {{}, "b"}, {Turned(4), ""}};
    for (const Settings& s : backToDefault) {
        CPhotoList list;
        for (const char* name : {"/P/a.jpg", "/P/b.jpg", "/P/c.jpg"})
            list.Insert(name, nullptr)->SetColor(0x102030);
        CPhotoItem* b = list.GetFirst()->GetNext();
        b->SetFrame(s.frame);
        b->SetCaption(s.strCaption);
        // Four quarter turns equal the default framing, so together with the empty caption this
        // takes back what the case has set.
        b->SetFrame(Turned(4));
        b->SetCaption("");
        // A flag set and cleared again must leave no block behind either.
        list.SetDateTaken(true);
        list.SetDateTaken(false);
        list.SaveAs(Path());
        EXPECT_EQ(ReadBytes(Path()), defaults);
    }
}

TEST_F(ListSettingsFile, ABlockCutAtAnyByteOpensEveryPhotoWithItsDefaults)
{
    const std::size_t nRecords = DefaultBytes().size();
    const Bytes whole = Save({Fill(1000, 2000, 1), "Caption"}, kListDateTaken);
    // A cut at nRecords exactly would leave a sound list without settings, so the first cut keeps
    // one byte of the block: 53 bytes when the records and terminator take 52. The last cut lacks
    // just the final byte.
    for (std::size_t nCut = nRecords + 1; nCut < whole.size(); ++nCut) {
        WriteBytes(Path(), Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(nCut)));
        CPhotoList list;
        ListFileReport report;
        // Open still returns 1, because the photos were read; the loss of the settings is told
        // through the report alone.
        ASSERT_EQ(list.Open(Path(), false, &report), 1) << nCut;
        EXPECT_EQ(report.damage, ListDamage::Settings) << nCut;
        ExpectDefaults(list);
    }
}

TEST_F(ListSettingsFile, ADamagedOrForeignBlockOpensEveryPhotoWithItsDefaults)
{
    const std::size_t nRecords = DefaultBytes().size();
    const Bytes whole = Save({Fill(1000, 2000, 1), "Caption"}, kListDateTaken);
    // The offset counts from the block's first byte, right after the terminator. Each call changes
    // a fresh copy, so every case has one fault.
    const auto Changed = [&](std::size_t at, std::uint8_t value) {
        Bytes bytes = whole;
        bytes[nRecords + at] = value;
        return bytes;
    };
    // The block itself stays sound here; what follows it is the damage, since the block must end
    // the file.
    const auto Appended = [&](const Bytes& more) {
        Bytes bytes = whole;
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"unknown magic", Changed(0, 'X')},
        {"a newer version", Changed(4, 2)},
        {"version 0", Changed(4, 0)},
        {"a length too long", Changed(8, std::uint8_t(whole[nRecords + 8] + 1))},
        {"a wrong checksum", Changed(12, std::uint8_t(~whole[nRecords + 12]))},
        {"a payload byte changed", Changed(20, 0xFF)},
        {"bytes after the block", Appended({0})},
        {"a second block", Appended(Bytes(whole.begin() + std::ptrdiff_t(nRecords), whole.end()))},
        {"more than any block can be", Appended(Bytes(3 * 2000, 0))},
        {"a zero word alone",
         [&] {
             // Keeps the records and their terminator, then adds four more zero bytes where a
             // block would have to begin.
             Bytes bytes(whole.begin(), whole.begin() + std::ptrdiff_t(nRecords));
             bytes.insert(bytes.end(), 4, 0);
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        WriteBytes(Path(), c.bytes);
        CPhotoList list;
        ListFileReport report;
        ASSERT_EQ(list.Open(Path(), false, &report), 1) << c.name;
        // A block of a newer version is reported in the same way as a broken one.
        EXPECT_EQ(report.damage, ListDamage::Settings) << c.name;
        ExpectDefaults(list);
    }
}

// Blocks made by hand, checksum right, whose fields are out of range.
TEST(ListSettingsBlock, FieldsOutOfRangeAreRefused)
{
    // Goes straight to the encoder. Through a CPhotoItem the framings would be brought into range
    // first, and the decoder would never meet these values.
    const auto Encoded = [](std::vector<PhotoSettings> photos) {
        const std::string bytes = EncodeSettingsBlock({0, std::move(photos)});
        return Bytes(bytes.begin(), bytes.end());
    };
    // A sound framing that differs from the default; each bad one below copies it and spoils a
    // single field, so a refusal can come from that field alone.
    const PhotoFrame turned = PhotoFrame{}.Turned(1);
    PhotoFrame badTurns = turned;
    badTurns.nQuarterTurns = 4;
    PhotoFrame badMode = turned;
    badMode.mode = FrameMode(2);
    PhotoFrame badCrop = turned;
    // kCropOne itself is the far edge and is accepted, so one more is the smallest value that must
    // be refused.
    badCrop.nCropX = PhotoFrame::kCropOne + 1;
    const struct {
        const char* name;
        Bytes bytes;
        bool bRead;
    } cases[] = {
        {"in range", Encoded({{0, turned, ""}, {2, turned, "x"}}), true},
        {"a place past the last photo", Encoded({{3, turned, ""}}), false},
        {"places out of order", Encoded({{2, turned, ""}, {1, turned, ""}}), false},
        {"a place twice", Encoded({{1, turned, ""}, {1, turned, ""}}), false},
        {"four quarter turns", Encoded({{0, badTurns, ""}}), false},
        {"an unknown mode", Encoded({{0, badMode, ""}}), false},
        {"a crop past the edge", Encoded({{0, badCrop, ""}}), false},
        {"a caption with a zero byte", Encoded({{0, turned, std::string("a\0b", 3)}}), false},
        {"a caption too long", Encoded({{0, turned, std::string(kMaxCaptionBytes + 1, 'a')}}),
         false},
    };
    // The block is decoded for a list of 3 records, so places 0 to 2 exist: the entries for 0 and
    // 2 pass, and place 3 is refused. Places must also rise strictly, which rules out both a wrong
    // order and a repeat.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSettingsBlock(c.bytes.data(), c.bytes.size(), 3).has_value(), c.bRead)
            << c.name;
}

TEST_F(ListSettingsFile, AFramingOutOfRangeIsHeldInRangeAndSurvivesTheFile)
{
    // 7 quarter turns leave 3 after one full turn, the horizontal crop is held at kCropOne, and
    // the vertical crop of 5 is in range and stays.
    const PhotoFrame given{FrameMode::Fill, 7, PhotoFrame::kCropOne * 2, 5};
    Save({given, ""});
    CPhotoList list;
    ListFileReport report;
    ASSERT_EQ(list.Open(Path(), false, &report), 1);
    // The decoder refuses turns and crops out of range, so an undamaged report shows that the
    // values were corrected before they were written.
    EXPECT_EQ(report.damage, ListDamage::None);
    EXPECT_EQ(list.GetFirst()->GetNext()->GetFrame(),
              (PhotoFrame{FrameMode::Fill, 3, PhotoFrame::kCropOne, 5}));
}

TEST_F(ListSettingsFile, SettingsFollowTheirPhotosWhenARecordIsNotTakenIn)
{
    // The middle record's path grows past the limit once stored with its
    // full stop, so it is left out; the block still names records by place.
    const std::string longPath = "/" + std::string(kMaxPathBytes - 1, 'x');
    // The file is built by hand because the test needs a record in it that the list will not take
    // in when it is opened.
    Bytes bytes;
    // Lays out one record as a list file holds it: the path's length, its bytes without a
    // terminating zero, then the colour.
    const auto Record = [&](const std::string& path) {
        const auto Put = [&](std::uint32_t v) {
            // Lowest byte first: the length 8 of /P/a.jpg goes out as 08 00 00 00.
            for (int i = 0; i < 4; ++i)
                bytes.push_back(std::uint8_t(v >> (8 * i)));
        };
        Put(std::uint32_t(path.size()));
        bytes.insert(bytes.end(), path.begin(), path.end());
        Put(0x404040);
    };
    Record("/P/a.jpg");
    Record(longPath);
    Record("/P/c.jpg");
    // A length of zero ends the records; the settings block follows it directly.
    bytes.insert(bytes.end(), 4, 0);
    // Places count the records in the file from 0, so 1 is the long path and 2 is /P/c.jpg.
    const std::string block =
        EncodeSettingsBlock({0, {{1, Turned(1), "lost"}, {2, Turned(2), "c"}}});
    bytes.insert(bytes.end(), block.begin(), block.end());
    WriteBytes(Path(), bytes);

    CPhotoList list;
    ListFileReport report;
    ASSERT_EQ(list.Open(Path(), false, &report), 1);
    // Leaving out a record, and with it the settings at its place, does not count as damage to the
    // block.
    EXPECT_EQ(report.damage, ListDamage::None);
    // Now second in the list though third in the file. If settings were matched by position in the
    // list, this photo would get the one turn meant for the record left out, not its own two.
    const CPhotoItem* c = list.GetFirst()->GetNext();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetTitle(), "c");
    EXPECT_EQ(c->GetFrame(), Turned(2));
    // The block has no entry for place 0, so the first photo keeps its defaults.
    EXPECT_TRUE(list.GetFirst()->GetFrame().IsDefault());
}

} // namespace
