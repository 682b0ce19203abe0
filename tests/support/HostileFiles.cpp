// SPDX-License-Identifier: MIT
#include "HostileFiles.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <iterator>

#ifdef _WIN32
#include <gtest/gtest.h>

// Makes file operations fail or block on purpose by changing the state of the process: its file
// size limit, its signal handling, or the user of a forked child.
FileSizeLimit::FileSizeLimit(std::size_t)
{
    ADD_FAILURE() << "Windows has no file size limit: the test should have skipped";
}
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(rlim_t nBytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // By default this signal ends the process; ignored, it lets the write fail with an error the
    // tested code can handle.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Lowers the soft limit only, since an ordinary process could not raise the hard one again.
    limit.rlim_cur = nBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_oldHandler);
}

#endif

bool RunWithoutRoot(const std::function<bool()>& f)
{
#ifdef _WIN32
    return f();
#else
    if (geteuid() != 0)
        return f();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const bool bOk =
            setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 && f();
        // Leaves without running the parent's exit handlers or flushing its copied output buffers
        // a second time.
        _exit(bOk ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

bool ReturnsWithoutBlocking(const std::string& strFifo, const std::function<void()>& f)
{
    std::future<void> done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
#ifndef _WIN32
    // Opening for both reading and writing never blocks, and wakes a reader
    // or a writer waiting in open(); a writer then sees a closed pipe.
    std::signal(SIGPIPE, SIG_IGN);
    const int fd = open(strFifo.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
#else
    static_cast<void>(strFifo);
#endif
    // f must have ended before this returns, as it may use the caller's objects.
    done.wait();
    return false;
}

std::ptrdiff_t FilesIn(const std::string& strFolder)
{
    return std::distance(std::filesystem::directory_iterator(strFolder),
                         std::filesystem::directory_iterator());
}
