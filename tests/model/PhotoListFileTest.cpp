// SPDX-License-Identifier: MIT
// The list file is written byte for byte as its format gives it, read back into
// the same photos, survives damaged input without overruns, and a save that
// cannot complete, or that the user may not make, never costs the list file
// that was there before; a save replaces the file the way an editor would.

#include "HostileFiles.h"
#include "KeptWorkingDirectory.h"
#include "TestFiles.h"
#include "model/PhotoList.h"
#include "picture/PictureLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lays the number out low byte first, as the list file stores its lengths and colours, whatever
// the byte order of the machine running the test: U32(0x404040) gives 40 40 40 00 and U32(1024)
// gives 00 04 00 00.
Bytes U32(std::uint32_t v)
{
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

// Joins the parts in the order given, with nothing between them. Since the parts are Bytes, a case
// can mix helper results with raw braces such as {5, 0} to build a file that stops in the middle
// of a field.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One photo as stored: path length, path bytes without a closing zero, then colour. "/P/a.jpg"
// takes 4 + 8 + 4 = 16 bytes. The length is counted in bytes, not characters, which matters for
// the paths with accents further down. A list is a run of these records closed by a zero length,
// U32(0).
Bytes Record(const std::string& strPath, std::uint32_t color)
{
    return Cat({U32(std::uint32_t(strPath.size())), BytesOf(strPath), U32(color)});
}

// Follows the forward links only, so it proves order and content but not the links back; the large
// list test checks those itself. Titles come without folder and extension.
std::vector<std::string> Titles(const CPhotoList& list)
{
    std::vector<std::string> titles;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        titles.push_back(p->GetTitle());
    return titles;
}

class ListFile : public KeptWorkingDirectory
{
protected:
    // GoogleTest builds a new fixture object for each test, so tests may reuse names such as
    // list.pl without meeting each other's files. Cases looped over inside one test do share the
    // folder.
    TempFolder m_folder;
};

TEST_F(ListFile, SaveWritesTheExactBytes)
{
    // The empty list is the terminator alone. The first path is spelled out byte by byte, so that
    // the format is checked once without Record and U32, on which the later cases rely. A name
    // without extension is stored with a closing full stop, after either kind of separator, and a
    // photo listed twice is written twice.
    const struct
    {
        std::vector<std::string> paths;
        Bytes expected;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{R"(C:\P\a.jpg)"},
         {0x0A, 0, 0, 0, 0x43, 0x3A, 0x5C, 0x50, 0x5C, 0x61, 0x2E, 0x6A, 0x70, 0x67, 0x40, 0x40,
          0x40, 0, 0, 0, 0, 0}},
        {{"/P/a.jpg"}, Cat({Record("/P/a.jpg", 0x404040), U32(0)})},
        {{R"(C:\P\README)"}, Cat({Record(R"(C:\P\README.)", 0x404040), U32(0)})},
        {{"/P/README"}, Cat({Record("/P/README.", 0x404040), U32(0)})},
        {{"/P/a.jpg", "/P/a.jpg"},
         Cat({Record("/P/a.jpg", 0x404040), Record("/P/a.jpg", 0x404040), U32(0)})},
    };
    for (const auto& c : cases) {
        CPhotoList list;
        for (const std::string& path : c.paths)
            list.Add(path);
        // The cases save over one another. The 20 bytes of "/P/a.jpg" follow the 22 of the case
        // before, so bytes left over from a longer file would show up in the comparison.
        list.SaveAs(m_folder.Path("list.pl"));
        EXPECT_EQ(ReadBytes(m_folder.Path("list.pl")), c.expected) << c.paths.size();
        // The flag is how these tests learn whether a save succeeded: it is cleared by a completed
        // save and stays set after one that failed.
        EXPECT_EQ(list.IsModified(), 0);
    }
    // Length 4, path 10, colour 4 and terminator 4 make 22, which ties Record to the bytes spelled
    // out in the second case.
    EXPECT_EQ(Cat({Record(R"(C:\P\a.jpg)", 0x404040), U32(0)}).size(), 22u);
}

