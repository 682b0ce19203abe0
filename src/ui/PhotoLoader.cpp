#include "ui/PhotoLoader.h"

#include "model/PhotoItem.h"
#include "model/PhotoLoading.h"
#include "picture/PictureBatch.h"

#include <algorithm>
#include <memory>
#include <utility>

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
    m_loads.reserve(m_loads.size() + photos.size());
    for (CPhotoItem* pPhoto : photos)
        Queue(pPhoto, bRemovable);
    Feed();
    emit progressChanged();
}

void CPhotoLoader::Queue(CPhotoItem* pPhoto, bool bRemovable)
{
    if (const auto it = m_loads.find(pPhoto); it != m_loads.end()) {
        Untrack(it, true);
        --m_nTotal;
    }
    if (m_loads.empty())
        ClearCounts();
    m_loads[pPhoto] = Queued{0, bRemovable, m_nNextOrder};
    m_waiting.emplace_back(pPhoto, m_nNextOrder++);
    m_nRemovable += bRemovable ? 1 : 0;
    ++m_nTotal;
}

void CPhotoLoader::ClearCounts()
{
    m_nDone = 0;
    m_nTotal = 0;
    m_nFailed = 0;
}

void CPhotoLoader::Feed()
{
    const std::size_t nShare = std::max<std::size_t>(64, 4 * std::size_t(m_pBatch->GetThreadCount()));
    while (m_photos.size() < nShare && !m_waiting.empty()) {
        const auto [pPhoto, nOrder] = m_waiting.front();
        m_waiting.pop_front();
        const auto it = m_loads.find(pPhoto);
        if (it == m_loads.end() || it->second.nOrder != nOrder)
            continue;
        // The photo's record is made on the worker too; a load whose call never
        // reaches the window's thread frees itself.
        it->second.nId = QueuePhotoLoad(*m_pBatch, *pPhoto, [this](std::uint64_t nLoad, PhotoLoad load) {
            auto pTransit = std::make_shared<PhotoLoad>(std::move(load));
            QMetaObject::invokeMethod(
                this, [this, nLoad, pTransit] { Arrive(nLoad, std::move(*pTransit)); },
                Qt::QueuedConnection);
        });
        m_photos[it->second.nId] = pPhoto;
    }
}

void CPhotoLoader::Arrive(std::uint64_t nId, PhotoLoad load)
{
    const auto it = m_photos.find(nId);
    if (it == m_photos.end())
        return;
    CPhotoItem* pPhoto = it->second;
    Untrack(m_loads.find(pPhoto), false);
    Feed();
    const PictureStatus status = load.status;
    pPhoto->SetLoad(std::move(load));
    ++m_nDone;
    if (status != PictureStatus::Loaded)
        ++m_nFailed;
    emit photoLoaded(pPhoto);
    emit progressChanged();
    if (m_loads.empty())
        emit finished();
}

void CPhotoLoader::Forget(CPhotoItem* pPhoto)
{
    const auto it = m_loads.find(pPhoto);
    if (it == m_loads.end())
        return;
    Untrack(it, true);
    Feed();
    // A forgotten photo no longer counts among those to load.
    --m_nTotal;
    if (m_loads.empty())
        emit finished();
    else
        emit progressChanged();
}

void CPhotoLoader::ForgetAll()
{
    if (m_loads.empty())
        return;
    m_pBatch->CancelAll();
    m_nTotal -= m_loads.size();
    m_loads.clear();
    m_photos.clear();
    m_waiting.clear();
    m_nRemovable = 0;
    emit finished();
}

void CPhotoLoader::Untrack(std::unordered_map<CPhotoItem*, Queued>::iterator it, bool bCancel)
{
    m_nRemovable -= it->second.bRemovable ? 1 : 0;
    if (it->second.nId != 0) {
        if (bCancel)
            m_pBatch->Cancel(it->second.nId);
        m_photos.erase(it->second.nId);
    }
    m_loads.erase(it);
}

std::vector<CPhotoItem*> CPhotoLoader::GetRemovable() const
{
    std::vector<std::pair<std::uint64_t, CPhotoItem*>> removable;
    for (const auto& [pPhoto, queued] : m_loads) {
        if (queued.bRemovable)
            removable.emplace_back(queued.nOrder, pPhoto);
    }
    std::sort(removable.begin(), removable.end());
    std::vector<CPhotoItem*> photos;
    for (const auto& entry : removable)
        photos.push_back(entry.second);
    return photos;
}
