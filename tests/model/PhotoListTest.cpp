// SPDX-License-Identifier: MIT
// The list keeps its chain consistent, its current photo and its modified flag
// exactly as each edit promises, and refuses edits at the ends of the chain.

#include "KeptWorkingDirectory.h"
#include "TestFiles.h"
#include "model/PhotoList.h"
#include "model/PhotoListFile.h"
#include "model/PhotoLoading.h"
#include "picture/PictureLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Titles in chain order, checking both directions of the links on the way.
std::vector<std::string> Order(const CPhotoList& list)
{
    std::vector<std::string> titles;
    // Starting from null also requires that the first photo has no link back. A broken link is
    // reported and the walk goes on, so the caller still gets the full order to compare.
    const CPhotoItem* pPrevious = nullptr;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext()) {
        EXPECT_EQ(p->GetPrevious(), pPrevious) << "broken back link at " << p->GetTitle();
        titles.push_back(p->GetTitle());
        pPrevious = p;
    }
    return titles;
}

// Gives the first photo with that title, or null if there is none. Titles are bare names, "2" for
// "/nowhere/2.jpg", and the tests keep them distinct within a list so that the answer is the only
// one.
CPhotoItem* Find(const CPhotoList& list, const std::string& strTitle)
{
    for (CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        if (p->GetTitle() == strTitle)
            return p;
    return nullptr;
}

// A list of the given photos, current and modified flag as the test sets them.
void Fill(CPhotoList& list, const std::vector<std::string>& titles)
{
    // Add leaves the last photo current and the flag set. Clearing the flag afterwards means that
    // a set flag seen later comes from the edit under test. Photos already in the list stay, and
    // the new ones go behind them.
    for (const std::string& title : titles)
        list.Add("/nowhere/" + title + ".jpg");
    list.SetModified(0);
}

// The titles "1" to "n".
std::vector<std::string> Numbered(int nPhotos)
{
    std::vector<std::string> titles;
    for (int i = 1; i <= nPhotos; ++i)
        titles.push_back(std::to_string(i));
    return titles;
}

using Edit = int (CPhotoList::*)(CPhotoItem*);

// The result stands for two things: what the edit returns and the modified flag it leaves, since
// an edit that is refused must not mark the list as changed.
struct EditCase
{
    const char* name;
    Edit edit;
    int nPhotos;      // photos 1..n
    const char* target; // title of the photo edited, or nullptr
    int result;
    std::vector<std::string> order;
    const char* current; // expected current photo's title, or nullptr
};

class PhotoListEdits : public testing::TestWithParam<EditCase>
{
};

TEST_P(PhotoListEdits, RelinkAndSetCurrentAndFlag)
{
    const EditCase& c = GetParam();
    CPhotoList list;
    Fill(list, Numbered(c.nPhotos));
    CPhotoItem* pBefore = list.GetFirst();
    // Fill leaves the last photo current. Beginning from the first one instead lets the cases show
    // whether an edit moved the current photo or left it alone.
    list.SetCurrent(pBefore);

    CPhotoItem* pTarget = c.target ? Find(list, c.target) : nullptr;
    EXPECT_EQ((list.*c.edit)(pTarget), c.result);
    EXPECT_EQ(Order(list), c.order);
    // Looked up by title after the edit, because a deletion has destroyed its target, and a
    // pointer kept from before must not be used for it.
    EXPECT_EQ(list.GetCurrent(), c.current ? Find(list, c.current) : nullptr);
    EXPECT_EQ(list.IsModified(), c.result);
    // A refused edit deletes nothing, so the pointer from before is still valid and the very same
    // photo has to be current.
    if (c.result == 0) {
        EXPECT_EQ(list.GetCurrent(), pBefore);
    }
    // A photo put at the end goes after the last one the edit left.
    std::vector<std::string> ended = c.order;
    // Should the list remember its last photo, an edit that forgot to update that would go unseen
    // in the order above; appending one more photo brings it out.
    ended.push_back("end");
    list.Insert("/nowhere/end.jpg", nullptr);
    EXPECT_EQ(Order(list), ended);
}

// After a deletion the photo behind the deleted one becomes current, or the one before it if there
// is none behind, or none at all once the list is empty. A photo that was moved becomes current
// itself. Moving the first one up, the last one down, or passing null is refused, and photo 1
// stays current.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoListEdits,
    testing::Values(
        EditCase{"DeleteLast", &CPhotoList::Delete, 3, "3", 1, {"1", "2"}, "2"},
        EditCase{"DeleteFirst", &CPhotoList::Delete, 3, "1", 1, {"2", "3"}, "2"},
        EditCase{"DeleteMiddle", &CPhotoList::Delete, 3, "2", 1, {"1", "3"}, "3"},
        EditCase{"DeleteOnly", &CPhotoList::Delete, 1, "1", 1, {}, nullptr},
        EditCase{"DeleteNull", &CPhotoList::Delete, 2, nullptr, 0, {"1", "2"}, "1"},
        EditCase{"UpFirst", &CPhotoList::MoveUp, 3, "1", 0, {"1", "2", "3"}, "1"},
        EditCase{"UpSecondOfTwo", &CPhotoList::MoveUp, 2, "2", 1, {"2", "1"}, "2"},
        EditCase{"UpLast", &CPhotoList::MoveUp, 3, "3", 1, {"1", "3", "2"}, "3"},
        EditCase{"UpNull", &CPhotoList::MoveUp, 2, nullptr, 0, {"1", "2"}, "1"},
        EditCase{"DownFirst", &CPhotoList::MoveDown, 3, "1", 1, {"2", "1", "3"}, "1"},
        EditCase{"DownMiddle", &CPhotoList::MoveDown, 3, "2", 1, {"1", "3", "2"}, "2"},
        EditCase{"DownLast", &CPhotoList::MoveDown, 3, "3", 0, {"1", "2", "3"}, "1"},
        EditCase{"DownNull", &CPhotoList::MoveDown, 1, nullptr, 0, {"1"}, "1"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The edits that change the chain's last photo otherwise: a photo put at the
// end after each goes after the last one it left.
struct EndCase {
    const char* szName;
    std::function<void(CPhotoList&)> edit;
    // The titles expected after the edit and after "end" has been put behind them.
    std::vector<std::string> order;
};

class PhotoListEnd : public testing::TestWithParam<EndCase> {};

TEST_P(PhotoListEnd, APhotoPutAtTheEndFollowsTheLastOne)
{
    const EndCase& c = GetParam();
    CPhotoList list;
    Fill(list, Numbered(3));
    c.edit(list);
    list.Insert("/nowhere/end.jpg", nullptr);
    EXPECT_EQ(Order(list), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PhotoListEnd,
    testing::Values(
        EndCase{"Reversed",
                [](CPhotoList& list) {
                    CPhotoItem* p1 = Find(list, "1");
                    // The photos are named by pointer in their new order, 3, 2, 1. The pointers
                    // are read from the old links before Reorder is entered, so relinking cannot
                    // disturb them.
                    list.Reorder({p1->GetNext()->GetNext(), p1->GetNext(), p1});
                },
                {"3", "2", "1", "end"}},
        EndCase{"LastTakenAndPutFirst",
                [](CPhotoList& list) {
                    // Take unlinks the photo and hands its ownership to the caller, so it lives on
                    // outside the list until Put takes it back. Put places it before the given
                    // photo, or at the end when given null.
                    std::unique_ptr<CPhotoItem> last = list.Take(Find(list, "3"));
                    list.Put(std::move(last), list.GetFirst());
                },
                {"3", "1", "2", "end"}},
        EndCase{"LastTakenAndPutBack",
                [](CPhotoList& list) {
                    std::unique_ptr<CPhotoItem> last = list.Take(Find(list, "3"));
                    list.Put(std::move(last), nullptr);
                },
                {"1", "2", "3", "end"}},
        EndCase{"AllRemoved", [](CPhotoList& list) { list.RemoveAll(); }, {"end"}},
        EndCase{"AllDeleted",
                [](CPhotoList& list) {
                    // The first photo is asked for anew each time, since the one just deleted no
                    // longer exists. The loop ends when the last deletion leaves the list without
                    // a first photo.
                    while (list.GetFirst() != nullptr)
                        list.Delete(list.GetFirst());
                },
                {"end"}}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.szName; });

TEST(PhotoList, AddAppendsAndMakesCurrentWhateverWasCurrent)
{
    CPhotoList list;
    CPhotoItem* pFirst = list.Add("/nowhere/1.jpg");
    EXPECT_EQ(list.GetFirst(), pFirst);
    EXPECT_EQ(list.GetCurrent(), pFirst);
    EXPECT_EQ(list.IsModified(), 1);

    // Goes behind photo 1 and clears the flag, so that the flag checked at the end was set by the
    // fourth Add.
    Fill(list, {"2", "3"});
    list.SetCurrent(pFirst);
    CPhotoItem* pFourth = list.Add("/nowhere/4.jpg");
    EXPECT_EQ(Order(list), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(list.GetCurrent(), pFourth);
    EXPECT_EQ(list.IsModified(), 1);
    // There is no file at this path. A photo whose picture cannot be loaded is still added,
    // without a picture.
    EXPECT_EQ(pFourth->GetPicture(), nullptr);
}

TEST(PhotoList, RemoveAllKeepsPathAndFlag)
{
    CPhotoList list;
    Fill(list, {"1", "2"});
    // Fill has just cleared the flag. Setting it again shows that RemoveAll does not clear it, as
    // opening a list does.
    list.SetModified(1);
    list.RemoveAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.IsModified(), 1);
}

using PhotoListPath = KeptWorkingDirectory;

TEST_F(PhotoListPath, SetPathSplitsAndMovesTheWorkingDirectory)
{
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    CPhotoList list;
    // Only the last extension goes, so the dot inside the name remains part of the title, and the
    // file path gets .pl in place of .txt.
    list.SetPath((tmp / "summer.album.txt").string());
    EXPECT_EQ(list.GetTitle(), "summer.album");
    // Joining an empty name adds the closing separator, with which the list keeps its directory.
    EXPECT_EQ(list.GetDirectory(), (tmp / "").string());
    EXPECT_EQ(list.GetFilePath(), (tmp / "summer.album.pl").string());
    // The temporary directory may itself be reached through a link, while the working directory is
    // reported with links resolved, so the expected side has to be resolved too.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(tmp));

    // The root: of the file system, or on Windows of the working directory's drive.
    const std::filesystem::path root = std::filesystem::absolute("/");
    list.SetPath("/summer");
    EXPECT_EQ(list.GetFilePath(), (root / "summer.pl").string());
    EXPECT_EQ(std::filesystem::current_path(), root);

    // An empty path clears title and directory but moves nowhere. Leaving the root first makes a
    // wrongly moved working directory visible.
    std::filesystem::current_path(tmp);
    list.SetPath("");
    EXPECT_EQ(list.GetTitle(), "");
    EXPECT_EQ(list.GetDirectory(), "");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(tmp));
}

TEST_F(PhotoListPath, RelativeListPathStillLeadsToTheListAfterTheMove)
{
    const std::filesystem::path tmp = std::filesystem::canonical(std::filesystem::temp_directory_path());
    std::filesystem::create_directories(tmp / "kalidor-rel" / "lists");
    std::filesystem::current_path(tmp / "kalidor-rel");
    CPhotoList list;
    // The path is relative to the directory that SetPath itself is about to leave. Kept as it is,
    // "lists/summer.pl" would afterwards mean lists/lists/summer.pl, so the list has to hold it as
    // an absolute path.
    list.SetPath("lists/summer.pl");
    EXPECT_EQ(std::filesystem::current_path(), tmp / "kalidor-rel" / "lists");
    EXPECT_EQ(list.GetFilePath(), (tmp / "kalidor-rel" / "lists" / "summer.pl").string());
    // The process steps out of the folder before deleting it: Windows refuses to remove a current
    // directory, and elsewhere the process would be left in one that is gone.
    std::filesystem::current_path(tmp);
    std::filesystem::remove_all(tmp / "kalidor-rel");
}

TEST_F(PhotoListPath, SetPathWithoutDirectoryKeepsTheWorkingDirectory)
{
    const std::filesystem::path before = std::filesystem::current_path();
    CPhotoList list;
    // A bare name gives no folder to move to, so the path stays as short as it came and is not
    // made absolute.
    list.SetPath("summer.pl");
    EXPECT_EQ(list.GetTitle(), "summer");
    EXPECT_EQ(list.GetFilePath(), "summer.pl");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// Insert puts a photo before another (or at the end) without loading it.
struct InsertCase {
    const char* szName;
    int nPhotos;
    const char* szBefore; // title, or nullptr for the end
    std::vector<std::string> order;
};

class PhotoListInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(PhotoListInsert, LinksThePendingPhotoAndKeepsTheCurrentOne)
{
    const InsertCase& c = GetParam();
    CPhotoList list;
    Fill(list, Numbered(c.nPhotos));
    // Photo 2 is current where there is one, which also covers inserting right before the current
    // photo. For the empty list this gives null, and the insertion must leave it so: unlike Add,
    // Insert never makes its photo current.
    CPhotoItem* pCurrent = c.nPhotos > 1 ? Find(list, "2") : list.GetFirst();
    list.SetCurrent(pCurrent);

    CPhotoItem* pNew = list.Insert("/nowhere/new.jpg", c.szBefore ? Find(list, c.szBefore) : nullptr);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(Order(list), c.order);
    // Pending means that loading has not been tried yet, which is different from a photo whose
    // file turned out to be missing.
    EXPECT_EQ(pNew->GetStatus(), PictureStatus::Pending);
    EXPECT_EQ(pNew->GetPicture(), nullptr);
    EXPECT_EQ(pNew->GetFullPath(), "/nowhere/new.jpg");
    EXPECT_EQ(list.GetCurrent(), pCurrent);
    EXPECT_EQ(list.IsModified(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, PhotoListInsert,
    testing::Values(InsertCase{"IntoEmpty", 0, nullptr, {"new"}},
                    InsertCase{"BeforeFirst", 3, "1", {"new", "1", "2", "3"}},
                    InsertCase{"BeforeMiddle", 3, "2", {"1", "new", "2", "3"}},
                    InsertCase{"BeforeLast", 3, "3", {"1", "2", "new", "3"}},
                    InsertCase{"AtTheEnd", 3, nullptr, {"1", "2", "3", "new"}}),
    [](const testing::TestParamInfo<InsertCase>& info) { return info.param.szName; });

// A path is measured as the list file stores it: a name without extension
// gains a closing full stop.
struct LimitCase {
    const char* szName;
    std::size_t nTitle; // "/P/" + title + extension
    const char* szExtension;
    bool bTaken;
};

class PhotoListPathLimit : public testing::TestWithParam<LimitCase> {};

// Add and Insert have to apply the same limit. Beyond it they return null and leave order, flag
// and current photo as they were, so callers must be ready for a null photo.
TEST_P(PhotoListPathLimit, RefusesPathsTheListFileCannotHold)
{
    const LimitCase& c = GetParam();
    const std::string path = "/P/" + std::string(c.nTitle, 'l') + c.szExtension;
    for (const bool bAdd : {true, false}) {
        CPhotoList list;
        CPhotoItem* pFirst = list.Add("/P/a.jpg");
        list.SetModified(0);
        CPhotoItem* pPhoto = bAdd ? list.Add(path) : list.Insert(path, pFirst);
        EXPECT_EQ(pPhoto != nullptr, c.bTaken) << (bAdd ? "Add" : "Insert");
        EXPECT_EQ(Order(list).size(), c.bTaken ? 2u : 1u);
        EXPECT_EQ(list.IsModified(), c.bTaken ? 1 : 0);
        // Add makes an accepted photo current, Insert does not, and a refused path changes
        // nothing. In the last two cases the photo added first stays current.
        EXPECT_EQ(list.GetCurrent(), bAdd && c.bTaken ? pPhoto : pFirst);
        if (pPhoto != nullptr) {
            EXPECT_LE(pPhoto->GetFullPath().size(), std::size_t(kMaxPathBytes));
        }
    }
}

// The limit is 1023 bytes: 3 + 1016 + 4 just fits and one more does not. Without an extension the
// full stop counts as well, so 3 + 1019 + 1 = 1023 is taken, while 3 + 1020 + 1 = 1024 is refused
// although the path as given has only 1023.
INSTANTIATE_TEST_SUITE_P(Lengths, PhotoListPathLimit,
                         testing::Values(LimitCase{"Full", 1016, ".jpg", true},
                                         LimitCase{"OneOver", 1017, ".jpg", false},
                                         LimitCase{"FarOver", 5000, ".jpg", false},
                                         LimitCase{"BareFullOnceDotted", 1019, "", true},
                                         LimitCase{"BareOverOnceDotted", 1020, "", false}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.szName; });

// The bytes of a photo's picture, or nothing.
Bytes PictureBytes(const CPhotoItem& photo)
{
    // The pixels are read as one block, rows following each other without gaps. Width is widened
    // to size_t first, so that the product is not worked out in int.
    const PPL_Picture* p = photo.GetPicture();
    if (p == nullptr)
        return {};
    return Bytes(p->pixels, p->pixels + std::size_t(p->width) * p->height * PPL_BytesPerPixel(p->layout));
}

using PhotoLoading = KeptWorkingDirectory;

TEST_F(PhotoLoading, LoadsEveryPendingPhotoAsLoadWould)
{
    TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(folder.Path("p" + std::to_string(i) + ".png"));
        // Each picture has its own size and pattern, from 300 by 200 up to 707 by 321, so a
        // picture that ends up on the wrong photo does not pass for the right one.
        WritePicture(paths.back(), 300 + 37 * i, 200 + 11 * i,
                     [i](int x, int y) { return QColor((x * (i + 1)) % 256, y % 256, (x ^ y) % 256); });
    }
    paths.push_back(folder.Path("missing.png"));
    // The file has no extension, but the list holds such a path with a closing full stop. Loading
    // "bare." has to find "bare" again.
    WritePicture(folder.Path("bare"), 50, 30);
    paths.push_back(folder.Path("bare."));

    CPhotoList list;
    // Loaded at once by Add and therefore not pending: it must be neither counted nor loaded a
    // second time. The pointer kept here shows whether its picture was replaced.
    CPhotoItem* pAdded = list.Add(paths[0]);
    const PPL_Picture* pAddedPicture = pAdded->GetPicture();
    for (const std::string& path : paths)
        list.Insert(path, nullptr);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> done;
    std::size_t nTotal = 0;
    const int nLoaded = LoadPendingPictures(list, [&](std::size_t nDone, std::size_t nAll) {
        // Progress is reported on the calling thread, so the callback may fill the local variables
        // without a lock, and a window could be updated from it.
        EXPECT_EQ(std::this_thread::get_id(), caller);
        done.push_back(nDone);
        nTotal = nAll;
    });
    // Of the 14 inserted photos only "missing.png" fails. It still counts as done, so progress
    // runs from 1 to 14 while 13 are loaded.
    EXPECT_EQ(nLoaded, int(paths.size()) - 1);
    EXPECT_EQ(nTotal, paths.size());
    ASSERT_EQ(done.size(), paths.size());
    for (std::size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i], i + 1);
    // The photo loaded before is left as it was.
    EXPECT_EQ(pAdded->GetPicture(), pAddedPicture);

    std::size_t i = 0;
    for (const CPhotoItem* p = pAdded->GetNext(); p != nullptr; p = p->GetNext(), ++i) {
        // Loading the same path alone gives the picture to expect, and for the missing file the
        // status to expect.
        CPhotoItem alone;
        alone.Load(paths[i]);
        EXPECT_EQ(p->GetStatus(), alone.GetStatus()) << paths[i];
        // EXPECT_TRUE rather than EXPECT_EQ, which on a mismatch would print both pixel arrays.
        EXPECT_TRUE(PictureBytes(*p) == PictureBytes(alone)) << paths[i];
    }
    EXPECT_EQ(i, paths.size());
    // The photo that failed is not pending either, so a second run does not try it again.
    EXPECT_EQ(LoadPendingPictures(list), 0) << "nothing is pending any more";
}

TEST_F(PhotoLoading, OpenWithoutPicturesLeavesThePhotosPending)
{
    TempFolder folder;
    WritePicture(folder.Path("a.png"), 300, 200);
    WritePicture(folder.Path("b.png"), 30, 20);
    CPhotoList saved;
    saved.Add(folder.Path("a.png"));
    saved.Add(folder.Path("b.png"))->SetColor(0x123456);
    saved.SaveAs(folder.Path("album.pl"));
    ASSERT_EQ(saved.IsModified(), 0);

    CPhotoList list;
    ASSERT_EQ(list.Open(folder.Path("album.pl"), false), 1);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.GetCurrent(), list.GetFirst());
    EXPECT_EQ(list.IsModified(), 0);
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext()) {
        EXPECT_EQ(p->GetStatus(), PictureStatus::Pending);
        EXPECT_EQ(p->GetPicture(), nullptr);
    }
    EXPECT_EQ(list.GetFirst()->GetNext()->GetColor(), 0x123456u);
    // Open has kept what loading needs, so the pictures can follow later. The first is then 240
    // wide, 300 * 160 / 200, just as if it had been loaded straight away.
    EXPECT_EQ(LoadPendingPictures(list), 2);
    EXPECT_EQ(list.GetFirst()->GetPicture()->width, 240);
}

TEST_F(PhotoLoading, OpenPassesOverAPathThatGrowsPastTheLimit)
{
    TempFolder folder;
    // Written by another program: 1023 bytes without extension, which the
    // list would store as 1024 with its closing full stop.
    const std::string strLong = "/P/" + std::string(1020, 'l');
    Bytes file;
    const auto U32 = [&](std::uint32_t v) {
        for (int b = 0; b < 4; ++b)
            file.push_back(std::uint8_t(v >> (8 * b)));
    };
    for (const std::string& path : {std::string("/P/a.jpg"), strLong, std::string("/P/b.jpg")}) {
        // The length written is that of the path without its later full stop, 1023, which a reader
        // accepts. It is the list that has to turn the photo away, not the check for damage.
        U32(std::uint32_t(path.size()));
        file.insert(file.end(), path.begin(), path.end());
        U32(0x404040);
    }
    U32(0);
    WriteBytes(folder.Path("long.pl"), file);
    // Open with and without pictures must leave out the same photo.
    for (const bool bLoad : {true, false}) {
        CPhotoList list;
        ASSERT_EQ(list.Open(folder.Path("long.pl"), bLoad), 1);
        // Only the path that is too long is dropped and reading goes on behind it, so "b" is kept.
        // A stored length above 1023, by contrast, counts as damage and ends the reading.
        EXPECT_EQ(Order(list), (std::vector<std::string>{"a", "b"}));
    }
}

} // namespace