TEST_F(ListFile, SaveAsReplacesTheExtensionWithPl)
{
    for (const char* name : {"summer", "summer.txt"}) {
        // Both names lead to summer.pl, so the file of the first round has to go, or it would
        // satisfy the existence check of the second.
        std::filesystem::remove(m_folder.Path("summer.pl"));
        CPhotoList list;
        list.Add("/P/a.jpg");
        list.SaveAs(m_folder.Path(name));
        EXPECT_EQ(list.GetTitle(), "summer");
        EXPECT_TRUE(std::filesystem::exists(m_folder.Path("summer.pl"))) << name;
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path("summer.txt")));
        // ListFilePath has to name the very file a save to that name goes to, so that a caller can
        // ask for the path before saving.
        EXPECT_EQ(ListFilePath(m_folder.Path(name)), list.GetFilePath()) << name;
    }
    // The last extension alone is exchanged: album.v2.list keeps its ".v2".
    EXPECT_EQ(ListFilePath("album.v2.list"), "album.v2.pl");
    EXPECT_EQ(ListFilePath("album"), "album.pl");
}

TEST_F(ListFile, OpenReadsBackPathsColoursAndPictures)
{
    WritePicture(m_folder.Path("a.png"), 640, 480);
    WritePicture(m_folder.Path("b.png"), 20, 10);
    {
        CPhotoList list;
        // The top byte is set as well, so that a colour cut down to 24 bits on the way to the file
        // or back would be noticed.
        list.Add(m_folder.Path("a.png"))->SetColor(0xAB123456);
        list.Add(m_folder.Path("b.png"));
        list.Add(m_folder.Path("a.png"));
        list.SaveAs(m_folder.Path("summer.pl"));
    }
    // The file is removed after the save, so the reopened list holds a photo whose picture cannot
    // be loaded. Such a photo must keep its place, title and colour.
    std::filesystem::remove(m_folder.Path("b.png"));

    CPhotoList list;
    // Open replaces what the list held; this photo must not turn up among the titles read.
    list.Add("/stale/photo.jpg");
    // No summer.txt exists. Open exchanges the extension just as SaveAs does and reads summer.pl.
    ASSERT_EQ(list.Open(m_folder.Path("summer.txt")), 1);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(list.GetTitle(), "summer");
    EXPECT_EQ(list.IsModified(), 0);
    EXPECT_EQ(list.GetCurrent(), list.GetFirst());
    const CPhotoItem* a = list.GetFirst();
    ASSERT_NE(a->GetPicture(), nullptr);
    // The picture is held scaled down: 640 * 160 / 480 is 213.3, cut to 213. The same height of
    // 160 gives the width of 240 that PhotoListTest.cpp expects of a 300 by 200 picture.
    EXPECT_EQ(a->GetPicture()->width, 213);
    EXPECT_EQ(a->GetColor(), 0xAB123456u);
    EXPECT_EQ(a->GetNext()->GetPicture(), nullptr);
    EXPECT_EQ(a->GetNext()->GetColor(), 0x404040u);
    EXPECT_NE(a->GetNext()->GetNext()->GetPicture(), nullptr);
}

// Ten thousand records, their titles out of any sorted order, each photo's
// colour its place: every one opens in its place, linked both ways, and the
// list writes the very bytes it was read from.
TEST_F(ListFile, LargeListOpensInTheOrderOfItsFile)
{
    constexpr int kPhotos = 10000;
    Bytes file;
    std::vector<std::string> titles;
    for (int i = 0; i < kPhotos; ++i) {
        // 7919 shares no factor with 10000, so the products modulo 10000 run through 0 to 9999
        // without a repeat: 0, 7919, 5838 and so on. The largest product, 9999 * 7919, is about 79
        // million and fits an int.
        titles.push_back(std::to_string(i * 7919 % kPhotos));
        const Bytes record = Record("/P/" + titles.back() + ".jpg", std::uint32_t(i));
        file.insert(file.end(), record.begin(), record.end());
    }
    const Bytes terminator = U32(0);
    file.insert(file.end(), terminator.begin(), terminator.end());
    WriteBytes(m_folder.Path("large.pl"), file);

    CPhotoList list;
    // The false leaves the pictures unloaded. The paths name no real files, and the test is about
    // the chain, not the pictures.
    ASSERT_EQ(list.Open(m_folder.Path("large.pl"), false), 1);
    EXPECT_EQ(Titles(list), titles);
    std::uint32_t nPlace = 0;
    const CPhotoItem* pPrevious = nullptr;
    // The loop steps pPrevious one photo behind p, so it ends on the last photo of the list, which
    // the lines after the loop need.
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; pPrevious = p, p = p->GetNext()) {
        ASSERT_EQ(p->GetPrevious(), pPrevious) << nPlace;
        ASSERT_EQ(p->GetColor(), nPlace++);
    }
    // The end the list goes on from is the file's last photo.
    list.Insert("/P/end.jpg", nullptr);
    EXPECT_EQ(pPrevious->GetNext()->GetTitle(), "end");
    // The extra photo is taken out again, so that the save that follows can be compared with the
    // bytes first written.
    list.Delete(pPrevious->GetNext());
    list.Save();
    EXPECT_EQ(ReadBytes(m_folder.Path("large.pl")), file);
}

