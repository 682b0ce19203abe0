// SPDX-License-Identifier: MIT
#pragma once

// A file replaced as a whole. The bytes go to a new file beside the target,
// which is moved over the target only once every byte is on disk; until then,
// and after any failure, the target keeps what it held and nothing new is
// left beside it. New files that a writer killed before the end left in the
// folder (see RemoveAbandoned) are removed when the next one is opened there.
//
// The replacement is what the user would get by editing the file in place:
// a symbolic link is followed and its target replaced, the permission bits
// are kept (and the owner and group when running as root), and a target that
// is not a regular file, or that access(2) (on Windows, the read-only
// attribute) says may not be written, is refused.

#include "io/Platform.h"
#include "io/StdioFile.h"

#include <cstddef>
#include <string>

class CAtomicFile
{
public:
    CAtomicFile() = default;
    // Through calls other than the system's own (tests).
    explicit CAtomicFile(CReplaceCalls& calls) : m_calls(calls) {}
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Checks the target and creates the new file beside it.
    bool Open(const std::string& strPath);
    // False once any write has failed; later writes are dropped.
    bool Write(const void* pData, std::size_t nBytes);
    // Gives the new file the target's owner and mode, flushes it to disk and
    // moves it over the target. False on any failure, the target untouched.
    bool Commit();
    // Removes the new file; the target stays as it was.
    void Discard();

private:
    CReplaceCalls m_systemCalls;
    CReplaceCalls& m_calls = m_systemCalls;
    std::string m_strTarget;
    std::string m_strTemporary;
    FilePtr m_file;
    bool m_bOk = false;
    ReplacedFile m_existing; // the target, whose mode and owner are kept
};

// The whole of pData as the new content of strPath, through CAtomicFile.
bool WriteFileAtomically(const std::string& strPath, const void* pData, std::size_t nBytes);
