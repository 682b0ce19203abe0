#include "picture/PictureFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

CPictureFile::~CPictureFile()
{
    if (m_pData != nullptr)
        munmap(const_cast<std::uint8_t*>(m_pData), m_nSize);
}

void CPictureFile::DropPages() const
{
    if (m_pData != nullptr)
        madvise(const_cast<std::uint8_t*>(m_pData), m_nSize, MADV_DONTNEED);
}

bool CPictureFile::Open(const char* szPath, PictureStatus& status)
{
    if (szPath == nullptr || *szPath == '\0') {
        status = PictureStatus::NotFound;
        return false;
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(szPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A socket cannot be opened at all; it is there all the same.
        struct stat info {};
        status = stat(szPath, &info) == 0 && !S_ISREG(info.st_mode) ? PictureStatus::NotRegularFile
                                                                    : PictureStatus::NotFound;
        return false;
    }
    struct stat info {};
    bool bMapped = false;
    if (fstat(fd, &info) != 0)
        status = PictureStatus::NotFound;
    else if (!S_ISREG(info.st_mode))
        status = PictureStatus::NotRegularFile;
    else if (info.st_size <= 0)
        status = PictureStatus::Damaged;
    else {
        // Decoders read straight from the page cache: a large photo is never
        // copied whole. Pages are mapped as they are read: an estimate reads
        // the header only, and a load's pages count as resident only once read.
        void* p = mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        bMapped = p != MAP_FAILED;
        if (bMapped) {
            m_pData = static_cast<const std::uint8_t*>(p);
            m_nSize = std::size_t(info.st_size);
        }
        else
            status = PictureStatus::NotFound;
    }
    close(fd);
    return bMapped;
}