// Raw bytes on every system: a first path of 26 bytes starts the file with
// 0x1A, which a reader in Windows' text mode takes for the end, and colours
// may hold CR LF.
TEST_F(ListFile, OpenReadsRawBytes)
{
    const std::string strPath = "/P/" + std::string(19, 'x') + ".jpg";
    // 3 + 19 + 4 is 26, or 0x1A, and the length's low byte comes first in the file. A change to
    // the path that alters its length would leave the test without its point, hence the check.
    ASSERT_EQ(strPath.size(), 0x1Au);
    WriteBytes(m_folder.Path("raw.pl"), Cat({Record(strPath, 0x000A0D1A),
                                             Record("/P/b.jpg", 0x0D0A0D0A), U32(0)}));
    CPhotoList list;
    ASSERT_EQ(list.Open(m_folder.Path("raw.pl"), false), 1);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{std::string(19, 'x'), "b"}));
    EXPECT_EQ(list.GetFirst()->GetColor(), 0x000A0D1Au);
    EXPECT_EQ(list.GetFirst()->GetNext()->GetColor(), 0x0D0A0D0Au);
}

TEST_F(ListFile, RelativePhotoPathsResolveAgainstTheListsFolder)
{
    std::filesystem::create_directories(m_folder.Path("trip"));
    WritePicture(m_folder.Path("trip/beach.png"), 30, 20);
    WriteBytes(m_folder.Path("trip.pl"), Cat({Record("trip/beach.png", 0), U32(0)}));
    // The working directory is moved away from the list's folder before Open, so that
    // "trip/beach.png" cannot be found merely because the test happened to start beside it.
    std::filesystem::current_path("/");
    CPhotoList list;
    ASSERT_EQ(list.Open(m_folder.Path("trip.pl")), 1);
    ASSERT_NE(list.GetFirst(), nullptr);
    EXPECT_NE(list.GetFirst()->GetPicture(), nullptr);
}

