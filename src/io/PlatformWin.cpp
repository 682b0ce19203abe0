// SPDX-License-Identifier: MIT
#include "io/Platform.h"

#include <cstring>
#include <vector>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The program's UTF-8 as the wide string the system's calls take.
std::wstring Wide(const char* szText, int nBytes, UINT codePage = CP_UTF8, DWORD flags = 0)
{
    if (nBytes == 0)
        return {};
    const int nChars = MultiByteToWideChar(codePage, flags, szText, nBytes, nullptr, 0);
    if (nChars <= 0)
        return {};
    std::wstring wide(std::size_t(nChars), L'\0');
    MultiByteToWideChar(codePage, flags, szText, nBytes, wide.data(), nChars);
    return wide;
}

std::wstring Wide(const std::string& strText)
{
    return Wide(strText.data(), int(strText.size()));
}

std::string Narrow(const std::wstring& wide, UINT codePage = CP_UTF8)
{
    if (wide.empty())
        return {};
    const int nBytes = WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(std::size_t(nBytes > 0 ? nBytes : 0), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), text.data(), nBytes, nullptr,
                        nullptr);
    return text;
}

bool IsValidUtf8(const std::string& strBytes)
{
    return strBytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strBytes.data(),
                                                   int(strBytes.size()), nullptr, 0) > 0;
}

bool IsNotThere(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// handle as a C library file in binary mode (no CR LF turned into LF, no
// Ctrl-Z taken for the end), or null, the handle then closed.
FilePtr StdioFrom(HANDLE handle, int flags, const char* szMode)
{
    const int fd = _open_osfhandle(intptr_t(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FilePtr file(_fdopen(fd, szMode));
    if (!file)
        _close(fd);
    return file;
}

// Opens an existing file for reading, shared with every other reader and
// writer, as the POSIX side reads a file that others may have open.
HANDLE OpenForReading(const char* szPath)
{
    return CreateFileW(Wide(szPath, int(std::strlen(szPath))).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

// Links on Windows need rights that few users have; the file named is the
// one replaced.
std::string ResolveLinks(std::string strPath)
{
    return strPath;
}

bool InspectReplaceable(const std::string& strPath, ReplacedFile& existing)
{
    existing = ReplacedFile{};
    // Folders open only with backup semantics; they are refused below.
    const HANDLE handle = CreateFileW(Wide(strPath).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return IsNotThere(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool bRegular =
        GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) == 0;
    CloseHandle(handle);
    existing.bExists = bRegular;
    return bRegular;
}

FilePtr CreateNewFile(const std::string& strPath, bool& bExists)
{
    // Shared for reading only: while it is open no one else can delete or
    // rename it; its own handle renames it (MoveOver), hence DELETE.
    const HANDLE handle = CreateFileW(Wide(strPath).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        bExists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return nullptr;
    }
    bExists = false;
    FilePtr file = StdioFrom(handle, _O_WRONLY, "wb");
    if (!file)
        DeleteFileW(Wide(strPath).c_str());
    return file;
}

// Windows has no POSIX owners or permission bits to keep.
bool CReplaceCalls::SetOwner(std::FILE*, const ReplacedFile&)
{
    return true;
}

bool CReplaceCalls::SetMode(std::FILE*, const ReplacedFile&)
{
    return true;
}

bool CReplaceCalls::Sync(std::FILE* pFile)
{
    const auto handle = HANDLE(_get_osfhandle(_fileno(pFile)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
}

bool CReplaceCalls::MoveOver(std::FILE* pFile, const std::string&, const std::string& strTo)
{
    // Renamed through its own handle: by name (MoveFileExW) it would have to
    // be closed first, and for that moment any other save could delete it.
    const auto handle = HANDLE(_get_osfhandle(_fileno(pFile)));
    const std::wstring to = Wide(strTo);
    if (handle == INVALID_HANDLE_VALUE || to.empty())
        return false;
    const std::size_t nNameBytes = to.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nNameBytes);
    auto* pInfo = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    pInfo->ReplaceIfExists = TRUE;
    pInfo->RootDirectory = nullptr;
    pInfo->FileNameLength = DWORD(nNameBytes);
    std::memcpy(pInfo->FileName, to.data(), nNameBytes);
    return SetFileInformationByHandle(handle, FileRenameInfo, pInfo, DWORD(buffer.size()));
}

void RemoveAbandoned(const std::string& strPath)
{
    // Fails while a writer has the file open (see CreateNewFile).
    DeleteFileW(Wide(strPath).c_str());
}

void RemoveFile(const std::string& strPath)
{
    DeleteFileW(Wide(strPath).c_str());
}

OpenResult OpenRegularFile(const char* szPath, FilePtr& file, std::uint64_t& nSize)
{
    file.reset();
    nSize = 0;
    const HANDLE handle = OpenForReading(szPath);
    if (handle == INVALID_HANDLE_VALUE) {
        // A folder cannot be opened as a file; it is there all the same.
        const DWORD attributes = GetFileAttributesW(Wide(szPath, int(std::strlen(szPath))).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                   ? OpenResult::NotRegularFile
                   : OpenResult::NotFound;
    }
    // A pipe, a console or a device such as NUL is not a file to read.
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return OpenResult::NotRegularFile;
    }
    if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
        CloseHandle(handle);
        return OpenResult::NotFound;
    }
    file = StdioFrom(handle, _O_RDONLY, "rb");
    if (!file)
        return OpenResult::NotFound;
    nSize = std::uint64_t(size.QuadPart);
    return OpenResult::Opened;
}

std::string ListPathToUtf8(const std::string& strBytes)
{
    if (IsValidUtf8(strBytes))
        return strBytes;
    return Narrow(Wide(strBytes.data(), int(strBytes.size()), CP_ACP));
}

std::string ListPathFromUtf8(const std::string& strPath)
{
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8 || strPath.empty())
        return strPath;
    const std::wstring wide = Wide(strPath);
    BOOL bUsedDefault = FALSE;
    const int nBytes = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                           int(wide.size()), nullptr, 0, nullptr, &bUsedDefault);
    if (nBytes <= 0 || bUsedDefault)
        return strPath;
    std::string ansi(std::size_t(nBytes), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), ansi.data(),
                        nBytes, nullptr, &bUsedDefault);
    // Bytes that read as UTF-8 would come back as other characters.
    if (bUsedDefault || IsValidUtf8(ansi) || Wide(ansi.data(), nBytes, codePage) != wide)
        return strPath;
    return ansi;
}

bool IsTerminal(std::FILE* pFile)
{
    const int fd = _fileno(pFile);
    return fd >= 0 && _isatty(fd) != 0;
}

void CatchFileSizeLimitSignal()
{
}
