#include "picture/PictureFile.h"

#include "io/Platform.h"

CPictureFile::~CPictureFile()
{
    UnmapFile({m_pData, m_nSize});
}

void CPictureFile::DropPages() const
{
    DropMappedPages({m_pData, m_nSize});
}

bool CPictureFile::Open(const char* szPath, PictureStatus& status)
{
    if (szPath == nullptr || *szPath == '\0') {
        status = PictureStatus::NotFound;
        return false;
    }
    // Decoders read straight from the page cache: a large photo is never
    // copied whole, and a load's pages count as resident only once read.
    MappedBytes bytes;
    switch (MapFile(szPath, bytes)) {
    case MapResult::Mapped:
        m_pData = bytes.pData;
        m_nSize = bytes.nSize;
        return true;
    case MapResult::NotFound:
        status = PictureStatus::NotFound;
        break;
    case MapResult::NotRegularFile:
        status = PictureStatus::NotRegularFile;
        break;
    case MapResult::Empty:
        status = PictureStatus::Damaged;
        break;
    }
    return false;
}