// A list saved into another folder takes its relative photo paths along as
// absolute ones, so that it still finds its photos there (and so does the
// list in memory, whose folder moved); saved in its own folder, under its own
// name or another, its bytes are those of the file it was opened from.
TEST_F(ListFile, SaveAsToAnotherFolderMakesRelativePathsAbsolute)
{
    std::filesystem::create_directories(m_folder.Path("trip"));
    std::filesystem::create_directories(m_folder.Path("elsewhere"));
#ifndef _WIN32
    // A second name for the same folder. Comparing the two folders as text would call them
    // different and turn the relative path into an absolute one; they have to be recognised as one
    // folder.
    std::filesystem::create_symlink(m_folder.Path(""), m_folder.Path("same"));
#endif
    WritePicture(m_folder.Path("trip/beach.png"), 30, 20);
    // In the system's own separator, as a list saved on that system holds it.
#ifdef _WIN32
    const std::string strRelative = "trip\\beach.png";
#else
    const std::string strRelative = "trip/beach.png";
#endif
    // One relative and one absolute path, with different colours: the move may rewrite the first
    // path, but not the second, nor either colour.
    const Bytes original =
        Cat({Record(strRelative, 0x123456), Record("/P/absolute.jpg", 0), U32(0)});
    WriteBytes(m_folder.Path("trip.pl"), original);
    // Normalising gives the path in the system's own separators and without doubled ones, the form
    // in which the moved list is expected to store it.
    const std::string strBeach =
        (std::filesystem::path(m_folder.Path("")) / "trip/beach.png").lexically_normal().string();

    const struct {
        const char* szSaveAs;
        bool bMoved;
    } cases[] = {
        {"trip.pl", false},
        {"copy.pl", false},
#ifndef _WIN32
        {"same/copy.pl", false}, // the same folder through a link
#endif
        {"elsewhere/trip.pl", true},
    };
    for (const auto& c : cases) {
        CPhotoList list;
        // Starting again from trip.pl is sound because the first case saves the same bytes over
        // it, and the other cases write elsewhere.
        ASSERT_EQ(list.Open(m_folder.Path("trip.pl")), 1);
        list.SaveAs(m_folder.Path(c.szSaveAs));
        ASSERT_EQ(list.IsModified(), 0) << c.szSaveAs;
        const Bytes expected =
            c.bMoved ? Cat({Record(strBeach, 0x123456), Record("/P/absolute.jpg", 0), U32(0)})
                     : original;
        EXPECT_EQ(ReadBytes(m_folder.Path(c.szSaveAs)), expected) << c.szSaveAs;

        // A second list reads the new file, so the picture found here comes through the path
        // stored in it and not through anything the first list still remembers.
        CPhotoList reopened;
        ASSERT_EQ(reopened.Open(m_folder.Path(c.szSaveAs)), 1);
        ASSERT_NE(reopened.GetFirst(), nullptr);
        EXPECT_NE(reopened.GetFirst()->GetPicture(), nullptr) << c.szSaveAs;
        // The list in memory, now in the new folder, still reads the photo.
        list.GetFirst()->LoadPicture();
        EXPECT_NE(list.GetFirst()->GetPicture(), nullptr) << c.szSaveAs;
    }
}

TEST_F(ListFile, OpenOfAMissingFileEmptiesAndUntitles)
{
    CPhotoList list;
    list.SaveAs(m_folder.Path("old.pl"));
    // Added after the save, so that the list has a title, a photo, a current photo and a set flag
    // before the failing Open. The checks below then see each of them cleared.
    list.Add("/P/a.jpg");
    EXPECT_EQ(list.Open(m_folder.Path("missing.pl")), 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.GetTitle(), "");
    EXPECT_EQ(list.IsModified(), 0);
}

