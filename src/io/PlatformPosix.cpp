// SPDX-License-Identifier: MIT
#include "io/Platform.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string ResolveLinks(std::string strPath)
{
    // Past 40 links (a loop) the path stays as it is and the checks that
    // follow refuse it.
    for (int nLinks = 0; nLinks < 40; ++nLinks) {
        struct stat info {};
        if (lstat(strPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return strPath;
        std::string target(std::size_t(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        const ssize_t n = readlink(strPath.c_str(), target.data(), target.size());
        if (n <= 0 || std::size_t(n) >= target.size())
            return strPath;
        target.resize(std::size_t(n));
        if (target.front() != '/') {
            const std::size_t slash = strPath.rfind('/');
            if (slash != std::string::npos)
                target.insert(0, strPath, 0, slash + 1);
        }
        strPath = std::move(target);
    }
    return strPath;
}

bool InspectReplaceable(const std::string& strPath, ReplacedFile& existing)
{
    struct stat info {};
    existing = ReplacedFile{};
    if (stat(strPath.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISREG(info.st_mode) || access(strPath.c_str(), W_OK) != 0)
        return false;
    existing.bExists = true;
    existing.nMode = info.st_mode & 07777;
    existing.nOwner = info.st_uid;
    existing.nGroup = info.st_gid;
    return true;
}

FilePtr CreateNewFile(const std::string& strPath, bool& bExists)
{
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bExists = fd < 0 && errno == EEXIST;
    if (fd < 0)
        return nullptr;
    // The lock belongs to this open file and goes with it, however the
    // process ends. Taken already, it is RemoveAbandoned's, which saw the new
    // file before it was locked and removes it: the name counts as taken. A
    // file system without locks leaves the file unheld, and RemoveAbandoned,
    // whose own lock fails there too, never removes it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        bExists = true;
        return nullptr;
    }
    FilePtr file(fdopen(fd, "wb"));
    if (!file) {
        close(fd);
        unlink(strPath.c_str());
    }
    return file;
}

bool CReplaceCalls::SetOwner(std::FILE* pFile, const ReplacedFile& existing)
{
    return geteuid() != 0 ||
           fchown(fileno(pFile), uid_t(existing.nOwner), gid_t(existing.nGroup)) == 0;
}

bool CReplaceCalls::SetMode(std::FILE* pFile, const ReplacedFile& existing)
{
    return fchmod(fileno(pFile), mode_t(existing.nMode)) == 0;
}

bool CReplaceCalls::Sync(std::FILE* pFile)
{
    return fsync(fileno(pFile)) == 0;
}

bool CReplaceCalls::MoveOver(std::FILE*, const std::string& strFrom, const std::string& strTo)
{
    return std::rename(strFrom.c_str(), strTo.c_str()) == 0;
}

void RemoveAbandoned(const std::string& strPath)
{
    const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    // Held by no one, and still the file of that name (not one made since
    // under the same name), it is no one's.
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(strPath.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        unlink(strPath.c_str());
    close(fd);
}

void RemoveFile(const std::string& strPath)
{
    unlink(strPath.c_str());
}

OpenResult OpenRegularFile(const char* szPath, FilePtr& file, std::uint64_t& nSize)
{
    file.reset();
    nSize = 0;
    // Without blocking, so that a FIFO cannot wait for a writer, and without
    // making a terminal ours; reads of a regular file never block anyway.
    const int fd = open(szPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (fd < 0) {
        // A socket cannot be opened at all; it is there all the same.
        return stat(szPath, &info) == 0 && !S_ISREG(info.st_mode) ? OpenResult::NotRegularFile
                                                                  : OpenResult::NotFound;
    }
    const bool bExamined = fstat(fd, &info) == 0;
    if (!bExamined || !S_ISREG(info.st_mode)) {
        close(fd);
        return bExamined ? OpenResult::NotRegularFile : OpenResult::NotFound;
    }
    file.reset(fdopen(fd, "rb"));
    if (!file) {
        close(fd);
        return OpenResult::NotFound;
    }
    nSize = std::uint64_t(info.st_size);
    return OpenResult::Opened;
}

std::string ListPathToUtf8(const std::string& strBytes)
{
    return strBytes;
}

std::string ListPathFromUtf8(const std::string& strPath)
{
    return strPath;
}

bool IsTerminal(std::FILE* pFile)
{
    return isatty(fileno(pFile)) == 1;
}

namespace {

// Doing nothing is the point: the write that raised it fails with EFBIG. A
// handler, unlike SIG_IGN, goes back to the default at exec.
extern "C" void OnFileSizeLimit(int) {}

} // namespace

void CatchFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, OnFileSizeLimit);
}
