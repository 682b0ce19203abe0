// SPDX-License-Identifier: MIT
#pragma once

// What differs between the systems, behind one set of calls: one
// implementation for POSIX systems (PlatformPosix.cpp), one for Windows
// (PlatformWin.cpp), chosen by the build. Paths are UTF-8 throughout the
// program; the Windows side turns them into wide strings at its calls. No
// other file includes a system's own headers.

#include "io/StdioFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// --- files replaced as a whole (CAtomicFile) ---------------------------------

// What the replacement of a file keeps of the file it replaces.
struct ReplacedFile {
    bool bExists = false;
    std::uint32_t nMode = 0;  // POSIX permission bits
    std::uint32_t nOwner = 0; // POSIX user and group, kept when running as root
    std::uint32_t nGroup = 0;
};

// The file strPath finally names: symbolic links followed one by one, a
// relative one read against its own folder; a dangling link gives the file it
// would create.
std::string ResolveLinks(std::string strPath);

// Fills existing from strPath. False when strPath exists and may not be
// replaced (not a regular file, or not writable: access(2) on POSIX, the
// read-only attribute on Windows), or cannot be examined.
bool InspectReplaceable(const std::string& strPath, ReplacedFile& existing);

// strPath created, when nothing is there yet, for writing raw bytes, and held
// while it is open so that RemoveAbandoned in any process leaves it alone (a
// lock on POSIX systems, on Windows a handle that lets no one else delete it).
// Null when it cannot be; bExists tells that something already had the name.
FilePtr CreateNewFile(const std::string& strPath, bool& bExists);

// The system's calls that put a new file's bytes on disk, give it the mode and
// owner of the file it replaces and move it over that file, one call each, in
// the order CAtomicFile makes them. Tests derive from it to make one fail or to
// record the order.
class CReplaceCalls
{
public:
    virtual ~CReplaceCalls() = default;
    // Into the C library's buffer.
    virtual bool Write(std::FILE* pFile, const void* pData, std::size_t nBytes)
    {
        return std::fwrite(pData, 1, nBytes, pFile) == nBytes;
    }
    // The buffer to the system, where a full disk shows.
    virtual bool Flush(std::FILE* pFile) { return std::fflush(pFile) == 0; }
    // The owner and group of existing when running as root (POSIX; nothing on Windows).
    virtual bool SetOwner(std::FILE* pFile, const ReplacedFile& existing);
    // The permission bits of existing (POSIX; nothing on Windows).
    virtual bool SetMode(std::FILE* pFile, const ReplacedFile& existing);
    // The bytes and the file's attributes on disk.
    virtual bool Sync(std::FILE* pFile);
    // strFrom, open as pFile, renamed to strTo in one step, replacing it. The
    // file stays open, and so held, until its name is gone.
    virtual bool MoveOver(std::FILE* pFile, const std::string& strFrom, const std::string& strTo);
};

// Removes strPath when it is a regular file that no writer holds any more (see
// CreateNewFile): one whose writer was killed or crashed, or whose machine
// stopped, before it was moved or removed.
void RemoveAbandoned(const std::string& strPath);

void RemoveFile(const std::string& strPath);

// --- list files --------------------------------------------------------------

// A photo's path as a list file holds it, into the program's UTF-8, and back.
// On POSIX systems the bytes are the path. Windows lists come from programs
// that wrote the ANSI code page: a path reads as UTF-8 when it is valid UTF-8
// and in the ANSI code page otherwise, and is written in the ANSI code page
// when every character fits it and those bytes do not read as UTF-8.
std::string ListPathToUtf8(const std::string& strBytes);
std::string ListPathFromUtf8(const std::string& strPath);

// --- the console -------------------------------------------------------------

// Whether pFile is a terminal (a console on Windows) rather than a file or pipe.
bool IsTerminal(std::FILE* pFile);

// --- the process -------------------------------------------------------------

// A write past the file size limit (RLIMIT_FSIZE) fails, as on a full disk,
// instead of ending the process and the user's unsaved work: called first
// thing at start-up. The signal is caught, not ignored, so that the programs
// Kalidor starts (an emulator) get it as usual. Nothing on Windows, which has
// no such limit.
void CatchFileSizeLimitSignal();