// A file's raw bytes and what Open must make of them. The name becomes part of the test's name, so
// it may hold letters and digits only. The offset counts bytes from the start of the file to where
// the damage begins, and is 0 where there is none.
struct DamagedCase
{
    const char* name;
    Bytes bytes;
    std::vector<std::string> titles;
    ListDamage damage;
    std::uint64_t nDamageOffset;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// beside the one ListFile already derives from.
class DamagedListFile : public ListFile, public testing::WithParamInterface<DamagedCase>
{
};

// The photos before the damage are kept, and the report says what was read
// and where the damage begins, so that nobody saves over the rest unknowing.
TEST_P(DamagedListFile, KeepsWhatCameBeforeTheDamageAndTellsWhere)
{
    const DamagedCase& c = GetParam();
    WriteBytes(m_folder.Path("damaged.pl"), c.bytes);
    CPhotoList list;
    ListFileReport report;
    // A value no case expects, so that a report whose count Open never filled in cannot pass, not
    // even where no photo was read.
    report.nPhotosRead = 99;
    // Open returns 1 for a damaged file too, since the file was there and was read; the damage is
    // told through the report alone.
    EXPECT_EQ(list.Open(m_folder.Path("damaged.pl"), true, &report), 1);
    EXPECT_EQ(Titles(list), c.titles);
    EXPECT_EQ(list.IsModified(), 0);
    EXPECT_EQ(list.GetCurrent(), list.GetFirst());
    EXPECT_EQ(report.damage, c.damage);
    EXPECT_EQ(report.nPhotosRead, c.titles.size());
    EXPECT_EQ(report.nDamageOffset, c.nDamageOffset);
}

// Length 4, path 11 and colour 4. Damage right after one such record therefore begins at offset
// 19, and after two of them at 38.
const Bytes kGood = Record("/P/good.jpg", 0x00FF00); // 19 bytes

// The offset is where the broken record starts, not where its bytes run out: "CutInsidePath"
// promises 11 path bytes and has 5, yet reports 19. A length above 1023 counts as damage even when
// the bytes are there, while 3 + 1016 + 4 = 1023 is still read. In "ZeroByteCutsThePath" the
// length of 10 covers the zero byte and ".jpg", so reading goes on at the right place although the
// title ends at "ab". "ZeroTooEarly" reports 23, just behind the zero length at 19. An empty file
// is an undamaged empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedListFile,
    testing::Values(
        DamagedCase{"Empty", {}, {}, ListDamage::None, 0},
        DamagedCase{"EndsAtItsTerminator", Cat({kGood, U32(0)}), {"good"}, ListDamage::None, 0},
        DamagedCase{"NoTerminator", kGood, {"good"}, ListDamage::Records, 19},
        DamagedCase{"CutInsideLength", Cat({kGood, {5, 0}}), {"good"}, ListDamage::Records, 19},
        DamagedCase{"CutInsidePath",
                    Cat({kGood, U32(11), BytesOf("/P/cu")}),
                    {"good"},
                    ListDamage::Records,
                    19},
        DamagedCase{"CutBeforeColour",
                    Cat({kGood, U32(6), BytesOf("/P/x.j"), {1, 2}}),
                    {"good"},
                    ListDamage::Records,
                    19},
        DamagedCase{"NegativeLength",
                    Cat({kGood, U32(0xFFFFFFFF), kGood}),
                    {"good"},
                    ListDamage::Records,
                    19},
        DamagedCase{"LengthOver1023",
                    Cat({kGood, U32(1024), Bytes(1100, 'a'), U32(0)}),
                    {"good"},
                    ListDamage::Records,
                    19},
        DamagedCase{"Length1023",
                    Cat({Record("/P/" + std::string(1016, 'l') + ".jpg", 0), U32(0)}),
                    {std::string(1016, 'l')},
                    ListDamage::None,
                    0},
        DamagedCase{"ZeroByteCutsThePath",
                    Cat({U32(10), BytesOf("/P/ab"), {0}, BytesOf(".jpg"), U32(0), U32(0)}),
                    {"ab"},
                    ListDamage::None,
                    0},
        // A length zeroed in the middle: the records after it are no settings block.
        DamagedCase{"ZeroTooEarly",
                    Cat({kGood, U32(0), kGood, kGood, U32(0)}),
                    {"good"},
                    ListDamage::Settings,
                    23},
        DamagedCase{"SecondLengthBogus",
                    Cat({kGood, kGood, U32(0x7FFFFFFF), kGood, U32(0)}),
                    {"good", "good"},
                    ListDamage::Records,
                    38},
        DamagedCase{"RandomBytes",
                    {0x9C, 0x41, 0x7F, 0x02, 0xEE, 0x13, 0x00, 0x80, 0x55, 0xAA, 0x01},
                    {},
                    ListDamage::Records,
                    0}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

#ifdef _WIN32
// Declared by hand with the signature Windows exports, where UINT is unsigned, so that this file
// can do without windows.h.
extern "C" __declspec(dllimport) unsigned __stdcall GetACP();
#endif

// A path is written as the system's programs read it: on Windows in the ANSI
// code page when every character fits it and those bytes do not also read as
// UTF-8, in UTF-8 otherwise; elsewhere in UTF-8. Either way it reads back.
TEST_F(ListFile, PathsAreWrittenInTheEncodingTheSystemsProgramsRead)
{
#ifdef _WIN32
    if (GetACP() != 1252)
        GTEST_SKIP() << "the cases are written for the ANSI code page 1252";
    const bool bAnsi = true;
#else
    const bool bAnsi = false;
#endif
    // The letters after the escapes, t and m, are no hexadecimal digits, so each escape ends after
    // its two digits. A title going on with a letter from a to f would need its string literal
    // split there.
    const struct
    {
        const char* szTitle; // UTF-8
        const char* szAnsi;  // the bytes on Windows, in code page 1252
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\x89t\xC3\xA9", "\xC9t\xE9"},       // "Été" fits 1252
        {"\xCE\xA9mega", "\xCE\xA9mega"},         // "Ωmega" does not
        {"\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9"}, // "Ã©" is C3 A9 in 1252: UTF-8's "é"
    };
    for (const auto& c : cases) {
        CPhotoList list;
        list.Add("/P/" + std::string(c.szTitle) + ".jpg");
        list.SaveAs(m_folder.Path("list.pl"));
        // Folder and extension are plain ASCII and the same in both encodings; only the title
        // differs. The stored length follows the bytes written: the second title takes 3 bytes in
        // code page 1252 but 5 in UTF-8, which makes the path 10 or 12 bytes long.
        const std::string strStored = "/P/" + std::string(bAnsi ? c.szAnsi : c.szTitle) + ".jpg";
        EXPECT_EQ(ReadBytes(m_folder.Path("list.pl")), Cat({Record(strStored, 0x404040), U32(0)}))
            << c.szTitle;
        CPhotoList reopened;
        ASSERT_EQ(reopened.Open(m_folder.Path("list.pl"), false), 1);
        // Whatever encoding the file uses, the list hands its titles out in UTF-8.
        EXPECT_EQ(Titles(reopened), std::vector<std::string>{c.szTitle});
    }
}

TEST_F(ListFile, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    KALIDOR_POSIX_ONLY("file size limit (RLIMIT_FSIZE) to stand in for a full disk");
    CPhotoList list;
    list.Add("/P/a.jpg");
    list.SaveAs(m_folder.Path("keep.pl"));
    const Bytes before = ReadBytes(m_folder.Path("keep.pl"));
    for (int i = 0; i < 20; ++i)
        list.Add("/P/a-much-longer-photo-name-" + std::to_string(i) + ".jpg");
    ASSERT_EQ(list.IsModified(), 1);
    {
        // The old file has 20 bytes and fits the limit. The new one needs 16 bytes for the first
        // photo and 41 for the next, so it runs out of room within its third record, after writing
        // has begun. The block ends the limit object's life before the later save, which must grow
        // past 64 bytes.
        FileSizeLimit full(64);
        list.Save();
    }
    EXPECT_EQ(list.IsModified(), 1);
    EXPECT_EQ(ReadBytes(m_folder.Path("keep.pl")), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Dir()),
                            std::filesystem::directory_iterator()),
              1)
        << "no partial file left beside the list";

