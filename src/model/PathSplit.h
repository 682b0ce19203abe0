// SPDX-License-Identifier: MIT
#pragma once

// Splitting a path into directory, title and extension, and joining them back,
// byte by byte. Pure functions: the path style is a parameter so that both
// conventions can be exercised on any platform.

#include <string>
#include <string_view>

enum class PathStyle {
    Posix,   // '/' separates
    Windows, // '\' (and '/') separates, a drive letter ends with ':'
};

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

struct PathParts
{
    std::string strDirectory; // no closing separator, except for a root ("/", "C:\")
    std::string strTitle;
    std::string strExtension; // without its full stop
};

// Directory and the rest of the path (file name with its extension).
struct DirectorySplit
{
    std::string strDirectory;
    std::string strRest;
};

DirectorySplit SplitDirectory(std::string_view path, PathStyle style = kNativePathStyle);
PathParts SplitPath(std::string_view path, PathStyle style = kNativePathStyle);

// The directory ready to have a file name appended: a separator is added unless
// the directory is empty or already ends in a separator or a drive colon.
std::string JoinDirectory(std::string_view directory, PathStyle style = kNativePathStyle);
