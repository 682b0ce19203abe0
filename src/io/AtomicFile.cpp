// SPDX-License-Identifier: MIT
#include "io/AtomicFile.h"

#include "io/Platform.h"
#include "io/Utf8Path.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// The new file's name is the target's, then ".~" and eight hex digits.
constexpr char kMark[] = ".~";
constexpr std::size_t kDigits = 8;
constexpr std::size_t kSuffixBytes = sizeof kMark - 1 + kDigits;
// The longest name a folder holds: 255 bytes on Linux's file systems, 255
// UTF-16 units on Windows (a UTF-8 name has no more units than bytes).
constexpr std::size_t kMaxNameBytes = 255;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string NameOf(const std::string& strPath)
{
    return Utf8FromPath(PathFromUtf8(strPath).filename());
}

// A long name is cut at the start of a character, so that the new file's
// name fits too and stays valid UTF-8.
std::string TemporaryNameBeside(const std::string& strPath)
{
    const std::size_t nName = std::min(NameOf(strPath).size(), strPath.size());
    std::size_t nKeep = strPath.size();
    if (nName + kSuffixBytes > kMaxNameBytes) {
        nKeep -= nName + kSuffixBytes - kMaxNameBytes;
        while (nKeep > strPath.size() - nName && IsContinuationByte(strPath[nKeep]))
            --nKeep;
    }
    std::random_device random;
    char suffix[kSuffixBytes + 1];
    std::snprintf(suffix, sizeof suffix, "%s%08x", kMark, unsigned(random()));
    return strPath.substr(0, nKeep) + suffix;
}

bool IsTemporaryName(const std::string& strName)
{
    if (strName.size() <= kSuffixBytes)
        return false;
    const std::size_t nMark = strName.size() - kSuffixBytes;
    return strName.compare(nMark, sizeof kMark - 1, kMark) == 0 &&
           std::all_of(strName.end() - kDigits, strName.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The new files that writers killed before the end left beside strTarget.
void RemoveAbandonedBeside(const std::string& strTarget)
{
    std::filesystem::path folder = PathFromUtf8(strTarget).parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (IsTemporaryName(Utf8FromPath(it->path().filename())))
            RemoveAbandoned(Utf8FromPath(it->path()));
}

} // namespace

CAtomicFile::~CAtomicFile()
{
    Discard();
}

bool CAtomicFile::Open(const std::string& strPath)
{
    Discard();
    m_strTarget = ResolveLinks(strPath);
    if (!InspectReplaceable(m_strTarget, m_existing))
        return false;
    RemoveAbandonedBeside(m_strTarget);

    for (int attempt = 0; attempt < 8 && !m_file; ++attempt) {
        m_strTemporary = TemporaryNameBeside(m_strTarget);
        bool bExists = false;
        m_file = CreateNewFile(m_strTemporary, bExists);
        if (!m_file && !bExists)
            break;
    }
    if (!m_file) {
        m_strTemporary.clear();
        return false;
    }
    m_bOk = true;
    return true;
}

bool CAtomicFile::Write(const void* pData, std::size_t nBytes)
{
    if (m_bOk && nBytes > 0)
        m_bOk = m_file && m_calls.Write(m_file.get(), pData, nBytes);
    return m_bOk;
}

bool CAtomicFile::Commit()
{
    if (!m_file)
        return false;
    std::FILE* pFile = m_file.get();
    // Every byte written before the mode is set: a write clears the set-ID
    // bits, and so does a change of owner, which therefore comes first. The
    // sync then puts owner and mode on disk with the bytes.
    const bool bOk =
        m_bOk && m_calls.Flush(pFile) &&
        (!m_existing.bExists ||
         (m_calls.SetOwner(pFile, m_existing) && m_calls.SetMode(pFile, m_existing))) &&
        m_calls.Sync(pFile) && m_calls.MoveOver(pFile, m_strTemporary, m_strTarget);
    if (!bOk) {
        Discard();
        return false;
    }
    // Closed once its name is gone, so that no other save takes it for an
    // abandoned one; its bytes are on disk, so closing has nothing to report.
    m_file.reset();
    m_strTemporary.clear();
    m_bOk = false;
    return true;
}

void CAtomicFile::Discard()
{
    m_file.reset();
    if (!m_strTemporary.empty())
        RemoveFile(m_strTemporary);
    m_strTemporary.clear();
    m_bOk = false;
}

bool WriteFileAtomically(const std::string& strPath, const void* pData, std::size_t nBytes)
{
    CAtomicFile file;
    return file.Open(strPath) && file.Write(pData, nBytes) && file.Commit();
}