    // A different failure: here no file can even be created. The flag must stay set just the same.
    list.SaveAs(m_folder.Path("no-such-folder/list.pl"));
    EXPECT_EQ(list.IsModified(), 1);

    // The same list now saves in full, which shows that the two failures cost it none of its
    // photos.
    list.SaveAs(m_folder.Path("keep.pl"));
    EXPECT_EQ(list.IsModified(), 0);
    EXPECT_GT(ReadBytes(m_folder.Path("keep.pl")).size(), before.size());
}

// A list saved once and changed since, so that the next Save replaces a file.
class ReplaceList : public ListFile
{
protected:
    // The file on disk holds one photo, the list in memory two, and the flag is set. A save that
    // happened and one that was refused can thus be told apart by the bytes as well as by the
    // flag.
    void SetUp() override
    {
        ListFile::SetUp();
        m_list.Add("/P/a.jpg");
        m_list.SaveAs(m_folder.Path("keep.pl"));
        m_before = ReadBytes(m_folder.Path("keep.pl"));
        m_list.Add("/P/b.jpg");
    }
    static Bytes After()
    {
        return Cat({Record("/P/a.jpg", 0x404040), Record("/P/b.jpg", 0x404040), U32(0)});
    }
    // What a refused save has to leave behind: the flag still set, the old bytes in place, and no
    // second entry in the folder, such as a temporary file.
    bool Unchanged() const
    {
        return m_list.IsModified() == 1 && ReadBytes(m_folder.Path("keep.pl")) == m_before &&
               FilesIn(m_folder.Dir()) == 1;
    }

    CPhotoList m_list;
    Bytes m_before;
};

