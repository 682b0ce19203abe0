// SPDX-License-Identifier: MIT
// Photos taken out come back whole, picture and record included, wherever
// they are put; a new order is taken only when it holds every photo once; and
// the sort orders are by caption (letters case aside, numbers by value) or by
// the date taken, falling back on the file's date, ties keeping their order.

#include "model/PhotoSorting.h"

#include "ExifJpeg.h"
#include "KeptWorkingDirectory.h"
#include "TestFiles.h"
#include "model/PhotoList.h"

#include <gtest/gtest.h>

namespace {

// Reduces a run of photos to their captions, so that one comparison checks both which photos are
// there and their order.
std::vector<std::string> Captions(const std::vector<CPhotoItem*>& photos)
{
    std::vector<std::string> captions;
    for (const CPhotoItem* p : photos)
        captions.push_back(p->GetCaption());
    return captions;
}

// Follows the links from the first photo to the last. The pointers still belong to the list and
// are good only while it holds those photos.
std::vector<CPhotoItem*> Photos(const CPhotoList& list)
{
    std::vector<CPhotoItem*> photos;
    for (CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        photos.push_back(p);
    return photos;
}

TEST(PhotoListTakeAndPut, APhotoTakenOutComesBackWhole)
{
    TempFolder folder;
    // Only b.png is written, since it is the one photo loaded below; a.png and c.png stand in the
    // list as neighbours without a file.
    WritePicture(folder.Path("b.png"), 300, 200);
    CPhotoList list;
    for (const char* name : {"a.png", "b.png", "c.png"})
        list.Insert(folder.Path(name), nullptr);
    CPhotoItem* b = list.GetFirst()->GetNext();
    b->LoadPicture();
    const std::vector<std::uint8_t> record = b->GetRecord().bytes;
    ASSERT_FALSE(record.empty());
    list.SetCurrent(b);
    // Cleared here because the inserts may have set it: the 1 expected further down must come from
    // Take.
    list.SetModified(0);

    std::unique_ptr<CPhotoItem> taken = list.Take(b);
    // The same object is handed over, not a copy, so the raw pointer b stays usable while taken
    // owns it and after Put gives it back.
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(Captions(Photos(list)), (std::vector<std::string>{"a", "c"}));
    // The photo taken out was the current one, and the one after it takes its place.
    EXPECT_EQ(list.GetCurrent()->GetTitle(), "c");
    EXPECT_EQ(list.IsModified(), 1);
    EXPECT_EQ(taken->GetPrevious(), nullptr);
    EXPECT_EQ(taken->GetNext(), nullptr);
    EXPECT_EQ(list.Take(nullptr), nullptr);

    // Put sets the photo before the one given, here a, which makes b the first; with nullptr, as
    // below, it goes to the end.
    EXPECT_EQ(list.Put(std::move(taken), list.GetFirst()), b);
    EXPECT_EQ(Captions(Photos(list)), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(b->GetRecord().bytes, record);
    EXPECT_NE(b->GetPicture(), nullptr);
    list.Put(list.Take(b), nullptr);
    EXPECT_EQ(Captions(Photos(list)), (std::vector<std::string>{"a", "c", "b"}));
}

TEST(PhotoListReorder, TakesOnlyAnOrderOfEveryPhotoOnce)
{
    CPhotoList list;
    for (const char* name : {"/P/a.jpg", "/P/b.jpg", "/P/c.jpg"})
        list.Insert(name, nullptr);
    const std::vector<CPhotoItem*> p = Photos(list);
    CPhotoItem stranger;
    list.SetModified(0);
    // In turn: one photo short, one twice, a photo of no list, and one too many. The second and
    // third have the right length, so counting alone would let them through.
    const std::vector<std::vector<CPhotoItem*>> refused = {
        {p[0], p[1]}, {p[0], p[1], p[1]}, {p[0], p[1], &stranger}, {p[0], p[1], p[2], p[0]}};
    for (const auto& order : refused) {
        EXPECT_EQ(list.Reorder(order), 0);
        EXPECT_EQ(Photos(list), p);
    }
    EXPECT_EQ(list.IsModified(), 0);
    ASSERT_EQ(list.Reorder({p[2], p[0], p[1]}), 1);
    EXPECT_EQ(Captions(Photos(list)), (std::vector<std::string>{"c", "a", "b"}));
    // The links are checked both ways, as the captions above were gathered through GetNext alone.
    EXPECT_EQ(p[2]->GetPrevious(), nullptr);
    EXPECT_EQ(p[0]->GetPrevious(), p[2]);
    EXPECT_EQ(p[1]->GetNext(), nullptr);
    EXPECT_EQ(list.IsModified(), 1);
}

TEST(PhotoSorting, NamesCompareCaseAsideAndNumbersByValue)
{
    // A pair that is false both ways round is a tie: x007 and x7 both hold the value 7. In x7y and
    // x07z the numbers tie too, so y against z decides.
    const struct {
        const char* a;
        const char* b;
        bool bBefore;
    } cases[] = {{"IMG_2", "IMG_10", true}, {"IMG_10", "IMG_2", false},
                 {"beach", "Dune", true},   {"Dune", "beach", false},
                 {"a", "ab", true},         {"ab", "a", false},
                 {"x007", "x7", false},     {"x7", "x007", false},
                 {"x7y", "x07z", true},     {"same", "SAME", false},
                 {"", "a", true},           {"2023", "a", true}};
    for (const auto& c : cases)
        EXPECT_EQ(NameBefore(c.a, c.b), c.bBefore) << c.a << " / " << c.b;
}

class PhotoSortingFiles : public KeptWorkingDirectory {
protected:
    TempFolder m_folder;
};

TEST_F(PhotoSortingFiles, ByNameOrByDateTakenTiesKeepingTheirOrder)
{
    // A null szTaken makes a JPEG with no date taken; nYear dates the file itself. The dated
    // photos get files of 2026, so sorting by file date would wrongly put img_2, of 2020, first.
    const auto Jpeg = [&](const std::string& name, const char* szTaken, int nYear) {
        const std::string path = m_folder.Path(name);
        WriteBytes(path, JpegWithExif(QImage(64, 48, QImage::Format_RGB32), 1, szTaken));
        SetModificationTimeUtc(path, nYear, 6, 1);
        return path;
    };
    CPhotoList list;
    list.Insert(Jpeg("IMG_10.jpg", "2021:03:04 10:00:00", 2026), nullptr);
    list.Insert(Jpeg("img_2.jpg", nullptr, 2020), nullptr);
    list.Insert(Jpeg("IMG_3.jpg", "2019:12:31 10:00:00", 2026), nullptr);
    list.Insert(Jpeg("copy.jpg", "2021:03:04 10:00:00", 2026), nullptr)->SetCaption("IMG_10");
    for (CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        p->LoadPicture();

    // The caption "IMG_10" ties with the title IMG_10 and stays after it.
    EXPECT_EQ(Captions(SortedPhotos(list, PhotoSortKey::Name)),
              (std::vector<std::string>{"img_2", "IMG_3", "IMG_10", "IMG_10"}));
    // Both captions read IMG_10, so only the pointer shows that the photo inserted first still
    // comes first.
    EXPECT_EQ(SortedPhotos(list, PhotoSortKey::Name)[2], list.GetFirst());
    // img_2 has no date taken: its file's, 2020, puts it between 2019 and 2021.
    EXPECT_EQ(Captions(SortedPhotos(list, PhotoSortKey::DateTaken)),
              (std::vector<std::string>{"IMG_3", "img_2", "IMG_10", "IMG_10"}));
    EXPECT_EQ(SortedPhotos(list, PhotoSortKey::DateTaken)[2], list.GetFirst());
}

} // namespace
