// SPDX-License-Identifier: MIT
// An image is never written over a file Generate reads: the list it came
// from, the viewer, or one of its photos, whatever name leads to that file.

#include "model/ImageClash.h"

#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "model/PhotoList.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ImageClashTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", m_folder.Path("program/").c_str());
        std::filesystem::create_directories(m_folder.Path("program"));
        WriteBytes(m_folder.Path("program/KD.BIN"), Bytes(64, 1));
        WriteBytes(m_folder.Path("album.pl"), Bytes(4, 0));
        WriteBytes(m_folder.Path("a.png"), Bytes(8, 2));
        WriteBytes(m_folder.Path("b.png"), Bytes(8, 3));
        WriteBytes(m_folder.Path("other.gba"), Bytes(8, 4));
        m_list.Insert(m_folder.Path("a.png"), nullptr);
        m_list.Insert(m_folder.Path("b.png"), nullptr);
    }
    void TearDown() override { g_szAppDir[0] = '\0'; }

    TempFolder m_folder;
    CPhotoList m_list;
};

TEST_F(ImageClashTest, TheFilesGenerateReadsAreRefusedUnderAnyName)
{
    namespace fs = std::filesystem;
    fs::create_hard_link(m_folder.Path("b.png"), m_folder.Path("b-hard.gba"));
    fs::create_directories(m_folder.Path("sub"));
#ifndef _WIN32
    // Windows lets only some users make symbolic links.
    fs::create_symlink(m_folder.Path("album.pl"), m_folder.Path("album-link.gba"));
    fs::create_symlink(m_folder.Path("program/KD.BIN"), m_folder.Path("viewer.gba"));
#endif
    const struct {
        const char* szImage;
        ImageClash clash;
        const char* szFile; // the file named in the report
    } cases[] = {
        {"album.pl", ImageClash::List, "album.pl"},
#ifndef _WIN32
        {"album-link.gba", ImageClash::List, "album.pl"},
        {"viewer.gba", ImageClash::Viewer, "program/KD.BIN"},
#endif
        {"sub/../album.pl", ImageClash::List, "album.pl"},
        {"program/KD.BIN", ImageClash::Viewer, "program/KD.BIN"},
        {"a.png", ImageClash::Photo, "a.png"},
        {"b-hard.gba", ImageClash::Photo, "b.png"},
        {"other.gba", ImageClash::None, ""},
        {"new.gba", ImageClash::None, ""},
    };
    for (const auto& c : cases) {
        const ImageClashReport report =
            FindImageClash(m_folder.Path(c.szImage), m_list, {m_folder.Path("album.pl")});
        EXPECT_EQ(report.clash, c.clash) << c.szImage;
        if (*c.szFile == '\0') {
            EXPECT_EQ(report.strFile, "") << c.szImage;
            continue;
        }
        // The file as Generate reads it, in the system's own spelling.
        std::error_code error;
        EXPECT_TRUE(std::filesystem::equivalent(report.strFile, m_folder.Path(c.szFile), error))
            << c.szImage << ": " << report.strFile;
        EXPECT_EQ(report.strFile.find(".."), std::string::npos) << c.szImage;
    }
}

} // namespace
