// SPDX-License-Identifier: MIT
// A new file that a killed writer left beside its target goes at the next
// save into that folder; one that a writer still holds stays, and so does
// every file whose name is only like a new file's.

#include "HostileFiles.h"
#include "TestFiles.h"
#include "io/AtomicFile.h"
#include "io/Utf8Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Directory iteration has no set order, so the names are sorted; the tests compare the result with
// a literal list written in the same order, such as album.pl before image.gba.
std::vector<std::string> NamesIn(const std::string& strFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(strFolder))
        names.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// The whole save in one call: besides writing the four bytes of "list", it is what sets off the
// removal of abandoned files in the target's folder, so the tests call it wherever they need a
// "next save".
bool Save(const std::string& strPath)
{
    return WriteFileAtomically(strPath, "list", 4);
}

TEST(AbandonedFiles, OnlyUnheldFilesNamedAsNewFilesAreRemoved)
{
    TempFolder folder;
    // The suffix of a new file takes 10 bytes, ".~" and eight digits, so 245 bytes in front of it
    // make a name of 255.
    const std::string strLong(245, 'n');
    // A name counts as a new file's when at least one character comes before ".~" and exactly
    // eight lowercase hex digits end it. Each name that must stay, except the target itself,
    // breaks that pattern in one way: seven or nine digits, capitals, a "g", no full stop, a "-"
    // for the "~", nothing in front, or something after.
    const struct
    {
        std::string strName;
        bool bRemoved;
    } cases[] = {
        {"album.pl.~0123abcd", true},
        {"image.gba.~ffffffff", true},
        {"x.~00000000", true},
        {strLong + ".~89abcdef", true}, // the new file of a name cut short
        {"album.pl.~0123abc", false},
        {"album.pl.~0123abcde", false},
        {"other.pl.~0123ABCD", false}, // on Windows album.pl.~0123abcd by another name
        {"album.pl.~0123abcg", false},
        {"album.pl~0123abcd", false},
        {"album.pl.-0123abcd", false},
        {".~0123abcd", false},
        {"album.pl.~0123abcd.bak", false},
        {"album.pl.~1~", false},
        {"album.pl", false},
    };
    for (const auto& c : cases)
        WriteBytes(folder.Path(c.strName), BytesOf("bytes"));
    // The name fits the pattern, so being a folder is all that keeps it.
    fs::create_directory(folder.Path("folder.~0123abcd"));
    fs::create_directory(folder.Path("sub"));
    // This name fits the pattern too, but it lies one level down, where a save into the parent
    // must not look.
    WriteBytes(folder.Path("sub/inner.pl.~0123abcd"), BytesOf("bytes"));

    ASSERT_TRUE(Save(folder.Path("album.pl")));
    // The target album.pl is itself one of the cases; it was there before the save and is expected
    // to exist after it.
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(folder.Path(c.strName)), !c.bRemoved) << c.strName;
    EXPECT_TRUE(fs::is_directory(folder.Path("folder.~0123abcd")));
    EXPECT_TRUE(fs::exists(folder.Path("sub/inner.pl.~0123abcd"))) << "another folder's";
    EXPECT_EQ(ReadBytes(folder.Path("album.pl")), BytesOf("list"));
}

TEST(AbandonedFiles, ALinkNamedAsANewFileIsNotFollowed)
{
    KALIDOR_POSIX_ONLY("symbolic links that every user may make");
    TempFolder folder;
    WriteBytes(folder.Path("photo.png"), BytesOf("photo"));
    // The link's target is relative, so it is resolved from the link's own folder and leads to the
    // photo there.
    fs::create_symlink("photo.png", folder.Path("album.pl.~0123abcd"));
    ASSERT_TRUE(Save(folder.Path("album.pl")));
    // The link itself is tested here, not what it points to, so a link replaced by a plain file
    // would fail.
    EXPECT_TRUE(fs::is_symlink(folder.Path("album.pl.~0123abcd")));
    EXPECT_EQ(ReadBytes(folder.Path("photo.png")), BytesOf("photo"));
}

