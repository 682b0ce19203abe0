// The list keeps its chain consistent, its current photo and its modified flag
// exactly as each edit promises, and refuses edits at the ends of the chain.

#include "model/PhotoList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Titles in chain order, checking both directions of the links on the way.
std::vector<std::string> Order(const CPhotoList& list)
{
    std::vector<std::string> titles;
    const CPhotoItem* pPrevious = nullptr;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext()) {
        EXPECT_EQ(p->GetPrevious(), pPrevious) << "broken back link at " << p->GetTitle();
        titles.push_back(p->GetTitle());
        pPrevious = p;
    }
    return titles;
}

CPhotoItem* Find(const CPhotoList& list, const std::string& strTitle)
{
    for (CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        if (p->GetTitle() == strTitle)
            return p;
    return nullptr;
}

// A list of the given photos, current and modified flag as the test sets them.
void Fill(CPhotoList& list, std::initializer_list<const char*> titles)
{
    for (const char* title : titles)
        list.Add(std::string("/nowhere/") + title + ".jpg");
    list.SetModified(0);
}

using Edit = int (CPhotoList::*)(CPhotoItem*);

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
    const char* all[] = {"1", "2", "3"};
    for (int i = 0; i < c.nPhotos; ++i)
        list.Add(std::string("/nowhere/") + all[i] + ".jpg");
    list.SetModified(0);
    CPhotoItem* pBefore = list.GetFirst();
    list.SetCurrent(pBefore);

    CPhotoItem* pTarget = c.target ? Find(list, c.target) : nullptr;
    EXPECT_EQ((list.*c.edit)(pTarget), c.result);
    EXPECT_EQ(Order(list), c.order);
    EXPECT_EQ(list.GetCurrent(), c.current ? Find(list, c.current) : nullptr);
    EXPECT_EQ(list.IsModified(), c.result);
    if (c.result == 0) {
        EXPECT_EQ(list.GetCurrent(), pBefore);
    }
}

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

TEST(PhotoList, AddAppendsAndMakesCurrentWhateverWasCurrent)
{
    CPhotoList list;
    CPhotoItem* pFirst = list.Add("/nowhere/1.jpg");
    EXPECT_EQ(list.GetFirst(), pFirst);
    EXPECT_EQ(list.GetCurrent(), pFirst);
    EXPECT_EQ(list.IsModified(), 1);

    Fill(list, {"2", "3"});
    list.SetCurrent(pFirst);
    CPhotoItem* pFourth = list.Add("/nowhere/4.jpg");
    EXPECT_EQ(Order(list), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(list.GetCurrent(), pFourth);
    EXPECT_EQ(list.IsModified(), 1);
    EXPECT_EQ(pFourth->GetPicture(), nullptr);
}

TEST(PhotoList, RemoveAllKeepsPathAndFlag)
{
    CPhotoList list;
    Fill(list, {"1", "2"});
    list.SetModified(1);
    list.RemoveAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.IsModified(), 1);
}

class PhotoListPath : public testing::Test
{
protected:
    void SetUp() override { m_saved = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(m_saved); }
    std::filesystem::path m_saved;
};

TEST_F(PhotoListPath, SetPathSplitsAndMovesTheWorkingDirectory)
{
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    CPhotoList list;
    list.SetPath((tmp / "summer.album.txt").string());
    EXPECT_EQ(list.GetTitle(), "summer.album");
    EXPECT_EQ(list.GetDirectory(), tmp.string() + "/");
    EXPECT_EQ(list.GetFilePath(), (tmp / "summer.album.pl").string());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(tmp));

    list.SetPath("/summer");
    EXPECT_EQ(list.GetFilePath(), "/summer.pl");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path("/"));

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
    list.SetPath("lists/summer.pl");
    EXPECT_EQ(std::filesystem::current_path(), tmp / "kalidor-rel" / "lists");
    EXPECT_EQ(list.GetFilePath(), (tmp / "kalidor-rel" / "lists" / "summer.pl").string());
    std::filesystem::current_path(tmp);
    std::filesystem::remove_all(tmp / "kalidor-rel");
}

TEST_F(PhotoListPath, SetPathWithoutDirectoryKeepsTheWorkingDirectory)
{
    const std::filesystem::path before = std::filesystem::current_path();
    CPhotoList list;
    list.SetPath("summer.pl");
    EXPECT_EQ(list.GetTitle(), "summer");
    EXPECT_EQ(list.GetFilePath(), "summer.pl");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

} // namespace
