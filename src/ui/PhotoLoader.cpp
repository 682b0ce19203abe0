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

void CPhotoLoader::Load(CPhotoItem* pPhoto, bool bRemovable)
{
    Forget(pPhoto);
    if (m_loads.empty()) {
        m_nDone = 0;
        m_nTotal = 0;
        m_nFailed = 0;
    }
    // The photo's record is made on the worker too; a load whose call never
    // reaches the window's thread frees itself.
    const std::uint64_t nId = QueuePhotoLoad(*m_pBatch, *pPhoto, [this](std::uint64_t nLoad, PhotoLoad load) {
        auto pTransit = std::make_shared<PhotoLoad>(std::move(load));
        QMetaObject::invokeMethod(
            this, [this, nLoad, pTransit] { Arrive(nLoad, std::move(*pTransit)); }, Qt::QueuedConnection);
    });
    m_loads[pPhoto] = Queued{nId, bRemovable, m_nNextOrder++};
    m_photos[nId] = pPhoto;
    ++m_nTotal;
    emit progressChanged();
}

void CPhotoLoader::Arrive(std::uint64_t nId, PhotoLoad load)
{
    const auto it = m_photos.find(nId);
    if (it == m_photos.end())
        return;
    CPhotoItem* pPhoto = it->second;
    m_photos.erase(it);
    m_loads.erase(pPhoto);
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
    m_pBatch->Cancel(it->second.nId);
    m_photos.erase(it->second.nId);
    m_loads.erase(it);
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
    emit finished();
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
