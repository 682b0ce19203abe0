#pragma once

// Stand-ins for a hostile system, without mounts or a second account: a full
// disk, a user who may not write, a FIFO where a file is expected.

#include <cstddef>
#include <functional>
#include <string>

#include <sys/resource.h>

// While it lives, writes fail once a file would pass nBytes, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t nBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int);
};

// Runs f as a user without root's rights to bypass file permissions: directly
// when the test does not run as root, otherwise in a forked child that has
// become user and group 65534 (the folders it works in must let it in).
// Returns what f returned.
bool RunWithoutRoot(const std::function<bool()>& f);

// The number of entries in the folder: after a failed write, a count that
// has not grown shows that nothing was left beside the target.
std::ptrdiff_t FilesIn(const std::string& strFolder);

// Runs f, which is expected to return without waiting on the FIFO at
// strFifo. If it has not returned after ten seconds, the FIFO is opened and
// closed once so that an open() blocked on it returns, and the result is
// false.
bool ReturnsWithoutBlocking(const std::string& strFifo, const std::function<void()>& f);
