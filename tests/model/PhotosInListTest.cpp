// SPDX-License-Identifier: MIT
// A file about to be added is found in the list whatever way its path is
// written: the same path, a relative one, one with "..", a link to it; a file
// of the same name elsewhere is not the same photo.

#include "model/PhotosInList.h"

#include "HostileFiles.h"
#include "KeptWorkingDirectory.h"
#include "TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using PhotosInList = KeptWorkingDirectory;

TEST_F(PhotosInList, TheSameFileHoweverItsPathIsWritten)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path("a"));
    std::filesystem::create_directories(folder.Path("b"));
    WritePicture(folder.Path("a/beach.png"), 20, 10);
    WritePicture(folder.Path("b/beach.png"), 20, 10);
    CPhotoList list;
    list.Insert(folder.Path("a/beach.png"), nullptr);
    list.Insert(folder.Path("gone.png"), nullptr);

    std::filesystem::current_path(folder.Path("b"));
    const struct {
        std::string path;
        bool bInList;
    } cases[] = {{folder.Path("a/beach.png"), true},
                 {"../a/beach.png", true},
                 {folder.Path("b/../a/./beach.png"), true},
                 {folder.Path("gone.png"), true},
                 {folder.Path("b/beach.png"), false},
                 {"beach.png", false},
                 {folder.Path("a/other.png"), false}};
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(c.path);
    const std::vector<bool> found = FindPhotosInList(list, paths);
    ASSERT_EQ(found.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(found[i], cases[i].bInList) << paths[i];
}

TEST_F(PhotosInList, ALinkIsTheFileItLeadsTo)
{
    KALIDOR_POSIX_ONLY("symbolic links that every user may make");
    TempFolder folder;
    std::filesystem::create_directories(folder.Path("a"));
    WritePicture(folder.Path("a/beach.png"), 20, 10);
    WritePicture(folder.Path("other.png"), 20, 10);
    std::filesystem::create_symlink(folder.Path("a/beach.png"), folder.Path("link.png"));
    std::filesystem::create_symlink("a", folder.Path("folder-link"));
    CPhotoList list;
    list.Insert(folder.Path("a/beach.png"), nullptr);
    EXPECT_EQ(FindPhotosInList(list, {folder.Path("link.png"), folder.Path("folder-link/beach.png"),
                                      folder.Path("other.png")}),
              (std::vector<bool>{true, true, false}));
}

} // namespace