TEST_F(ReplaceList, PathsTheReaderWouldRefuseAreNeverSaved)
{
    for (const std::size_t nBytes : {std::size_t(1024), std::size_t(5000)}) {
        CPhotoItem* pLong = m_list.Add("/P/c.jpg");
        ASSERT_NE(pLong, nullptr);
        // Add refuses a path this long, so a short one is added and then lengthened through
        // SetPath, which leaves the check to Save. The 7 is "/P/" and ".jpg" together.
        pLong->SetPath("/P/" + std::string(nBytes - 7, 'l') + ".jpg");
        ASSERT_EQ(pLong->GetFullPath().size(), nBytes);
        m_list.Save();
        EXPECT_TRUE(Unchanged()) << nBytes;
        // The list must be back at its two photos before the next length is tried, and before the
        // save below that has to succeed.
        m_list.Delete(pLong);
    }
    m_list.Add("/P/c.jpg")->SetPath("/P/" + std::string(1016, 'l') + ".jpg");
    m_list.Save();
    EXPECT_EQ(m_list.IsModified(), 0) << "1023 bytes still fit";
    CPhotoList reopened;
    ASSERT_EQ(reopened.Open(m_folder.Path("keep.pl")), 1);
    EXPECT_EQ(Titles(reopened), (std::vector<std::string>{"a", "b", std::string(1016, 'l')}));
}

class ReplaceListMode : public ReplaceList, public testing::WithParamInterface<mode_t>
{
};

TEST_P(ReplaceListMode, KeepsThePermissionBits)
{
    KALIDOR_POSIX_ONLY("POSIX permission bits");
    const mode_t mode = GetParam();
    // The modes tried all let the owner read and write, so the save is allowed. Some, such as 0660
    // and 0604, are not what a newly created file gets under a usual umask, so they have to be
    // carried over on purpose.
    ASSERT_EQ(chmod(m_folder.Path("keep.pl").c_str(), mode), 0);
    m_list.Save();
    EXPECT_EQ(m_list.IsModified(), 0);
    EXPECT_EQ(ReadBytes(m_folder.Path("keep.pl")), After());
    struct stat info {};
    ASSERT_EQ(stat(m_folder.Path("keep.pl").c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds too, and keeps the permission bits
    // together with the set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplaceListMode, testing::Values(0600, 0640, 0660, 0604, 0700),
                         [](const testing::TestParamInfo<mode_t>& info) {
                             char name[16];
                             // The mode in octal, such as "Mode0640", needs 9 bytes with its
                             // closing zero. The cast gives %o the unsigned it expects whatever
                             // the width of mode_t.
                             std::snprintf(name, sizeof name, "Mode%04o", unsigned(info.param));
                             return std::string(name);
                         });

TEST_F(ReplaceList, KeepsOwnerAndGroupWhenRunAsRoot)
{
#ifdef _WIN32
    KALIDOR_POSIX_ONLY("POSIX owners and groups");
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the list to another user";
    // A file newly made by root would belong to user 0, so finding 65534 after the save shows that
    // the owner outlived the replacement.
    ASSERT_EQ(chown(m_folder.Path("keep.pl").c_str(), 65534, 65534), 0);
    m_list.Save();
    EXPECT_EQ(m_list.IsModified(), 0);
    struct stat info {};
    ASSERT_EQ(stat(m_folder.Path("keep.pl").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
#endif
}

TEST_F(ReplaceList, AReadOnlyListIsNotReplaced)
{
    // Putting a new file in the place of an old one asks for write access to the folder, not to
    // the file. A save that replaces files that way would succeed here unless it respects the
    // file's own mode.
    ASSERT_EQ(chmod(m_folder.Path("keep.pl").c_str(), 0444), 0);
    // The folder itself lets anyone in: only the file's own mode forbids it.
    ASSERT_EQ(chmod(m_folder.Dir().c_str(), 0777), 0);
    // Root is not held back by permission bits, so the save has to run as an ordinary user for the
    // mode to mean anything.
    EXPECT_TRUE(RunWithoutRoot([this] {
        m_list.Save();
        return Unchanged();
    }));
    EXPECT_EQ(ReadBytes(m_folder.Path("keep.pl")), m_before);
}

TEST_F(ListFile, SaveThroughALinkReplacesTheLinksTarget)
{
    KALIDOR_POSIX_ONLY("symbolic links that every user may make");
    // The first link of a case is the one saved through. A relative link counts from the folder it
    // lies in, not from the working directory: "../top.pl" inside real leads to top.pl beside it.
    // In the dangling case the save has to create the file the link names.
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        std::string target;
    } cases[] = {
        {"absolute", {{"list.pl", m_folder.Path("real/target.pl")}}, "real/target.pl"},
        {"relative", {{"list.pl", "real/target.pl"}}, "real/target.pl"},
        {"chain", {{"list.pl", "hop.pl"}, {"hop.pl", "real/target.pl"}}, "real/target.pl"},
        {"into a folder", {{"real/list.pl", "../top.pl"}}, "top.pl"},
        {"dangling", {{"list.pl", "real/new.pl"}}, "real/new.pl"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_folder.Path("real"));
        std::filesystem::create_directories(m_folder.Path("real"));
        // remove takes away a link itself and not what it points to, so links left by the case
        // before are cleared even when they dangle.
        for (const char* name : {"list.pl", "hop.pl", "top.pl"})
            std::filesystem::remove(m_folder.Path(name));
        if (c.target != "real/new.pl")
            WriteBytes(m_folder.Path(c.target), BytesOf("old"));
        for (const auto& [link, to] : c.links)
            std::filesystem::create_symlink(to, m_folder.Path(link));

        CPhotoList list;
        list.Add("/P/a.jpg");
        list.SaveAs(m_folder.Path(c.links.front().first));
        EXPECT_EQ(list.IsModified(), 0) << c.name;
        EXPECT_EQ(ReadBytes(m_folder.Path(c.target)), Cat({Record("/P/a.jpg", 0x404040), U32(0)}))
            << c.name;
        // Replacing the name saved to would turn the link into a regular file. Both the links and
        // the text they hold must come through unchanged, also in the middle of a chain.
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(m_folder.Path(link))) << c.name;
            EXPECT_EQ(std::filesystem::read_symlink(m_folder.Path(link)), to) << c.name;
        }
    }
}

TEST_F(ListFile, WhatIsNoRegularFileIsNeitherOpenedNorReplaced)
{
    namespace fs = std::filesystem;
    // Opening a FIFO normally waits until someone opens its other end, so the kind of file has to
    // be known before an open that could block. A link that points to itself never resolves to a
    // file at all. The ASSERTs inside the lambdas leave only the lambda, not the test.
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
#ifndef _WIN32
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to a FIFO",
         [](const std::string& p) {
             ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0600), 0);
             fs::create_symlink(p + ".fifo", p);
         }},
        {"link loop", [](const std::string& p) { fs::create_symlink(p, p); }},
