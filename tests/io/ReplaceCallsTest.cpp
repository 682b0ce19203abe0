// SPDX-License-Identifier: MIT
// The replacement reports success only when every system call it makes has
// succeeded, makes none after one fails, and makes them in the order that
// keeps the bytes, the mode and the owner: the owner before the mode, both
// before the sync, the sync before the move.

#include "HostileFiles.h"
#include "TestFiles.h"
#include "io/AtomicFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The system's calls, each recorded by name; the one named failing fails
// without being made.
class CRecordedCalls : public CReplaceCalls
{
public:
    explicit CRecordedCalls(std::string strFailing = {}) : m_strFailing(std::move(strFailing)) {}

    bool Write(std::FILE* pFile, const void* pData, std::size_t nBytes) override
    {
        return Made("write") && CReplaceCalls::Write(pFile, pData, nBytes);
    }
    bool Flush(std::FILE* pFile) override { return Made("flush") && CReplaceCalls::Flush(pFile); }
    bool SetOwner(std::FILE* pFile, const ReplacedFile& existing) override
    {
        return Made("owner") && CReplaceCalls::SetOwner(pFile, existing);
    }
    bool SetMode(std::FILE* pFile, const ReplacedFile& existing) override
    {
        return Made("mode") && CReplaceCalls::SetMode(pFile, existing);
    }
    bool Sync(std::FILE* pFile) override { return Made("sync") && CReplaceCalls::Sync(pFile); }
    bool MoveOver(std::FILE* pFile, const std::string& strFrom, const std::string& strTo) override
    {
        return Made("move") && CReplaceCalls::MoveOver(pFile, strFrom, strTo);
    }

    std::vector<std::string> made;

private:
    bool Made(const char* szCall)
    {
        made.emplace_back(szCall);
        return m_strFailing != szCall;
    }

    std::string m_strFailing;
};

// The bytes written through calls, in two writes as the image writer makes
// them; what Commit said.
bool Replace(CReplaceCalls& calls, const std::string& strPath)
{
    CAtomicFile file(calls);
    return file.Open(strPath) && file.Write("new ", 4) && file.Write("bytes", 5) && file.Commit();
}

struct FailingCall
{
    const char* szCall;
    bool bTargetExists;
};

void PrintTo(const FailingCall& c, std::ostream* pOut)
{
    *pOut << c.szCall << (c.bTargetExists ? " over a file" : " to a new file");
}

class ReplaceCallFails : public testing::TestWithParam<FailingCall>
{
protected:
    TempFolder m_folder;
};

TEST_P(ReplaceCallFails, NothingIsReplacedOrLeftAndNoCallFollows)
{
    const FailingCall& c = GetParam();
    const std::string strTarget = m_folder.Path("target.gba");
    if (c.bTargetExists)
        WriteBytes(strTarget, BytesOf("old"));
    CRecordedCalls calls(c.szCall);
    EXPECT_FALSE(Replace(calls, strTarget)) << "a failed " << c.szCall << " reported as written";
    if (c.bTargetExists) {
        EXPECT_EQ(ReadBytes(strTarget), BytesOf("old"));
    }
    EXPECT_EQ(FilesIn(m_folder.Dir()), c.bTargetExists ? 1 : 0) << "nothing left beside the target";
    ASSERT_FALSE(calls.made.empty());
    EXPECT_EQ(calls.made.back(), c.szCall) << "a call made after the one that failed";
}

INSTANTIATE_TEST_SUITE_P(Calls, ReplaceCallFails,
                         testing::Values(FailingCall{"write", true}, FailingCall{"flush", true},
                                         FailingCall{"owner", true}, FailingCall{"mode", true},
                                         FailingCall{"sync", true}, FailingCall{"move", true},
                                         FailingCall{"flush", false}, FailingCall{"sync", false},
                                         FailingCall{"move", false}),
                         [](const testing::TestParamInfo<FailingCall>& info) {
                             return std::string(info.param.szCall) +
                                    (info.param.bTargetExists ? "OverAFile" : "ToANewFile");
                         });

TEST(ReplaceCalls, MadeInTheOrderThatKeepsBytesModeAndOwner)
{
    TempFolder folder;
    const struct
    {
        const char* szName;
        bool bTargetExists;
        std::vector<std::string> calls;
    } cases[] = {
        {"a new file", false, {"write", "write", "flush", "sync", "move"}},
        {"over a file", true, {"write", "write", "flush", "owner", "mode", "sync", "move"}},
    };
    for (const auto& c : cases) {
        const std::string strTarget = folder.Path(std::string(c.szName) + ".gba");
        if (c.bTargetExists)
            WriteBytes(strTarget, BytesOf("old"));
        CRecordedCalls calls;
        EXPECT_TRUE(Replace(calls, strTarget)) << c.szName;
        EXPECT_EQ(calls.made, c.calls) << c.szName;
        EXPECT_EQ(ReadBytes(strTarget), BytesOf("new bytes")) << c.szName;
    }
}

// Run as root over a file of another user, with every set-ID bit: a change
// of owner after the mode, or a write after it, clears them.
TEST(ReplaceCalls, KeepsTheSetIdBitsOfAnotherUsersFile)
{
#ifdef _WIN32
    KALIDOR_POSIX_ONLY("POSIX owners and set-ID bits");
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can replace another user's file as that user's";
    TempFolder folder;
    const std::string strTarget = folder.Path("tool");
    WriteBytes(strTarget, BytesOf("old"));
    ASSERT_EQ(chown(strTarget.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(strTarget.c_str(), 06755), 0);
    CReplaceCalls system;
    EXPECT_TRUE(Replace(system, strTarget));
    struct stat info {};
    ASSERT_EQ(stat(strTarget.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 06755u);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(ReadBytes(strTarget), BytesOf("new bytes"));
#endif
}

} // namespace
