#include "io/AtomicFile.h"

#include "io/Platform.h"

#include <cstdio>
#include <random>

namespace {

std::string TemporaryNameBeside(const std::string& strPath)
{
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".~%08x", unsigned(random()));
    return strPath + suffix;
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
        m_bOk = m_file && std::fwrite(pData, 1, nBytes, m_file.get()) == nBytes;
    return m_bOk;
}

bool CAtomicFile::Commit()
{
    if (!m_file)
        return false;
    bool bOk = m_bOk && FinishReplacement(m_file.get(), m_existing);
    bOk = std::fclose(m_file.release()) == 0 && bOk;
    bOk = bOk && MoveOver(m_strTemporary, m_strTarget);
    if (!bOk) {
        Discard();
        return false;
    }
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
