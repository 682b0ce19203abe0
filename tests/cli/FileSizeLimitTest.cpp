// SPDX-License-Identifier: MIT
// Under a file size limit the program's writes fail as on a full disk, from
// the command line and in the window alike: --generate says the image was not
// written and keeps the earlier one, where SIGXFSZ's default action would have
// ended the program, its new file left behind.

#include "KalidorProcess.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <sys/resource.h>

namespace {

const QString kProgram = QStringLiteral(KALIDOR_EXE);

QString Q(const std::string& strText)
{
    return QString::fromStdString(strText);
}

// Run in the child: the signal's default action, whatever the test runner
// set, and writes limited to 40,000 bytes a file (the viewer alone has 30,276).
void LimitFileSize()
{
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 40000;
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::set<std::string> NamesIn(const std::string& strFolder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(FileSizeLimit, GenerateFailsCleanlyAndKeepsTheEarlierImage)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("config"));
    std::mt19937 random(5);
    WritePicture(folder.Path("noise.png"), 240, 160,
                 [&](int, int) { return QColor::fromRgb(random() & 0xFFFFFF); });
    const Bytes old = BytesOf("an earlier image");
    WriteBytes(folder.Path("out.gba"), old);
    const std::set<std::string> before = NamesIn(folder.Dir());

    const QStringList arguments = {QStringLiteral("-g"), Q(folder.Path("noise.png")),
                                   QStringLiteral("-o"), Q(folder.Path("out.gba"))};
    const ProcessResult run =
        RunProcess(kProgram, arguments, folder.Path("config/"), QStringLiteral("C"), LimitFileSize);
    EXPECT_EQ(run.nExit, 1) << "-1: ended by a signal";
    EXPECT_TRUE(run.strErr.contains(QLatin1String("not written"))) << run.strErr.toStdString();
    EXPECT_EQ(ReadBytes(folder.Path("out.gba")), old);
    EXPECT_EQ(NamesIn(folder.Dir()), before) << "no new file left beside the image";

    // Without the limit the same run writes the image: the limit was the cause.
    EXPECT_EQ(RunProcess(kProgram, arguments, folder.Path("config/")).nExit, 0);
    EXPECT_GT(ReadBytes(folder.Path("out.gba")).size(), 40000u);
}

// A mask of a process's signals from its status in /proc: "SigIgn:" those
// it ignores, "SigCgt:" those it catches.
unsigned long long SignalMask(qint64 nPid, const char* szField)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(nPid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(szField))
            return line.mid(int(std::strlen(szField))).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// Caught rather than ignored: an ignored signal would stay ignored in the
// programs the window starts.
TEST(FileSizeLimit, TheWindowCatchesTheSignalFromItsStart)
{
    if (!std::filesystem::exists("/proc/self/status"))
        GTEST_SKIP() << "no /proc to read a process's signal dispositions from";
    TempFolder folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(folder.Path("config")));
    QProcess window;
    window.setProcessEnvironment(env);
    window.setChildProcessModifier(LimitFileSize);
    window.start(kProgram, {});
    ASSERT_TRUE(window.waitForStarted());
    const unsigned long long nBit = 1ull << (SIGXFSZ - 1);
    QElapsedTimer clock;
    clock.start();
    bool bCaught = false;
    while (!bCaught && window.state() == QProcess::Running && clock.elapsed() < 20000) {
        bCaught = (SignalMask(window.processId(), "SigCgt:") & nBit) != 0;
        QThread::msleep(20);
    }
    const bool bIgnored = (SignalMask(window.processId(), "SigIgn:") & nBit) != 0;
    window.kill();
    window.waitForFinished();
    EXPECT_TRUE(bCaught);
    EXPECT_FALSE(bIgnored);
}

} // namespace
