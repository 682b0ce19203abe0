// SPDX-License-Identifier: MIT
// A path splits into directory, title and extension and joins back to a path
// naming the same file, in the Windows and the POSIX conventions alike.

#include "model/PathSplit.h"

#include <gtest/gtest.h>

namespace {

// One path with the parts it must split into. The joined path may differ from the given one by a
// closing full stop, since the test puts the stop back even where the extension is empty.
struct SplitCase
{
    PathStyle style;
    const char* path;
    const char* directory;
    const char* title;
    const char* extension;
    const char* joined; // JoinDirectory(directory) + title + "." + extension
};

class PathSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(PathSplit, SplitsAndRebuilds)
{
    const SplitCase& c = GetParam();
    const PathParts parts = SplitPath(c.path, c.style);
    EXPECT_EQ(parts.strDirectory, c.directory);
    EXPECT_EQ(parts.strTitle, c.title);
    EXPECT_EQ(parts.strExtension, c.extension);
    // The full stop is added unconditionally, so "README" comes back as "README." and an empty
    // path as ".".
    EXPECT_EQ(JoinDirectory(parts.strDirectory, c.style) + parts.strTitle + "." + parts.strExtension,
              c.joined);
}

constexpr PathStyle W = PathStyle::Windows;
constexpr PathStyle P = PathStyle::Posix;

// The last full stop of the file name starts the extension, so "beach.final.jpg" has the title
// "beach.final", while the one in the folder "Trip.2004" does not count. A root keeps its
// separator as directory, and "D:" stays without one, because "D:beach.jpg" and "D:\beach.jpg" are
// different files. Windows paths split at both slashes; in POSIX paths a backslash or a colon is
// an ordinary character of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathSplit,
    testing::Values(
        SplitCase{W, R"(C:\Photos\Trip.2004\beach.final.jpg)", R"(C:\Photos\Trip.2004)",
                  "beach.final", "jpg", R"(C:\Photos\Trip.2004\beach.final.jpg)"},
        SplitCase{W, "D:beach.jpg", "D:", "beach", "jpg", "D:beach.jpg"},
        SplitCase{W, "beach.jpg", "", "beach", "jpg", "beach.jpg"},
        SplitCase{W, R"(C:\Photos\README)", R"(C:\Photos)", "README", "", R"(C:\Photos\README.)"},
        SplitCase{W, R"(C:\Photos\beach.)", R"(C:\Photos)", "beach", "", R"(C:\Photos\beach.)"},
        SplitCase{W, R"(C:\Photos\.jpg)", R"(C:\Photos)", "", "jpg", R"(C:\Photos\.jpg)"},
        SplitCase{W, R"(C:\Photos\)", R"(C:\Photos)", "", "", R"(C:\Photos\.)"},
        SplitCase{W, R"(C:\a.jpg)", R"(C:\)", "a", "jpg", R"(C:\a.jpg)"},
        SplitCase{W, R"(\a.jpg)", R"(\)", "a", "jpg", R"(\a.jpg)"},
        SplitCase{W, R"(\\server\share\a.jpg)", R"(\\server\share)", "a", "jpg",
                  R"(\\server\share\a.jpg)"},
        SplitCase{W, "C:/Photos/a.jpg", "C:/Photos", "a", "jpg", "C:/Photos/a.jpg"},
        SplitCase{W, "/P/a.jpg", "/P", "a", "jpg", "/P/a.jpg"},
        SplitCase{W, "/a.jpg", "/", "a", "jpg", "/a.jpg"},
        SplitCase{W, "", "", "", "", "."},
        SplitCase{P, "/home/ann/Trip.2004/beach.final.jpg", "/home/ann/Trip.2004", "beach.final",
                  "jpg", "/home/ann/Trip.2004/beach.final.jpg"},
        SplitCase{P, "beach.jpg", "", "beach", "jpg", "beach.jpg"},
        SplitCase{P, "/home/ann/README", "/home/ann", "README", "", "/home/ann/README."},
        SplitCase{P, "/home/ann/beach.", "/home/ann", "beach", "", "/home/ann/beach."},
        SplitCase{P, "/home/ann/.jpg", "/home/ann", "", "jpg", "/home/ann/.jpg"},
        SplitCase{P, "/home/ann/", "/home/ann", "", "", "/home/ann/."},
        SplitCase{P, "/a.jpg", "/", "a", "jpg", "/a.jpg"},
        SplitCase{P, "D:beach.jpg", "", "D:beach", "jpg", "D:beach.jpg"},
        SplitCase{P, R"(C:\P\a.jpg)", "", R"(C:\P\a)", "jpg", R"(C:\P\a.jpg)"},
        SplitCase{P, "photos/a.jpg", "photos", "a", "jpg", "photos/a.jpg"}));

// SplitDirectory cuts at the last separator alone and leaves the full stops in the rest, unlike
// SplitPath, which goes on to part title and extension.
TEST(SplitDirectory, KeepsTheWholeFileNameAsRest)
{
    EXPECT_EQ(SplitDirectory(R"(D:\Lists\summer.album.txt)", W).strRest, "summer.album.txt");
    EXPECT_EQ(SplitDirectory(R"(D:\Lists\summer.album.txt)", W).strDirectory, R"(D:\Lists)");
    EXPECT_EQ(SplitDirectory("/lists/summer.pl", P).strDirectory, "/lists");
}

// The result can be put directly before a file name. An empty directory must stay empty, or a
// relative name would turn into one at the root.
TEST(JoinDirectory, AddsOneSeparatorUnlessEmptyOrDriveOrRoot)
{
    EXPECT_EQ(JoinDirectory("", W), "");
    EXPECT_EQ(JoinDirectory("D:", W), "D:");
    EXPECT_EQ(JoinDirectory(R"(C:\P)", W), R"(C:\P\)");
    EXPECT_EQ(JoinDirectory(R"(C:\)", W), R"(C:\)");
    EXPECT_EQ(JoinDirectory("/p", P), "/p/");
    EXPECT_EQ(JoinDirectory("/", P), "/");
    // A colon means no drive in the POSIX style, so this is a plain folder name and gets its
    // separator.
    EXPECT_EQ(JoinDirectory("D:", P), "D:/");
}

} // namespace
