// SPDX-License-Identifier: MIT
// A target whose name has the most bytes a folder holds is written, its new
// file's name cut to fit at the start of a character; a cut name still
// carries the target's first bytes.

#include "HostileFiles.h"
#include "TestFiles.h"
#include "io/AtomicFile.h"
#include "io/Utf8Path.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Repeated(const std::string& strPart, std::size_t nTimes)
{
    std::string strText;
    for (std::size_t i = 0; i < nTimes; ++i)
        strText += strPart;
    return strText;
}

// The file's bytes, its UTF-8 name read as UTF-8 on every system.
Bytes ReadUtf8Named(const std::string& strPath)
{
    std::ifstream in(PathFromUtf8(strPath), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LongNames, ATargetOfUpTo255BytesIsWritten)
{
    const struct
    {
        const char* szName;
        std::string strTarget;
    } cases[] = {
        {"245 bytes, room for the suffix", std::string(245, 'a')},
        {"246 bytes", std::string(246, 'b')},
        {"255 bytes", std::string(255, 'c')},
        {"255 bytes of two-byte characters and one", Repeated("\xC3\xA9", 127) + "d"},
        {"255 bytes of three-byte characters", Repeated("\xE2\x82\xAC", 85)},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string strTarget = folder.Path(c.strTarget);
        for (const char* szBytes : {"first", "second"}) {
            CAtomicFile file;
            ASSERT_TRUE(file.Open(strTarget)) << c.szName;
            ASSERT_TRUE(file.Write(szBytes, std::strlen(szBytes))) << c.szName;
            for (const auto& entry : std::filesystem::directory_iterator(folder.Dir())) {
                const std::string strName = Utf8FromPath(entry.path().filename());
                if (strName == c.strTarget)
                    continue;
                EXPECT_LE(strName.size(), 255u) << c.szName;
                EXPECT_EQ(QString::fromUtf8(strName).toUtf8().toStdString(), strName)
                    << c.szName << ": a character cut in two";
                EXPECT_EQ(strName.substr(0, 100), c.strTarget.substr(0, 100)) << c.szName;
            }
            EXPECT_TRUE(file.Commit()) << c.szName;
            EXPECT_EQ(ReadUtf8Named(strTarget), BytesOf(szBytes)) << c.szName;
            EXPECT_EQ(FilesIn(folder.Dir()), 1) << c.szName;
        }
    }
}

} // namespace
