// The photo list file (".pl"): one record per photo (path length, path bytes,
// colour; little-endian), closed by a 32-bit zero.

#include "model/PhotoList.h"
#include "model/PhotoListFile.h"

#include "io/AtomicFile.h"
#include "io/Platform.h"
#include "io/StdioFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

void AppendU32(std::string& bytes, std::uint32_t value)
{
    const auto le = LittleEndian32(value);
    bytes.append(le.begin(), le.end());
}

} // namespace

void CPhotoList::Save()
{
    std::string bytes;
    for (CPhotoItem* pPhoto = GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext()) {
        const std::string strPath = ListPathFromUtf8(pPhoto->GetFullPath());
        // A record the reader refuses would lose this photo and every one after
        // it at the next Open: the file that is there stays instead.
        if (strPath.size() > std::size_t(kMaxPathBytes))
            return;
        AppendU32(bytes, std::uint32_t(strPath.size()));
        bytes += strPath;
        AppendU32(bytes, pPhoto->GetColor());
    }
    AppendU32(bytes, 0);

    // A full disk or a crash half way never costs the list file that was there.
    if (WriteFileAtomically(GetFilePath(), bytes.data(), bytes.size()))
        m_bModified = 0;
}

void CPhotoList::SaveAs(const std::string& strPath)
{
    SetPath(strPath);
    Save();
}

int CPhotoList::Open(const std::string& strPath)
{
    return Open(strPath, true);
}

int CPhotoList::Open(const std::string& strPath, bool bLoadPictures)
{
    RemoveAll();
    SetPath(strPath);
    const FilePtr file = OpenRegularFile(GetFilePath());
    if (!file) {
        SetPath(std::string());
        m_bModified = 0;
        m_pCurrent = nullptr;
        return 0;
    }

    // A damaged or foreign file ends the reading at the damage: the photos read
    // before it stay, and only whole records become photos.
    char buffer[kMaxPathBytes + 1];
    std::uint32_t length = 0;
    while (ReadLittleEndian32(file.get(), length) && length != 0) {
        const auto nLength = std::int32_t(length);
        if (nLength < 0 || nLength > kMaxPathBytes)
            break;
        std::uint32_t color = 0;
        if (std::fread(buffer, 1, std::size_t(nLength), file.get()) != std::size_t(nLength) ||
            !ReadLittleEndian32(file.get(), color))
            break;
        buffer[nLength] = '\0';
        const std::string strPhoto = ListPathToUtf8(std::string(buffer, std::strlen(buffer)));
        // A path that grows past the limit when stored is not taken in.
        if (CPhotoItem* pPhoto = bLoadPictures ? Add(strPhoto) : Insert(strPhoto, nullptr))
            pPhoto->SetColor(color);
    }

    m_bModified = 0;
    m_pCurrent = m_pFirst;
    return 1;
}
