#pragma once

// A picture file opened for reading and mapped whole. Only a regular file is
// opened: a FIFO, a device, a folder or a socket named as a photo is refused at
// once, before anything could wait on it.

#include "picture/PictureStatus.h"

#include <cstddef>
#include <cstdint>

class CPictureFile {
public:
    CPictureFile() = default;
    CPictureFile(const CPictureFile&) = delete;
    CPictureFile& operator=(const CPictureFile&) = delete;
    ~CPictureFile();

    // Opens and maps szPath. On failure returns false with the reason in
    // status: NotFound, NotRegularFile, or Damaged for an empty file.
    bool Open(const char* szPath, PictureStatus& status);

    const std::uint8_t* Data() const { return m_pData; }
    // Takes the pages read so far out of this process's resident memory, for a
    // decoder that is done with the bytes (or with a stretch of them) before
    // the peak of its decode. Reading them again maps them again.
    void DropPages() const;
    std::size_t Size() const { return m_nSize; }

private:
    const std::uint8_t* m_pData = nullptr;
    std::size_t m_nSize = 0;
};
