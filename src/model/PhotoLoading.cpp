// SPDX-License-Identifier: MIT
#include "model/PhotoLoading.h"

#include "cartridge/kd_format.h"
#include "model/CartridgeUse.h"
#include "picture/PictureBatch.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct ArrivedLoad {
    std::uint64_t nId;
    PhotoLoad load;
};

// Loads queued ahead of those running, per worker: enough that no worker
// waits for the next, few enough that a list that stops early has little to
// take back.
constexpr std::size_t kQueuedPerWorker = 4;

} // namespace

std::uint64_t QueuePhotoLoad(CPictureBatch& batch, const CPhotoItem& photo, PhotoLoaded onDone)
{
    const std::string strPath = photo.GetLoadPath();
    return batch.Load(
        strPath, CPhotoItem::kScreenWidth, CPhotoItem::kScreenHeight, photo.GetFrame(),
        [strPath, mapping = photo.GetColorMapping(),
         onDone = std::move(onDone)](PictureBatchResult result) {
            onDone(result.nId,
                   CompletePhotoLoad(strPath, result.pPicture, result.status, mapping));
        });
}

int LoadPendingPictures(CPhotoList& list,
                        const std::function<void(std::size_t, std::size_t)>& progress,
                        LoadFor purpose)
{
    // Workers only hand their results over; the photos take them here.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ArrivedLoad> results;
    const auto Receive = [&](std::uint64_t nId, PhotoLoad load) {
        std::lock_guard lock(mutex);
        results.push_back({nId, std::move(load)});
        arrived.notify_one();
    };

    std::vector<CPhotoItem*> photos;
    std::size_t nTotal = 0;
    for (CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext()) {
        photos.push_back(pPhoto);
        nTotal += pPhoto->GetStatus() == PictureStatus::Pending ? 1 : 0;
    }

    CPictureBatch batch;
    const std::size_t nMostQueued = kQueuedPerWorker * batch.GetThreadCount();
    // The image's bytes up to the first photo still loading: past the
    // cartridge, the photos after the one that took it there do not matter.
    std::size_t nSettled = 0;
    std::uint64_t nSettledBytes = ViewerFileBytes() + KD_BLOCK_HEADER_BYTES;
    const auto PastCartridge = [&] {
        for (; nSettled < photos.size() && photos[nSettled]->GetStatus() != PictureStatus::Pending;
             ++nSettled) {
            nSettledBytes += photos[nSettled]->GetRecordBytes();
            if (nSettledBytes > kCartridgeBytes)
                return true;
        }
        return false;
    };

    std::unordered_map<std::uint64_t, CPhotoItem*> queued;
    std::size_t nNext = 0; // the next photo to queue, in list order
    const auto QueueMore = [&] {
        // For an image, the loads keep within a window after the first photo
        // still loading: one slow photo must not let thousands after it load
        // for an image they may not go into.
        const std::size_t nEnd = purpose == LoadFor::Image
                                     ? std::min(photos.size(), nSettled + 2 * nMostQueued)
                                     : photos.size();
        for (; nNext < nEnd && queued.size() < nMostQueued; ++nNext)
            if (photos[nNext]->GetStatus() == PictureStatus::Pending)
                queued.emplace(QueuePhotoLoad(batch, *photos[nNext], Receive), photos[nNext]);
    };

    std::size_t nDone = 0;
    int nLoaded = 0;
    const auto Take = [&](std::vector<ArrivedLoad>& ready) {
        for (ArrivedLoad& result : ready) {
            const auto it = queued.find(result.nId);
            CPhotoItem* pPhoto = it->second;
            pPhoto->SetLoad(std::move(result.load));
            if (purpose == LoadFor::Image)
                pPhoto->KeepRecordOnly();
            queued.erase(it);
            nLoaded += pPhoto->GetStatus() == PictureStatus::Loaded ? 1 : 0;
            ++nDone;
            if (progress)
                progress(nDone, nTotal);
        }
        ready.clear();
    };


    std::vector<ArrivedLoad> ready;
    QueueMore();
    while (!queued.empty()) {
        {
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return !results.empty(); });
            ready.swap(results);
        }
        Take(ready);
        if (purpose == LoadFor::Image && PastCartridge())
            break;
        QueueMore();
    }
    // What still runs after a stop reports before the batch goes.
    batch.CancelAll();
    batch.Wait();
    {
        std::lock_guard lock(mutex);
        ready.swap(results);
    }
    Take(ready);
    return nLoaded;
}
