#include "io/Platform.h"

#include <cerrno>
#include <fcntl.h>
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
    FilePtr file(fdopen(fd, "wb"));
    if (!file) {
        close(fd);
        unlink(strPath.c_str());
    }
    return file;
}

bool FinishReplacement(std::FILE* pFile, const ReplacedFile& existing)
{
    const int fd = fileno(pFile);
    bool bOk = std::fflush(pFile) == 0 && fsync(fd) == 0;
    if (bOk && existing.bExists) {
        // The owner first: a change of owner clears the set-user-ID bits.
        if (geteuid() == 0)
            bOk = fchown(fd, uid_t(existing.nOwner), gid_t(existing.nGroup)) == 0;
        bOk = bOk && fchmod(fd, mode_t(existing.nMode)) == 0;
    }
    return bOk;
}

bool MoveOver(const std::string& strFrom, const std::string& strTo)
{
    return std::rename(strFrom.c_str(), strTo.c_str()) == 0;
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
