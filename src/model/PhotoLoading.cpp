#include "model/PhotoLoading.h"

#include "picture/PictureBatch.h"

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

// The place of the first photo whose record takes the image past the
// cartridge, counting the records held so far; the list's length when none does.
std::size_t FirstPastCartridge(const CPhotoList& list)
{
    const CartridgeUse use = list.GetCartridgeUse();
    return use.level == CartridgeLevel::TooLarge ? use.nFitting : std::size_t(-1);
}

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
                        bool bStopPastCartridge)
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

    CPictureBatch batch;
    struct Queued {
        CPhotoItem* pPhoto;
        std::size_t nPlace;
    };
    std::unordered_map<std::uint64_t, Queued> queued;
    std::vector<std::uint64_t> ids; // in list order
    std::size_t nPlace = 0;
    for (CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext(), ++nPlace)
        if (pPhoto->GetStatus() == PictureStatus::Pending) {
            const std::uint64_t nId = QueuePhotoLoad(batch, *pPhoto, Receive);
            queued.emplace(nId, Queued{pPhoto, nPlace});
            ids.push_back(nId);
        }

    const std::size_t nTotal = queued.size();
    std::size_t nDone = 0;
    int nLoaded = 0;
    const auto Take = [&](std::vector<ArrivedLoad>& ready) {
        for (ArrivedLoad& result : ready) {
            const auto it = queued.find(result.nId);
            CPhotoItem* pPhoto = it->second.pPhoto;
            pPhoto->SetLoad(std::move(result.load));
            queued.erase(it);
            nLoaded += pPhoto->GetPicture() != nullptr ? 1 : 0;
            ++nDone;
            if (progress)
                progress(nDone, nTotal);
        }
        ready.clear();
    };
    // Past the cartridge, only the photos before the first one that does not
    // fit still matter.
    const auto NeededDone = [&] {
        const std::size_t nCut = FirstPastCartridge(list);
        if (nCut == std::size_t(-1))
            return false;
        bool bDone = true;
        for (const std::uint64_t nId : ids)
            if (const auto it = queued.find(nId); it != queued.end()) {
                if (it->second.nPlace > nCut)
                    batch.Cancel(nId);
                else if (it->second.nPlace < nCut)
                    bDone = false;
            }
        return bDone;
    };

    std::vector<ArrivedLoad> ready;
    while (nDone < nTotal) {
        {
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return !results.empty(); });
            ready.swap(results);
        }
        Take(ready);
        if (bStopPastCartridge && NeededDone())
            break;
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
