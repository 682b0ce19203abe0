/*
 * Replaces a file in one step: the bytes go to a randomly named file in the same directory, are
 * forced to disk and closed, and a rename then puts them in place.
 */
#include "model/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool FlushToDisk(std::FILE* pFile)
{
    // The stdio buffer must reach the system first, or the sync below would miss its bytes.
    if (std::fflush(pFile) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(pFile)) == 0;
#else
    return fsync(fileno(pFile)) == 0;
#endif
}

std::string TemporaryNameBeside(const std::string& strPath)
{
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".~%08x", unsigned(random()));
    return strPath + suffix;
}

} // namespace

bool WriteFileAtomically(const std::string& strPath, const void* pData, std::size_t nBytes)
{
    std::string strTemporary;
    std::FILE* pFile = nullptr;
    for (int attempt = 0; attempt < 8 && pFile == nullptr; ++attempt) {
        strTemporary = TemporaryNameBeside(strPath);
        // The x makes fopen fail on an existing name, so a clash costs one attempt instead of
        // overwriting a file.
        pFile = std::fopen(strTemporary.c_str(), "wbx");
    }
    if (pFile == nullptr)
        return false;

    bool bOk = std::fwrite(pData, 1, nBytes, pFile) == nBytes;
    // The call stands before && so that it runs, like fclose below, even after a failed write.
    bOk = FlushToDisk(pFile) && bOk;
    bOk = std::fclose(pFile) == 0 && bOk;
    std::error_code error;
    if (bOk)
        std::filesystem::rename(strTemporary, strPath, error);
    if (!bOk || error) {
        std::filesystem::remove(strTemporary, error);
        return false;
    }
    return true;
}
