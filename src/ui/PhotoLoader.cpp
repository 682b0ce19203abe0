#include "ui/PhotoLoader.h"

#include "model/PhotoItem.h"
#include "picture/PictureBatch.h"
#include "picture/PictureLibrary.h"

#include <algorithm>
#include <utility>

namespace {

// A picture on its way to the window's thread; freed if it never gets there
// (the loader destroyed with the call still queued).
struct PictureInTransit
{
    explicit PictureInTransit(PPL_Picture* p) : pPicture(p) {}
    PictureInTransit(const PictureInTransit&) = delete;
    PictureInTransit& operator=(const PictureInTransit&) = delete;
    ~PictureInTransit()
    {
        if (pPicture != nullptr)
            PPL_FreePicture(pPicture);
    }

    PPL_Picture* pPicture;
};

} // namespace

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
    const std::uint64_t nId = m_pBatch->Load(
        pPhoto->GetLoadPath(), CPhotoItem::kScreenWidth, CPhotoItem::kScreenHeight, pPhoto->GetFrame(),
        [this](PictureBatchResult result) {
            auto pTransit = std::make_shared<PictureInTransit>(result.pPicture);
            QMetaObject::invokeMethod(
                this,
                [this, nId = result.nId, pTransit, status = result.status] {
                    Arrive(nId, std::exchange(pTransit->pPicture, nullptr), status);
                },
                Qt::QueuedConnection);
        });
    m_loads[pPhoto] = Queued{nId, bRemovable, m_nNextOrder++};
    m_photos[nId] = pPhoto;
    ++m_nTotal;
    emit progressChanged();
}

void CPhotoLoader::Arrive(std::uint64_t nId, PPL_Picture* pPicture, PictureStatus status)
{
    const auto it = m_photos.find(nId);
    if (it == m_photos.end()) {
        if (pPicture != nullptr)
            PPL_FreePicture(pPicture);
        return;
    }
    CPhotoItem* pPhoto = it->second;
    m_photos.erase(it);
    m_loads.erase(pPhoto);
    pPhoto->SetPicture(pPicture, status);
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