#endif
    };
    for (const auto& c : cases) {
        const std::string path = m_folder.Path("odd.pl");
        fs::remove_all(m_folder.Dir());
        fs::create_directories(m_folder.Dir());
        c.make(path);
        const auto nEntries = FilesIn(m_folder.Dir());
        // symlink_status looks at the entry itself, so a link counts as a link here. After the
        // save the same question shows whether the entry was replaced by a regular file.
        const fs::file_type type = fs::symlink_status(path).type();

        CPhotoList list;
        list.Add("/P/a.jpg");
        // Neither result of Open, so that a call that never came back is not mistaken for a
        // refusal, which is 0.
        int nOpened = -1;
        EXPECT_TRUE(ReturnsWithoutBlocking(path, [&] { nOpened = list.Open(path); })) << c.name;
        EXPECT_EQ(nOpened, 0) << c.name;
        EXPECT_EQ(list.GetFirst(), nullptr) << c.name;
        EXPECT_EQ(list.GetTitle(), "") << c.name;

        // The refused Open has emptied the list, so a photo is added again. That also sets the
        // flag, which the refused SaveAs must then leave set.
        list.Add("/P/a.jpg");
        EXPECT_TRUE(ReturnsWithoutBlocking(path, [&] { list.SaveAs(path); })) << c.name;
        EXPECT_EQ(list.IsModified(), 1) << c.name;
        EXPECT_EQ(fs::symlink_status(path).type(), type) << c.name;
        EXPECT_EQ(FilesIn(m_folder.Dir()), nEntries) << c.name;
    }
}

} // namespace
