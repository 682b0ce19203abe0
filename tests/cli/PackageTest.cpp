// SPDX-License-Identifier: MIT
// The Debian package as a user gets it: cpack makes it from this build, the
// copy unpacked from it builds and checks an image with its own viewer, found
// in its share/kalidor, and lintian finds no error in it.

#include "KalidorProcess.h"
#include "TestFiles.h"
#include "model/PhotoList.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <filesystem>

namespace {

// Builds the package anew for each test and hands its path on in m_strDeb. SetUp runs cpack into a
// temporary folder, and a missing tool skips the test while a failed build fails it, in both cases
// before the body runs. One test unpacks the package and puts the program inside it through a full
// round: a photo list, an image made from it, and a check of that image. The other gives the
// package file to lintian. What they write goes under m_folder, so nothing is installed on the
// machine.
class Package : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* szTool : {"dpkg-deb", "dpkg-shlibdeps"}) {
            if (QStandardPaths::findExecutable(QLatin1String(szTool)).isEmpty())
                GTEST_SKIP() << szTool << " is missing (scripts/setup.sh --all installs it)";
        }
        const ProcessResult run =
            RunProcess(QStringLiteral(KALIDOR_CPACK),
                       {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                        QStringLiteral(KALIDOR_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                        QString::fromStdString(m_folder.Path("deb"))},
                       m_folder.Dir());
        ASSERT_EQ(run.nExit, 0) << run.strOut.toStdString() << run.strErr.toStdString();
        // The name is joined to "deb/" as adjacent string literals, so KALIDOR_DEB_NAME has to be
        // a quoted literal.
        m_strDeb = m_folder.Path("deb/" KALIDOR_DEB_NAME);
        ASSERT_TRUE(std::filesystem::is_regular_file(m_strDeb)) << run.strOut.toStdString();
    }

    TempFolder m_folder;
    std::string m_strDeb;
};

TEST_F(Package, TheUnpackedCopyGeneratesAndChecksWithItsOwnViewer)
{
    const std::string strRoot = m_folder.Path("root");
    // "-x" only extracts the files: the package is not registered, its scripts do not run, and no
    // root rights are needed.
    const ProcessResult unpack = RunProcess(QStringLiteral("dpkg-deb"),
                                            {QStringLiteral("-x"), QString::fromStdString(m_strDeb),
                                             QString::fromStdString(strRoot)},
                                            m_folder.Dir());
    ASSERT_EQ(unpack.nExit, 0) << unpack.strErr.toStdString();
    for (const char* szFile : {"/usr/bin/kalidor", "/usr/share/kalidor/KD.BIN",
                               "/usr/share/applications/kalidor.desktop", "/usr/share/pixmaps/kalidor.xpm",
                               "/usr/share/man/man1/kalidor.1.gz", "/usr/share/doc/kalidor/copyright",
                               "/usr/share/doc/kalidor/changelog.gz"})
        EXPECT_TRUE(std::filesystem::is_regular_file(strRoot + szFile)) << szFile;
    // With no viewer beside the program, the generation below can succeed only by finding one
    // elsewhere; the comparison of bytes then shows that it equals the packaged one.
    EXPECT_FALSE(std::filesystem::exists(strRoot + "/usr/bin/KD.BIN"));
    const std::string strDesktop = [&] {
        const Bytes bytes = ReadBytes(strRoot + "/usr/share/applications/kalidor.desktop");
        return std::string(bytes.begin(), bytes.end());
    }();
    // The newlines on both sides make this match the whole line, so a longer command or further
    // arguments would fail. "%f" is the desktop entry's field for a single file.
    EXPECT_NE(strDesktop.find("\nExec=kalidor %f\n"), std::string::npos) << strDesktop;

    const std::string strPhoto = m_folder.Path("a.png");
    WritePicture(strPhoto, 320, 200, [](int x, int y) { return QColor(x % 256, y, 40); });
    CPhotoList list;
    list.Add(strPhoto);
    list.SaveAs(m_folder.Path("album.pl"));

    const QString strProgram = QString::fromStdString(strRoot + "/usr/bin/kalidor");
    const QString strImage = QString::fromStdString(m_folder.Path("album.gba"));
    const ProcessResult generate = RunProcess(
        strProgram, {QStringLiteral("-g"), QString::fromStdString(m_folder.Path("album.pl")),
                     QStringLiteral("-o"), strImage},
        m_folder.Path("config/"));
    ASSERT_EQ(generate.nExit, 0) << generate.strErr.toStdString();
    const Bytes viewer = ReadBytes(strRoot + "/usr/share/kalidor/KD.BIN");
    const Bytes image = ReadBytes(strImage.toStdString());
    // Fatal because the comparison below reads viewer.size() bytes from the image without knowing
    // where the image ends. Strictly greater, as the photo has to follow the viewer.
    ASSERT_GT(image.size(), viewer.size());
    EXPECT_TRUE(std::equal(viewer.begin(), viewer.end(), image.begin()));

    const ProcessResult info = RunProcess(strProgram, {QStringLiteral("--info"), strImage}, m_folder.Path("config/"));
    EXPECT_EQ(info.nExit, 0) << info.strOut.toStdString();
    // The byte count reported must be the file's real size, and the singular "photo" is part of
    // the expected text.
    EXPECT_TRUE(
        info.strOut.contains(QStringLiteral("\nIntact: 1 photo, %1 bytes.\n").arg(image.size())))
        << info.strOut.toStdString();
}

TEST_F(Package, LintianFindsNoError)
{
    // Asked for here and not in SetUp, so that a machine without lintian still runs the other
    // test.
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        GTEST_SKIP() << "lintian is missing (scripts/setup.sh --all installs it)";
    // Warnings do not change the exit code with this option. The loop below looks for the "E:"
    // lines themselves, so an error shows up by its own text.
    const ProcessResult run = RunProcess(
        QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), QString::fromStdString(m_strDeb)},
        m_folder.Dir());
    EXPECT_EQ(run.nExit, 0) << run.strOut.toStdString() << run.strErr.toStdString();
    for (const QString& strLine : run.strOut.split(QLatin1Char('\n')))
        EXPECT_FALSE(strLine.startsWith(QLatin1String("E:"))) << strLine.toStdString();
}

} // namespace
