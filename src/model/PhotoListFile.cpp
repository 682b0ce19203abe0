// SPDX-License-Identifier: MIT
// The photo list file (".pl"): one record per photo (path length, path bytes,
// colour; little-endian), closed by a 32-bit zero; then, only when a photo or
// the list has a setting that is not the default, the settings block.

#include "model/PhotoListFile.h"

#include "io/AtomicFile.h"
#include "io/Platform.h"
#include "io/StdioFile.h"
#include "io/Utf8Path.h"
#include "model/ListSettingsBlock.h"
#include "model/PhotoList.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

void AppendU32(std::string& bytes, std::uint32_t value)
{
    const auto le = LittleEndian32(value);
    bytes.append(le.begin(), le.end());
}

// What the file holds after its terminator, up to its end; none when that is
// more than any settings block can be, so that a foreign tail is never read
// whole. False when there is nothing after the terminator.
bool ReadRest(std::FILE* pFile, std::uint64_t nMostBytes, std::vector<std::uint8_t>& rest)
{
    const long nAt = std::ftell(pFile);
    if (nAt < 0 || std::fseek(pFile, 0, SEEK_END) != 0)
        return true;
    const long nEnd = std::ftell(pFile);
    if (nEnd <= nAt)
        return nEnd < 0;
    if (std::uint64_t(nEnd - nAt) > nMostBytes || std::fseek(pFile, nAt, SEEK_SET) != 0)
        return true;
    rest.resize(std::size_t(nEnd - nAt));
    if (std::fread(rest.data(), 1, rest.size(), pFile) != rest.size())
        rest.clear();
    return true;
}

// The same folder under two names (a link, another spelling), or the same
// name when the folders cannot be looked at.
bool IsSameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    const bool bSame = std::filesystem::equivalent(a, b, error);
    return error ? a.lexically_normal() == b.lexically_normal() : bSame;
}

} // namespace

void CPhotoList::Save()
{
    std::string bytes;
    ListSettingsBlock settings;
    settings.nFlags = m_nFlags;
    std::uint32_t nPlace = 0;
    for (CPhotoItem* pPhoto = GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext(), ++nPlace) {
        const std::string strPath = ListPathFromUtf8(pPhoto->GetFullPath());
        // A record the reader refuses would lose this photo and every one after
        // it at the next Open: the file that is there stays instead. So would
        // a caption the block cannot hold lose every photo's settings.
        if (strPath.size() > std::size_t(kMaxPathBytes) ||
            pPhoto->GetOwnCaption().size() > kMaxCaptionBytes)
            return;
        AppendU32(bytes, std::uint32_t(strPath.size()));
        bytes += strPath;
        AppendU32(bytes, pPhoto->GetColor());
        if (!pPhoto->GetFrame().IsDefault() || !pPhoto->GetOwnCaption().empty())
            settings.photos.push_back({nPlace, pPhoto->GetFrame(), pPhoto->GetOwnCaption()});
    }
    AppendU32(bytes, 0);
    if (!settings.IsEmpty())
        bytes += EncodeSettingsBlock(settings);

    // A full disk or a crash half way never costs the list file that was there.
    if (WriteFileAtomically(GetFilePath(), bytes.data(), bytes.size()))
        m_bModified = 0;
}

void CPhotoList::SaveAs(const std::string& strPath)
{
    // Relative photo paths are relative to the list's folder: a list that
    // moves to another one takes them along as absolute paths, and one saved
    // in its own folder keeps them as they are.
    std::error_code error;
    const std::filesystem::path oldFolder = m_strDirectory.empty()
                                                ? std::filesystem::current_path(error)
                                                : PathFromUtf8(GetDirectory());
    SetPath(strPath);
    const std::filesystem::path newFolder = m_strDirectory.empty()
                                                ? std::filesystem::current_path(error)
                                                : PathFromUtf8(GetDirectory());
    if (!IsSameFolder(oldFolder, newFolder))
        for (CPhotoItem* pPhoto = m_pFirst; pPhoto != nullptr; pPhoto = pPhoto->GetNext()) {
            const std::filesystem::path photo = PathFromUtf8(pPhoto->GetFullPath());
            if (!photo.has_root_name() && !photo.has_root_directory())
                pPhoto->SetPath(Utf8FromPath((oldFolder / photo).lexically_normal()));
        }
    Save();
}

