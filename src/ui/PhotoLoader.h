#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "picture/PictureStatus.h"

class CPhotoItem;
class CPictureBatch;
struct PhotoLoad;

// Loads the pictures of Pending photos on worker threads, framed as each photo
// is and with its record made there too, and hands each load to its photo on
// the window's thread, through a queued call; the photos are
// touched only there. Counts what the loads since the last idle moment did, for
// the progress line. A photo that is about to be destroyed must be forgotten
// first: its load is cancelled, or its picture dropped when it arrives.
class CPhotoLoader : public QObject
{
    Q_OBJECT

public:
    // nThreads 0: all cores.
    explicit CPhotoLoader(QObject* pParent = nullptr, unsigned nThreads = 0);
    ~CPhotoLoader() override;

    // Queues the load of the photo's file. bRemovable: Cancel takes the photo
    // out of the list while its picture has not arrived (an Add or a drop).
    void Load(CPhotoItem* pPhoto, bool bRemovable);
    void Forget(CPhotoItem* pPhoto);
    void ForgetAll();

    bool IsLoading() const { return !m_loads.empty(); }
    // The photos queued or loading that Cancel takes out, in the order queued.
    std::vector<CPhotoItem*> GetRemovable() const;

    // Since the last moment nothing was loading.
    std::size_t GetDone() const { return m_nDone; }
    std::size_t GetTotal() const { return m_nTotal; }
    std::size_t GetFailed() const { return m_nFailed; }

signals:
    // The photo holds its picture, or the reason it has none.
    void photoLoaded(CPhotoItem* pPhoto);
    // After each arrival, and when loads are queued.
    void progressChanged();
    // Nothing is loading any more; the counts stay until the next Load.
    void finished();

private:
    void Arrive(std::uint64_t nId, PhotoLoad load);

    struct Queued
    {
        std::uint64_t nId;
        bool bRemovable;
        std::uint64_t nOrder;
    };

    std::unique_ptr<CPictureBatch> m_pBatch;
    std::unordered_map<CPhotoItem*, Queued> m_loads;
    std::unordered_map<std::uint64_t, CPhotoItem*> m_photos;
    std::uint64_t m_nNextOrder = 0;
    std::size_t m_nDone = 0;
    std::size_t m_nTotal = 0;
    std::size_t m_nFailed = 0;
};
