/*
 * Bytes go to a new file beside the target, and a rename puts it in the target's place only after
 * they have been flushed and synced, so the path names either the old content or the whole new
 * one. Open must succeed before Write, and Commit ends the sequence. A failed Write is remembered
 * and makes Commit fail too. Without a successful Commit, Discard removes the new file, at the
 * latest from the destructor.
 */
#include "io/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path finally names: links are followed one by one, a relative
// link read against the folder of the link itself. A dangling link gives the
// file it would create. Past 40 links (a loop) the path stays as it is and
// the checks that follow refuse it.
std::string FollowLinks(std::string strPath)
{
    for (int nLinks = 0; nLinks < 40; ++nLinks) {
        struct stat info {};
        if (lstat(strPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return strPath;
        // The extra byte exposes truncation: a result that fills the buffer means the link grew
        // since lstat. A link reported with size 0 gets 257 bytes.
        std::string target(std::size_t(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        const ssize_t n = readlink(strPath.c_str(), target.data(), target.size());
        if (n <= 0 || std::size_t(n) >= target.size())
            return strPath;
        target.resize(std::size_t(n));
        if (target.front() != '/') {
            const std::size_t slash = strPath.rfind('/');
            // With /a/b linking to c, the result is /a/c.
            if (slash != std::string::npos)
                target.insert(0, strPath, 0, slash + 1);
        }
        strPath = std::move(target);
    }
    return strPath;
}

std::string TemporaryNameBeside(const std::string& strPath)
{
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".~%08x", unsigned(random()));
    return strPath + suffix;
}

} // namespace

CAtomicFile::~CAtomicFile()
{
    Discard();
}

bool CAtomicFile::Open(const std::string& strPath)
{
    Discard();
    // A rename onto a link would replace the link itself, so the file behind it becomes the
    // target.
    m_strTarget = FollowLinks(strPath);
    struct stat info {};
    m_bReplaces = stat(m_strTarget.c_str(), &info) == 0;
    if (m_bReplaces) {
        if (!S_ISREG(info.st_mode) || access(m_strTarget.c_str(), W_OK) != 0)
            return false;
        m_mode = info.st_mode & 07777;
        m_uid = info.st_uid;
        m_gid = info.st_gid;
    }
    else if (errno != ENOENT) {
        return false;
    }

    for (int attempt = 0; attempt < 8 && !m_file; ++attempt) {
        m_strTemporary = TemporaryNameBeside(m_strTarget);
        // O_EXCL refuses a name already in use; only that failure is retried, with up to 8 names.
        const int fd = open(m_strTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_file.reset(fdopen(fd, "wb"));
            if (!m_file) {
                close(fd);
                unlink(m_strTemporary.c_str());
            }
        }
        else if (errno != EEXIST) {
            break;
        }
    }
    if (!m_file) {
        m_strTemporary.clear();
        return false;
    }
    m_bOk = true;
    return true;
}

bool CAtomicFile::Write(const void* pData, std::size_t nBytes)
{
    if (m_bOk && nBytes > 0)
        m_bOk = m_file && std::fwrite(pData, 1, nBytes, m_file.get()) == nBytes;
    return m_bOk;
}

bool CAtomicFile::Commit()
{
    if (!m_file)
        return false;
    const int fd = fileno(m_file.get());
    // fflush must come first, since fsync does not see bytes still in the stdio buffer.
    bool bOk = m_bOk && std::fflush(m_file.get()) == 0 && fsync(fd) == 0;
    if (bOk && m_bReplaces) {
        // The owner first: a change of owner clears the set-user-ID bits.
        if (geteuid() == 0)
            bOk = fchown(fd, m_uid, m_gid) == 0;
        bOk = bOk && fchmod(fd, m_mode) == 0;
    }
    // fclose stands first so that it runs even after an earlier failure, and release prevents a
    // second close.
    bOk = std::fclose(m_file.release()) == 0 && bOk;
    bOk = bOk && std::rename(m_strTemporary.c_str(), m_strTarget.c_str()) == 0;
    if (!bOk) {
        Discard();
        return false;
    }
    // The temporary name no longer exists, so a later Discard must not unlink it.
    m_strTemporary.clear();
    m_bOk = false;
    return true;
}

void CAtomicFile::Discard()
{
    m_file.reset();
    if (!m_strTemporary.empty())
        unlink(m_strTemporary.c_str());
    m_strTemporary.clear();
    m_bOk = false;
}

bool WriteFileAtomically(const std::string& strPath, const void* pData, std::size_t nBytes)
{
    CAtomicFile file;
    return file.Open(strPath) && file.Write(pData, nBytes) && file.Commit();
}
