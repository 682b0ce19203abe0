// SPDX-License-Identifier: MIT
// Long lists, from the list file to the image. Goals, measured in this run:
// - opening a list file of 100,000 entries costs at most 1.5 times per entry
//   what opening one of 1,000 costs (the photos read, not loaded);
// - kalidor --generate of 100,000 entries of one small photo peaks under
//   1 GB, and costs per entry about what 1,000 entries cost;
// - an album past the 32 MiB cartridge (a photo of noise, about 77 kB a
//   record) is refused as soon as its size is known: 100,000 entries take
//   about the time and memory of 1,000, both refused after the same photos.
//
// bench_list: needs nothing but the program built beside it.

#include "Seconds.h"
#include "model/PhotoList.h"

#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// A list file of nEntries entries of one photo.
std::string SaveList(const QTemporaryDir& folder, const std::string& strPhoto, std::size_t nEntries)
{
    CPhotoList list;
    for (std::size_t i = 0; i < nEntries; ++i)
        list.Insert(strPhoto, nullptr);
    const std::string strList =
        folder
            .filePath(QStringLiteral("%1-%2.pl")
                          .arg(QString::fromStdString(strPhoto).section(QLatin1Char('/'), -1))
                          .arg(nEntries))
            .toStdString();
    list.SaveAs(strList);
    if (list.IsModified())
        std::fprintf(stderr, "cannot write %s\n", strList.c_str());
    return strList;
}

// The fastest of nRuns opens of the list, its photos read, not loaded.
double OpenSeconds(const std::string& strList, int nRuns)
{
    double best = 1e9;
    for (int i = 0; i < nRuns; ++i) {
        CPhotoList list;
        const auto start = std::chrono::steady_clock::now();
        list.Open(strList, false);
        best = std::min(best, Seconds(start));
    }
    return best;
}

struct Run {
    double seconds = 0;
    long nPeakKiB = 0; // the process's peak resident memory
    int nExit = -1;
};

// kalidor --generate LIST -o OUT, its time and its own peak memory.
Run Generate(const std::string& strList, const std::string& strOut)
{
    std::vector<std::string> args = {KALIDOR_EXE, "--generate", strList, "-o", strOut, "-l", "en"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = Seconds(start);
    run.nPeakKiB = usage.ru_maxrss;
    run.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void Print(const char* szName, std::size_t nEntries, const Run& run)
{
    std::printf("  %-28s %7zu entries: %7.3f s, %8.1f us an entry, peak %7.1f MB, exit %d\n",
                szName, nEntries, run.seconds, run.seconds * 1e6 / double(nEntries),
                double(run.nPeakKiB) / 1024.0, run.nExit);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const std::string strSmall = folder.filePath(QStringLiteral("small.png")).toStdString();
    QImage small(24, 16, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    small.save(QString::fromStdString(strSmall));
    const std::string strNoise = folder.filePath(QStringLiteral("noise.png")).toStdString();
    QImage noise(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    noise.save(QString::fromStdString(strNoise));

    constexpr std::size_t kFew = 1000;
    constexpr std::size_t kMany = 100000;
    const std::string strFew = SaveList(folder, strSmall, kFew);
    const std::string strMany = SaveList(folder, strSmall, kMany);

    std::printf("The list file opened (photos read, not loaded), fastest of the runs:\n");
    const double few = OpenSeconds(strFew, 50);
    const double many = OpenSeconds(strMany, 5);
    std::printf("  %7zu entries: %8.4f s, %6.2f us an entry\n", kFew, few, few * 1e6 / kFew);
    std::printf("  %7zu entries: %8.4f s, %6.2f us an entry\n", kMany, many, many * 1e6 / kMany);
    std::printf("  per entry, %zu against %zu: %.2f (goal: at most 1.5)\n\n", kMany, kFew,
                (many / kMany) / (few / kFew));

    std::printf("kalidor --generate, one small photo (24 x 16):\n");
    const Run genFew = Generate(strFew, folder.filePath(QStringLiteral("few.gba")).toStdString());
    const Run genMany =
        Generate(strMany, folder.filePath(QStringLiteral("many.gba")).toStdString());
    Print("written", kFew, genFew);
    Print("written", kMany, genMany);
    std::printf(
        "  per entry, %zu against %zu: %.2f; peak memory of %zu entries: %.1f MB (goal: under "
        "1024 MB)\n\n",
        kMany, kFew, (genMany.seconds / kMany) / (genFew.seconds / kFew), kMany,
        double(genMany.nPeakKiB) / 1024.0);

    std::printf("kalidor --generate past the cartridge, one photo of noise (240 x 160):\n");
    const std::string strNoiseFew = SaveList(folder, strNoise, kFew);
    const std::string strNoiseMany = SaveList(folder, strNoise, kMany);
    const Run refusedFew =
        Generate(strNoiseFew, folder.filePath(QStringLiteral("nf.gba")).toStdString());
    const Run refusedMany =
        Generate(strNoiseMany, folder.filePath(QStringLiteral("nm.gba")).toStdString());
    Print("refused (exit 1)", kFew, refusedFew);
    Print("refused (exit 1)", kMany, refusedMany);
    std::printf(
        "  %zu entries against %zu: time %.2f, peak memory %.2f (goal: about 1, the loading "
        "stops at the cut)\n",
        kMany, kFew, refusedMany.seconds / refusedFew.seconds,
        double(refusedMany.nPeakKiB) / double(refusedFew.nPeakKiB));
    return 0;
}
