// SPDX-License-Identifier: MIT
// kalidor --generate of a list of 100 real photos (the real-photo set repeated),
// timed as a whole process from start to exit, against the reference: the same
// photos loaded one after another on one thread, as the list's Open loads them.
// Prints both times, their ratio and the machine's core count, and, to show
// where the whole run's time goes, its two steps timed alone in this process:
// the parallel loading and the writing of the image.
//
// bench_cli [photo...]: without photos, the real-photo set is fetched into the
// build folder. Times mean something only in an optimised build.

#include "ProgramDirectory.h"
#include "RealPhotos.h"
#include "RepeatedList.h"
#include "Seconds.h"
#include "model/PhotoList.h"
#include "model/PhotoLoading.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPhotos = 100;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<std::string> set = PhotosFromArguments(argc, argv);
    if (set.empty())
        return 1;

    QTemporaryDir folder;
    const std::string strList = SaveRepeatedList(folder, set, kPhotos);

    // The reference: every picture loaded in turn on this thread.
    auto start = std::chrono::steady_clock::now();
    std::size_t nLoaded = 0;
    CPhotoList list;
    list.Open(strList);
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        nLoaded += p->GetPicture() != nullptr ? 1 : 0;
    const double serial = Seconds(start);

    start = std::chrono::steady_clock::now();
    {
        CPhotoList pending;
        pending.Open(strList, false);
        LoadPendingPictures(pending);
    }
    const double parallel = Seconds(start);

    UseDirectoryOf(QStringLiteral(KALIDOR_EXE));
    start = std::chrono::steady_clock::now();
    const int bWritten = list.GenerateRom(folder.filePath(QStringLiteral("loaded.gba")).toStdString(), 0);
    const double writing = Seconds(start);

    start = std::chrono::steady_clock::now();
    QProcess generate;
    generate.setProcessChannelMode(QProcess::ForwardedChannels);
    generate.start(QStringLiteral(KALIDOR_EXE),
                   {QStringLiteral("--generate"), QString::fromStdString(strList), QStringLiteral("-o"),
                    folder.filePath(QStringLiteral("album.gba")), QStringLiteral("--language"),
                    QStringLiteral("en")});
    generate.waitForFinished(-1);
    const double whole = Seconds(start);
    if (generate.exitStatus() != QProcess::NormalExit || generate.exitCode() != 0) {
        std::printf("kalidor --generate failed (exit %d)\n", generate.exitCode());
        return 1;
    }

    std::printf("photos: %zu (%zu distinct, %zu with a picture)\n", kPhotos, set.size(), nLoaded);
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    std::printf("one thread, loading only:        %7.2f s\n", serial);
    std::printf("LoadPendingPictures, all cores:  %7.2f s\n", parallel);
    std::printf("GenerateRom of the loaded list:  %7.2f s%s\n", writing, bWritten ? "" : " (not written)");
    std::printf("kalidor --generate, whole run:   %7.2f s\n", whole);
    std::printf("ratio: %.3f x the one-thread time\n", whole / serial);
    return 0;
}
