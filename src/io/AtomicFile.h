#pragma once

// A file replaced as a whole. The bytes go to a new file beside the target,
// which is moved over the target only once every byte is on disk; until then,
// and after any failure, the target keeps what it held and nothing new is
// left beside it.
//
// The replacement is what the user would get by editing the file in place:
// a symbolic link is followed and its target replaced, the permission bits
// are kept (and the owner and group when running as root), and a target that
// is not a regular file, or that access(2) says may not be written, is
// refused.

#include "io/StdioFile.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

class CAtomicFile
{
public:
    CAtomicFile() = default;
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Checks the target and creates the new file beside it.
    bool Open(const std::string& strPath);
    // False once any write has failed; later writes are dropped.
    bool Write(const void* pData, std::size_t nBytes);
    // Flushes to disk, gives the new file the target's mode (and owner), and
    // moves it over the target. False on any failure, the target untouched.
    bool Commit();
    // Removes the new file; the target stays as it was.
    void Discard();

private:
    std::string m_strTarget;
    std::string m_strTemporary;
    FilePtr m_file;
    bool m_bOk = false;
    bool m_bReplaces = false; // the target exists: its mode and owner are kept
    mode_t m_mode = 0;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// The whole of pData as the new content of strPath, through CAtomicFile.
bool WriteFileAtomically(const std::string& strPath, const void* pData, std::size_t nBytes);
