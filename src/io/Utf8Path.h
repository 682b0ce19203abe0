// SPDX-License-Identifier: MIT
#pragma once

// std::filesystem paths from and to the program's UTF-8 strings. A path built
// from a plain std::string is read in the ANSI code page on Windows; from
// UTF-8 code units it is the same on every system.

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path PathFromUtf8(std::string_view strPath)
{
    return std::filesystem::path(std::u8string(strPath.begin(), strPath.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string strPath = path.u8string();
    return std::string(strPath.begin(), strPath.end());
}
