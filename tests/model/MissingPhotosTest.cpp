// SPDX-License-Identifier: MIT
// Photos whose files moved are matched, by file name, to the files under a
// folder and its sub-folders, the first by path where a name is found twice;
// photos whose file is there, hidden files and names found nowhere are left
// as they are. A relinked photo loads again from its new file.

#include "model/MissingPhotos.h"

#include "KeptWorkingDirectory.h"
#include "TestFiles.h"
#include "io/Utf8Path.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using MissingPhotos = KeptWorkingDirectory;

TEST_F(MissingPhotos, FindsMovedFilesByNameUnderTheFolder)
{
    TempFolder folder;
    for (const char* sub : {"old", "new/2023", "new/a", "new/.cache"})
        std::filesystem::create_directories(folder.Path(sub));
    WritePicture(folder.Path("old/here.png"), 20, 10);
    WritePicture(folder.Path("new/2023/beach.png"), 30, 20);
    WritePicture(folder.Path("new/a/beach.png"), 40, 20); // the same name: "new/2023" comes first
    WritePicture(folder.Path("new/2023/Dune.PNG"), 30, 20);
    WritePicture(folder.Path("new/.cache/hidden.png"), 30, 20);
    WritePicture(folder.Path("new/.thumb.png"), 30, 20);

    CPhotoList list;
    for (const char* name : {"old/beach.png", "old/here.png", "old/Dune.PNG", "old/dune.png",
                             "old/hidden.png", "old/.thumb.png", "old/nowhere.png"})
        list.Insert(folder.Path(name), nullptr);
    const std::vector<PhotoRelink> relinks = FindMissingPhotos(list, folder.Path("new"));
    // Found paths have the system's own separators, whichever the folder had.
    const auto found = [&folder](const char* name) {
        return Utf8FromPath(PathFromUtf8(folder.Path(name)).make_preferred());
    };
    ASSERT_EQ(relinks.size(), 2u);
    EXPECT_EQ(relinks[0].pPhoto, list.GetFirst());
    EXPECT_EQ(relinks[0].strPath, found("new/2023/beach.png"));
    EXPECT_EQ(relinks[1].pPhoto->GetFullPath(), folder.Path("old/Dune.PNG"));
    EXPECT_EQ(relinks[1].strPath, found("new/2023/Dune.PNG"));

    CPhotoItem* beach = list.GetFirst();
    beach->LoadPicture();
    EXPECT_EQ(beach->GetPicture(), nullptr);
    beach->Relink(relinks[0].strPath);
    EXPECT_EQ(beach->GetStatus(), PictureStatus::Pending);
    beach->LoadPicture();
    ASSERT_NE(beach->GetPicture(), nullptr);
    EXPECT_EQ(beach->GetPicture()->width, 30);
    EXPECT_TRUE(FindMissingPhotos(list, folder.Path("nowhere")).empty());
}

} // namespace
