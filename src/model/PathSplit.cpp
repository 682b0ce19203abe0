// SPDX-License-Identifier: MIT
#include "model/PathSplit.h"

namespace {

// Windows takes '/' as well as '\', and paths that come through Qt have it.
bool IsSeparator(char c, PathStyle style)
{
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool IsDriveColon(char c, PathStyle style)
{
    return style == PathStyle::Windows && c == ':';
}

} // namespace

DirectorySplit SplitDirectory(std::string_view path, PathStyle style)
{
    // Testing i before the decrement lets the unsigned index stop at 0; an empty path skips the
    // loop.
    for (std::size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        // The colon stays with the directory: "C:a.jpg" gives "C:" and "a.jpg".
        if (IsDriveColon(c, style))
            return {std::string(path.substr(0, i + 1)), std::string(path.substr(i + 1))};
        if (IsSeparator(c, style)) {
            std::string directory(path.substr(0, i));
            // A separator that opens a root ("/a.jpg", "C:\a.jpg", "\a.jpg") stays,
            // or the rebuilt path would name a file relative to the working
            // directory instead of the one in the root.
            if (directory.empty() || IsDriveColon(directory.back(), style))
                directory.push_back(c);
            return {std::move(directory), std::string(path.substr(i + 1))};
        }
    }
    return {std::string(), std::string(path)};
}

PathParts SplitPath(std::string_view path, PathStyle style)
{
    DirectorySplit split = SplitDirectory(path, style);
    PathParts parts{std::move(split.strDirectory), std::move(split.strRest), std::string()};
    // Only the name is searched, so a full stop in the directory starts no extension. "a.tar.gz"
    // gives "a.tar" and "gz"; "a." and "a" both leave the extension empty.
    if (const std::size_t dot = parts.strTitle.rfind('.'); dot != std::string::npos) {
        parts.strExtension = parts.strTitle.substr(dot + 1);
        parts.strTitle.resize(dot);
    }
    return parts;
}

std::string JoinDirectory(std::string_view directory, PathStyle style)
{
    std::string joined(directory);
    if (!joined.empty() && !IsSeparator(joined.back(), style) &&
        !IsDriveColon(joined.back(), style)) {
        // The separator the directory itself uses, so that a path comes back as it was given.
        const std::size_t last = joined.find_last_of(style == PathStyle::Windows ? "\\/" : "/");
        const bool bSlash =
            style == PathStyle::Posix || (last != std::string::npos && joined[last] == '/');
        joined.push_back(bSlash ? '/' : '\\');
    }
    return joined;
}
