// SPDX-License-Identifier: MIT
#pragma once

// The C library's files as the list file and the cartridge image use them:
// closed by their owner, opened only when regular, integers little-endian.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct FileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class OpenResult { Opened, NotFound, NotRegularFile };

// szPath opened for reading raw bytes, with its size, when it is a regular
// file. A FIFO, device, folder or socket is refused at once (NotRegularFile):
// the file is opened without blocking and checked before anything is read.
OpenResult OpenRegularFile(const char* szPath, FilePtr& file, std::uint64_t& nSize);

// The same, null when the file cannot be opened or is not a regular file.
inline FilePtr OpenRegularFile(const std::string& strPath)
{
    FilePtr file;
    std::uint64_t nSize = 0;
    OpenRegularFile(strPath.c_str(), file, nSize);
    return file;
}

inline std::array<std::uint8_t, 4> LittleEndian32(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
            std::uint8_t(value >> 24)};
}

// False when the file ends first.
inline bool ReadLittleEndian32(std::FILE* pFile, std::uint32_t& value)
{
    std::uint8_t le[4];
    if (std::fread(le, 1, 4, pFile) != 4)
        return false;
    value = le[0] | (le[1] << 8) | (le[2] << 16) | (std::uint32_t(le[3]) << 24);
    return true;
}
