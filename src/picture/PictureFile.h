// SPDX-License-Identifier: MIT
#pragma once

// A picture file read into memory. Only a regular file is opened: a FIFO, a
// device, a folder or a socket named as a photo is refused at once, before
// anything could wait on it. The bytes are read, never mapped: a file cut
// short or rewritten while it is read (a sync client, a re-export) gives a
// damaged picture, never a fault in the decoder that reads it.

#include "io/StdioFile.h"
#include "picture/PictureStatus.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

class CPictureFile {
public:
    // All of the file; see Read.
    static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    // Enough of a file for the headers that say a picture's size and the
    // EXIF segment: what reads only those need not read the whole file.
    static constexpr std::size_t kHeaderBytes = std::size_t(256) << 10;

    // Opens szPath and reads it, or its first nMaxBytes; see Open and Read.
    bool Load(const char* szPath, PictureStatus& status, std::size_t nMaxBytes = kWhole);

    // Opens szPath. On failure returns false with the reason in status:
    // NotFound, NotRegularFile, Damaged for an empty file, or TooLarge for one
    // past kMaxFileBytes (PictureLimits.h).
    bool Open(const char* szPath, PictureStatus& status);
    // Reads the file opened, or its first nMaxBytes, into memory, and closes
    // it. False with Damaged when it holds fewer bytes than it had when it was
    // opened, or a read fails; TooLarge when memory runs out for the bytes.
    bool Read(PictureStatus& status, std::size_t nMaxBytes = kWhole);

    const std::uint8_t* Data() const { return m_pData.get(); }
    std::size_t Size() const { return m_nSize; }
    // The file's size when it was opened; Size() is less when only its first
    // bytes were read.
    std::uint64_t FileSize() const { return m_nFileSize; }
    bool IsWhole() const { return m_nSize == m_nFileSize; }
    // Frees the bytes, for a decoder that has copied what it needs of them
    // before the peak of its decode.
    void Release();

private:
    FilePtr m_file;
    std::uint64_t m_nFileSize = 0;
    std::unique_ptr<std::uint8_t[]> m_pData;
    std::size_t m_nSize = 0;
};

// What parse makes of the first bytes of the file at szPath, or, when it
// makes nothing of them (a value that tests false), of the whole file: a
// header that lies further in, such as a TIFF's directory at its end. A
// default value when the file cannot be read.
template <typename Parse>
auto ParsePictureHeader(const char* szPath, Parse&& parse)
{
    using Result = decltype(parse(std::declval<const CPictureFile&>()));
    PictureStatus status = PictureStatus::Loaded;
    CPictureFile start;
    if (!start.Load(szPath, status, CPictureFile::kHeaderBytes))
        return Result{};
    if (Result result = parse(start); result || start.IsWhole())
        return result;
    start.Release();
    CPictureFile whole;
    return whole.Load(szPath, status) ? parse(whole) : Result{};
}