int CPhotoList::Open(const std::string& strPath)
{
    return Open(strPath, true);
}

int CPhotoList::Open(const std::string& strPath, bool bLoadPictures, ListFileReport* pReport)
{
    ListFileReport report;
    RemoveAll();
    m_nFlags = 0;
    SetPath(strPath);
    const FilePtr file = OpenRegularFile(GetFilePath());
    if (!file) {
        SetPath(std::string());
        m_bModified = 0;
        m_pCurrent = nullptr;
        if (pReport != nullptr)
            *pReport = report;
        return 0;
    }

    // The photo each record became, null where its path was not taken in: the
    // block names photos by their record's place.
    std::vector<CPhotoItem*> photos;
    // A damaged or foreign file ends the reading at the damage: the photos read
    // before it stay, and only whole records become photos.
    bool bTerminated = false;
    std::uint64_t nOffset = 0; // of the record being read
    char buffer[kMaxPathBytes + 1];
    std::uint32_t length = 0;
    while (true) {
        if (!ReadLittleEndian32(file.get(), length)) {
            // An empty file is the empty list; anywhere else the file was cut.
            if (nOffset != 0)
                report.damage = ListDamage::Records;
            break;
        }
        if (length == 0) {
            bTerminated = true;
            break;
        }
        const auto nLength = std::int32_t(length);
        std::uint32_t color = 0;
        if (nLength < 0 || nLength > kMaxPathBytes ||
            std::fread(buffer, 1, std::size_t(nLength), file.get()) != std::size_t(nLength) ||
            !ReadLittleEndian32(file.get(), color)) {
            report.damage = ListDamage::Records;
            break;
        }
        buffer[nLength] = '\0';
        const std::string strPhoto = ListPathToUtf8(std::string(buffer, std::strlen(buffer)));
        // A path that grows past the limit when stored is not taken in.
        CPhotoItem* pPhoto = Insert(strPhoto, nullptr);
        if (pPhoto != nullptr) {
            pPhoto->SetColor(color);
            ++report.nPhotosRead;
        }
        photos.push_back(pPhoto);
        nOffset += 4 + std::uint64_t(nLength) + 4;
    }

    if (bTerminated) {
        nOffset += 4;
        std::vector<std::uint8_t> rest;
        const bool bRest = ReadRest(file.get(), MaxSettingsBlockBytes(photos.size()), rest);
        std::optional<ListSettingsBlock> settings;
        if (!rest.empty())
            settings = DecodeSettingsBlock(rest.data(), rest.size(), photos.size());
        if (settings) {
            SetFlags(settings->nFlags);
            for (const PhotoSettings& photo : settings->photos)
                if (CPhotoItem* pPhoto = photos[photo.nPlace]) {
                    pPhoto->SetFrame(photo.frame);
                    pPhoto->SetCaption(photo.strCaption);
                }
        }
        else if (bRest)
            report.damage = ListDamage::Settings;
    }
    report.nDamageOffset = report.damage != ListDamage::None ? nOffset : 0;
    // The pictures are loaded framed, once the settings are known.
    if (bLoadPictures)
        for (CPhotoItem* pPhoto = m_pFirst; pPhoto != nullptr; pPhoto = pPhoto->GetNext())
            pPhoto->LoadPicture();

    m_bModified = 0;
    m_pCurrent = m_pFirst;
    if (pReport != nullptr)
        *pReport = report;
    return 1;
}
