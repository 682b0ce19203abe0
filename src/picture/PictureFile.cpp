// SPDX-License-Identifier: MIT
#include "picture/PictureFile.h"

#include "picture/PictureLimits.h"

#include <algorithm>
#include <new>

// Opening and reading are two steps joined by the open handle and the size taken with it: Open
// turns a path down before anything is allocated for its bytes, and Read allocates no more than
// that size. Both first drop the bytes of an earlier picture, so a failure leaves Data() null and
// Size() 0. status is written only on failure.
bool CPictureFile::Load(const char* szPath, PictureStatus& status, std::size_t nMaxBytes)
{
    return Open(szPath, status) && Read(status, nMaxBytes);
}

bool CPictureFile::Open(const char* szPath, PictureStatus& status)
{
    m_file.reset();
    Release();
    m_nFileSize = 0;
    if (szPath == nullptr || *szPath == '\0') {
        status = PictureStatus::NotFound;
        return false;
    }
    switch (OpenRegularFile(szPath, m_file, m_nFileSize)) {
    case OpenResult::Opened:
        break;
    case OpenResult::NotFound:
        status = PictureStatus::NotFound;
        return false;
    case OpenResult::NotRegularFile:
        status = PictureStatus::NotRegularFile;
        return false;
    }
    if (m_nFileSize == 0) {
        m_file.reset();
        status = PictureStatus::Damaged;
        return false;
    }
    if (m_nFileSize > std::uint64_t(kMaxFileBytes)) {
        m_file.reset();
        status = PictureStatus::TooLarge;
        return false;
    }
    return true;
}

bool CPictureFile::Read(PictureStatus& status, std::size_t nMaxBytes)
{
    Release();
    if (!m_file) {
        status = PictureStatus::NotFound;
        return false;
    }
    // The smaller is taken in 64 bits, so kWhole yields the file's own size; a 1 MiB file read
    // with kHeaderBytes gives 262144.
    const std::size_t nWanted = std::size_t(std::min<std::uint64_t>(m_nFileSize, nMaxBytes));
    m_pData.reset(new (std::nothrow) std::uint8_t[nWanted]);
    if (!m_pData) {
        status = PictureStatus::TooLarge; // out of memory
        return false;
    }
    // A file cut short since it was opened gives fewer bytes: the rest of
    // what a decoder would read is not there.
    const std::size_t nRead = std::fread(m_pData.get(), 1, nWanted, m_file.get());
    // Closed whether or not the read succeeded: another Read needs a new Open first, or ends in
    // NotFound.
    m_file.reset();
    if (nRead != nWanted) {
        Release();
        status = PictureStatus::Damaged;
        return false;
    }
    m_nSize = nWanted;
    return true;
}

void CPictureFile::Release()
{
    m_pData.reset();
    m_nSize = 0;
}