TEST(AbandonedFiles, AWritersOwnNewFileStaysWhileItWrites)
{
    TempFolder folder;
    CAtomicFile image;
    // From here until Commit the new file beside image.gba is held by this object, in the same
    // process as the saves below.
    ASSERT_TRUE(image.Open(folder.Path("image.gba")));
    ASSERT_TRUE(image.Write("image", 5));
    ASSERT_TRUE(Save(folder.Path("album.pl")));
    // The harder case: another writer finishes saving the very target that the open file is meant
    // for, and still must not take its new file away.
    ASSERT_TRUE(Save(folder.Path("image.gba")));
    EXPECT_EQ(FilesIn(folder.Dir()), 3) << "the list, the image and the image's new file";
    // Commit moves over the image.gba that Save has just written, so "image" replaces "list" and
    // the new file's name is gone from the folder.
    EXPECT_TRUE(image.Commit());
    EXPECT_EQ(ReadBytes(folder.Path("image.gba")), BytesOf("image"));
    EXPECT_EQ(NamesIn(folder.Dir()), (std::vector<std::string>{"album.pl", "image.gba"}));
}

#ifndef _WIN32
// A child process that opens the image's new file, writes to it and waits to
// be killed; its pipe tells when it has written.
class CWriterProcess
{
public:
    // Returns when the child has reported or its end of the pipe has closed. If pipe or fork
    // fails, m_bWriting stays false, and the test stops at its check of Writing().
    explicit CWriterProcess(const std::string& strTarget)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            // Signal settings are inherited through fork. Were SIGTERM ignored in the parent, the
            // child would ignore it too, and Kill would wait for it forever.
            std::signal(SIGTERM, SIG_DFL);
            CAtomicFile file;
            const std::string strBytes(100000, 'w');
            // Becomes 1 or 0, so a child whose Open or Write failed still answers, and the parent
            // need not guess from silence.
            const char ready = file.Open(strTarget) && file.Write(strBytes.data(), strBytes.size());
            if (write(fds[1], &ready, 1) != 1)
                _exit(1);
            // pause returns after a handled signal, hence the loop. The child never leaves this
            // scope, so the destructor of file cannot run and tidy up before the kill.
            for (;;)
                pause();
        }
        // With the parent's copy of the write end closed, read gives 0 if the child dies without
        // answering; otherwise it would block.
        close(fds[1]);
        char ready = 0;
        m_bWriting = m_pid > 0 && read(fds[0], &ready, 1) == 1 && ready;
        close(fds[0]);
    }
    // Ends the child even when an assertion leaves the test early; after an earlier Kill it does
    // nothing.
    ~CWriterProcess() { Kill(SIGKILL); }
    // Two copies would signal and wait for the same process.
    CWriterProcess(const CWriterProcess&) = delete;
    CWriterProcess& operator=(const CWriterProcess&) = delete;

    bool Writing() const { return m_bWriting; }
    // True when the signal ended the process.
    bool Kill(int nSignal)
    {
        // Must come before kill(), for which -1 means every process it may signal and 0 the
        // caller's own group.
        if (m_pid <= 0)
            return false;
        kill(m_pid, nSignal);
        int status = 0;
        // Waiting also reaps the child, so by the time Kill returns the system has closed its
        // files and let go of whatever held them.
        const bool bKilled = waitpid(m_pid, &status, 0) == m_pid && WIFSIGNALED(status) &&
                             WTERMSIG(status) == nSignal;
        m_pid = -1;
        return bKilled;
    }

private:
    pid_t m_pid = -1;
    bool m_bWriting = false;
};
#endif

class KilledWriter : public testing::TestWithParam<int>
{
};

TEST_P(KilledWriter, ItsNewFileStaysWhileItLivesAndGoesAtTheNextSave)
{
#ifdef _WIN32
    KALIDOR_POSIX_ONLY("fork() and signals to kill a writer with");
#else
    TempFolder folder;
    CWriterProcess writer(folder.Path("image.gba"));
    ASSERT_TRUE(writer.Writing());
    ASSERT_TRUE(Save(folder.Path("album.pl")));
    EXPECT_EQ(FilesIn(folder.Dir()), 2) << "the list and the live writer's new file";

    ASSERT_TRUE(writer.Kill(GetParam()));
    // The kill alone removes nothing, so the file's absence after the next save is that save's
    // doing.
    EXPECT_EQ(FilesIn(folder.Dir()), 2) << "the killed writer's new file";
    ASSERT_TRUE(Save(folder.Path("album.pl")));
    EXPECT_EQ(NamesIn(folder.Dir()), std::vector<std::string>{"album.pl"});
#endif
}

// The signals are given as numbers because this also compiles on Windows, which has no SIGKILL.
INSTANTIATE_TEST_SUITE_P(Signals, KilledWriter, testing::Values(9, 15),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 9 ? std::string("SIGKILL") : std::string("SIGTERM");
                         });

} // namespace
