/*
 * Queues each Pending photo on a batch, then waits on the calling thread until as many results
 * have arrived as were queued. Workers append to a shared vector under a mutex, and the calling
 * thread matches each result to its photo by the id that Load returned.
 */
#include "model/PhotoLoading.h"

#include "picture/PictureBatch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

int LoadPendingPictures(CPhotoList& list, const std::function<void(std::size_t, std::size_t)>& progress,
                        const PictureLoaded& loaded)
{
    // Workers only hand their results over; the photos take them here.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<PictureBatchResult> results;
    const auto Receive = [&](PictureBatchResult result) {
        std::lock_guard lock(mutex);
        results.push_back(result);
        arrived.notify_one();
    };

    CPictureBatch batch;
    std::map<std::uint64_t, CPhotoItem*> photos;
    std::size_t nPlace = 0;
    for (CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext(), ++nPlace) {
        if (pPhoto->GetStatus() != PictureStatus::Pending)
            continue;
        // nPlace is copied because the loop goes on counting, past skipped photos too. The loaded
        // callback runs before the hand-over, since afterwards SetPicture may free the picture.
        auto onDone = [&Receive, &loaded, nPlace](PictureBatchResult result) {
            if (loaded)
                loaded(nPlace, result.pPicture);
            Receive(result);
        };
        photos.emplace(batch.Load(pPhoto->GetLoadPath(), CPhotoItem::kScreenWidth,
                                  CPhotoItem::kScreenHeight, onDone),
                       pPhoto);
    }

    const std::size_t nTotal = photos.size();
    std::size_t nDone = 0;
    int nLoaded = 0;
    while (nDone < nTotal) {
        std::vector<PictureBatchResult> ready;
        {
            std::unique_lock lock(mutex);
            // The condition covers results that came in before the wait began, as well as spurious
            // wake-ups.
            arrived.wait(lock, [&] { return !results.empty(); });
            // Swapping empties the shared vector, so SetPicture and progress run without holding
            // up the workers.
            ready.swap(results);
        }
        for (const PictureBatchResult& result : ready) {
            CPhotoItem* pPhoto = photos.at(result.nId);
            pPhoto->SetPicture(result.pPicture, result.status);
            // Counted after SetPicture, which drops a picture larger than the screen.
            nLoaded += pPhoto->GetPicture() != nullptr ? 1 : 0;
            ++nDone;
            if (progress)
                progress(nDone, nTotal);
        }
    }
    return nLoaded;
}
