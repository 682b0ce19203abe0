// SPDX-License-Identifier: MIT
// Loading plus Generate of 100 real photos (the real-photo set repeated), the
// way the list does it now against the way it did before, in the same run:
//   records: LoadPendingPictures, whose workers also make each photo's
//            record, then GenerateRom, which writes the records held;
//   before:  the pictures alone loaded on the same pool (CPictureBatch), then
//            WriteRom, which compresses every record again on all cores.
// Each way runs kRounds times, alternating; the best times and their ratio
// are printed, and whether the two images are the same bytes.
//
// bench_album [photo...]: without photos, the real-photo set is fetched into
// the build folder. Times mean something only in an optimised build.

#include "ProgramDirectory.h"
#include "RealPhotos.h"
#include "RepeatedList.h"
#include "Seconds.h"
#include "cartridge/RomWriter.h"
#include "model/PhotoList.h"
#include "model/PhotoLoading.h"
#include "picture/PictureBatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPhotos = 100;
constexpr int kRounds = 5;

QByteArray ReadAll(const std::string& strPath)
{
    QFile file(QString::fromStdString(strPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The list's photos' pictures loaded on a pool, handed over as they come.
std::vector<PicturePtr> LoadPictures(const CPhotoList& list)
{
    std::size_t nPhotos = 0;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        ++nPhotos;
    // Sized before any load runs: the workers write into it.
    std::vector<PicturePtr> pictures(nPhotos);
    std::mutex mutex;
    std::condition_variable arrived;
    std::size_t nDone = 0;
    {
        CPictureBatch batch;
        std::size_t nPlace = 0;
        for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext(), ++nPlace) {
            batch.Load(p->GetLoadPath(), CPhotoItem::kScreenWidth, CPhotoItem::kScreenHeight,
                       [&, nPlace](PictureBatchResult result) {
                           std::lock_guard lock(mutex);
                           pictures[nPlace].reset(result.pPicture);
                           ++nDone;
                           arrived.notify_one();
                       });
        }
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return nDone == pictures.size(); });
    }
    return pictures;
}

double Before(const std::string& strList, const std::string& strImage)
{
    const auto start = std::chrono::steady_clock::now();
    CPhotoList list;
    list.Open(strList, false);
    const std::vector<PicturePtr> pictures = LoadPictures(list);
    std::vector<RomPhoto> photos;
    std::size_t i = 0;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext(), ++i)
        photos.push_back({pictures[i].get(), p->GetColor(), p->GetCaption(), p->GetFullPath()});
    WriteRom(strImage, photos, 0);
    return Seconds(start);
}

double WithRecords(const std::string& strList, const std::string& strImage)
{
    const auto start = std::chrono::steady_clock::now();
    CPhotoList list;
    list.Open(strList, false);
    LoadPendingPictures(list);
    list.GenerateRom(strImage, 0);
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<std::string> set = PhotosFromArguments(argc, argv);
    if (set.empty())
        return 1;
    UseDirectoryOf(QStringLiteral(KALIDOR_EXE));

    QTemporaryDir folder;
    const std::string strList = SaveRepeatedList(folder, set, kPhotos);
    const std::string strBefore = folder.filePath(QStringLiteral("before.gba")).toStdString();
    const std::string strRecords = folder.filePath(QStringLiteral("records.gba")).toStdString();

    double before = 1e9;
    double records = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        before = std::min(before, Before(strList, strBefore));
        records = std::min(records, WithRecords(strList, strRecords));
    }
    const QByteArray imageBefore = ReadAll(strBefore);
    const QByteArray imageRecords = ReadAll(strRecords);

    std::printf("photos: %zu (%zu distinct), cores: %u, best of %d\n", kPhotos, set.size(),
                std::thread::hardware_concurrency(), kRounds);
    std::printf("before: pictures loaded, then WriteRom:            %7.3f s\n", before);
    std::printf("records: LoadPendingPictures, then GenerateRom:   %7.3f s\n", records);
    std::printf("ratio: %.3f x the time before\n", records / before);
    std::printf("images: %s (%lld bytes)\n",
                !imageBefore.isEmpty() && imageBefore == imageRecords ? "the same bytes"
                                                                      : "DIFFERENT",
                static_cast<long long>(imageRecords.size()));
    return imageBefore == imageRecords ? 0 : 1;
}
