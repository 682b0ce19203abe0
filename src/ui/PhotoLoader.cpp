// SPDX-License-Identifier: MIT
#include "ui/PhotoLoader.h"

#include "model/PhotoItem.h"
#include "model/PhotoLoading.h"
#include "picture/PictureBatch.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

// Moves photos from a waiting queue to the batch's workers and brings the results back to them.
// Load appends to m_waiting, Feed hands the oldest entries over and records them in m_loads and
// m_photos, and Arrive, run later from the event loop, takes them out again, refills the workers
// and emits the signals. The two maps must change together: an id missing from m_photos is how
// Arrive knows that a load was dropped.
CPhotoLoader::CPhotoLoader(QObject* pParent, unsigned nThreads)
    : QObject(pParent), m_pBatch(std::make_unique<CPictureBatch>(nThreads))
{
}

CPhotoLoader::~CPhotoLoader()
{
    // Cancels what is queued and waits for what runs: no callback comes after.
    m_pBatch.reset();
}

void CPhotoLoader::Load(const std::vector<CPhotoItem*>& photos, bool bRemovable)
{
    if (photos.empty())
        return;
    // Taken out first, so that a photo loaded again counts once and its earlier load is ignored if
    // it still arrives. This may leave the loader idle, so the test for clearing the counts comes
    // after it.
    Remove(photos);
    if (!IsLoading())
        ClearCounts();
    for (CPhotoItem* pPhoto : photos)
        m_waiting.push_back(Queued{pPhoto, bRemovable, m_nNextOrder++});
    m_nTotal += photos.size();
    m_nRemovable += bRemovable ? photos.size() : 0;
    Feed();
    emit progressChanged();
}

void CPhotoLoader::ClearCounts()
{
    m_nDone = 0;
    m_nTotal = 0;
    m_nFailed = 0;
}

void CPhotoLoader::Feed()
{
    // Four loads a thread, but at least 64: 8 threads give 64, 32 threads give 128.
    const std::size_t nShare = std::max<std::size_t>(64, 4 * std::size_t(m_pBatch->GetThreadCount()));
    while (m_photos.size() < nShare && !m_waiting.empty()) {
        const Queued queued = m_waiting.front();
        m_waiting.pop_front();
        // The photo's record is made on the worker too; a load whose call never
        // reaches the window's thread frees itself.
        const std::uint64_t nId =
            QueuePhotoLoad(*m_pBatch, *queued.pPhoto, [this](std::uint64_t nLoad, PhotoLoad load) {
                auto pTransit = std::make_shared<PhotoLoad>(std::move(load));
                QMetaObject::invokeMethod(
                    this, [this, nLoad, pTransit] { Arrive(nLoad, std::move(*pTransit)); },
                    Qt::QueuedConnection);
            });
        // The id is known only now, though a worker may already be done: the queued call waits for
        // the event loop, by which time both maps are filled.
        m_loads[queued.pPhoto] = {nId, queued};
        m_photos[nId] = queued.pPhoto;
    }
}

void CPhotoLoader::Arrive(std::uint64_t nId, PhotoLoad load)
{
    const auto it = m_photos.find(nId);
    if (it == m_photos.end())
        return;
    CPhotoItem* pPhoto = it->second;
    m_photos.erase(it);
    const auto loaded = m_loads.find(pPhoto);
    m_nRemovable -= loaded->second.second.bRemovable ? 1 : 0;
    m_loads.erase(loaded);
    // The photo has left both maps before any signal, so a slot that asks IsLoading gets an answer
    // without it.
    Feed();
    const PictureStatus status = load.status;
    pPhoto->SetLoad(std::move(load));
    ++m_nDone;
    if (status != PictureStatus::Loaded)
        ++m_nFailed;
    emit photoLoaded(pPhoto);
    emit progressChanged();
    if (!IsLoading())
        emit finished();
}

void CPhotoLoader::Remove(const std::vector<CPhotoItem*>& photos)
{
    if (!IsLoading())
        return;
    // Counts what leaves, handed over or waiting: with 10 queued, 3 done and 2 taken out, the
    // total falls to 8 and the done stay 3.
    std::size_t nRemoved = 0;
    for (CPhotoItem* pPhoto : photos) {
        const auto it = m_loads.find(pPhoto);
        if (it == m_loads.end())
            continue;
        m_pBatch->Cancel(it->second.first);
        m_photos.erase(it->second.first);
        m_nRemovable -= it->second.second.bRemovable ? 1 : 0;
        m_loads.erase(it);
        ++nRemoved;
    }
    // One pass over the waiting loads, however many photos go.
    if (!m_waiting.empty()) {
        const std::unordered_set<CPhotoItem*> leaving(photos.begin(), photos.end());
        const auto end = std::remove_if(m_waiting.begin(), m_waiting.end(), [&](const Queued& queued) {
            if (leaving.count(queued.pPhoto) == 0)
                return false;
            m_nRemovable -= queued.bRemovable ? 1 : 0;
            ++nRemoved;
            return true;
        });
        m_waiting.erase(end, m_waiting.end());
    }
    // A forgotten photo no longer counts among those to load.
    m_nTotal -= nRemoved;
}

void CPhotoLoader::Forget(const std::vector<CPhotoItem*>& photos)
{
    if (!IsLoading())
        return;
    Remove(photos);
    // Cancelled loads leave room in the workers' share; without this the waiting ones might have
    // no arrival left to start them.
    Feed();
    if (!IsLoading())
        emit finished();
    else
        emit progressChanged();
}

void CPhotoLoader::ForgetAll()
{
    if (!IsLoading())
        return;
    m_pBatch->CancelAll();
    // Read before the containers are cleared. Only what arrived stays in the total: 10 queued and
    // 4 arrived leave 4.
    m_nTotal -= m_loads.size() + m_waiting.size();
    m_loads.clear();
    m_photos.clear();
    m_waiting.clear();
    m_nRemovable = 0;
    emit finished();
}

std::vector<CPhotoItem*> CPhotoLoader::GetRemovable() const
{
    // Those handed over were queued before any still waiting.
    std::vector<std::pair<std::uint64_t, CPhotoItem*>> removable;
    for (const auto& [pPhoto, load] : m_loads) {
        if (load.second.bRemovable)
            removable.emplace_back(load.second.nOrder, pPhoto);
    }
    // The map has no order of its own; nOrder is unique, so the pointers never decide.
    std::sort(removable.begin(), removable.end());
    std::vector<CPhotoItem*> photos;
    for (const auto& entry : removable)
        photos.push_back(entry.second);
    for (const Queued& queued : m_waiting)
        if (queued.bRemovable)
            photos.push_back(queued.pPhoto);
    return photos;
}
