// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for a hostile system, without mounts or a second account: a full
// disk, a user who may not write, a FIFO where a file is expected. Windows has
// no file size limit, FIFOs or POSIX owners: the tests that need them skip
// there (KALIDOR_POSIX_ONLY), saying which.

#include <cstddef>
#include <functional>
#include <string>

#ifdef _WIN32
#define KALIDOR_POSIX_ONLY(what) GTEST_SKIP() << "Windows has no " what
// A test that sets a limit skips first on Windows: reaching one is a fault.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(std::size_t);
};
#else
#include <sys/resource.h>
#define KALIDOR_POSIX_ONLY(what) static_cast<void>(0)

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
#endif

// Runs f as a user without root's rights to bypass file permissions: directly
// when the test does not run as root (or on Windows, whose read-only attribute
// binds every user), otherwise in a forked child that has become user and
// group 65534 (the folders it works in must let it in).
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
