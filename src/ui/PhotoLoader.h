#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "picture/PictureStatus.h"

class CPhotoItem;
class CPictureBatch;
struct PhotoLoad;

// Loads the pictures of Pending photos on worker threads, framed as each photo
// is and with its record made there too, and hands each load to its photo on
// the window's thread, through a queued call; the photos are
// touched only there. The workers are handed a few loads ahead at a time, so
// that thousands of photos queued at once cost the window's thread nothing. Counts what the loads since the last idle moment did, for
// the progress line. A photo that is about to be destroyed must be forgotten
// first: its load is cancelled, or its picture dropped when it arrives.
class CPhotoLoader : public QObject
{
    Q_OBJECT

public:
    // nThreads 0: all cores.
    explicit CPhotoLoader(QObject* pParent = nullptr, unsigned nThreads = 0);
    ~CPhotoLoader() override;

    // Queues the loads of the photos' files, in their order. bRemovable:
    // Cancel takes the photos out of the list while their pictures have not
    // arrived (an Add or a drop). Progress is told once for all of them.
    void Load(const std::vector<CPhotoItem*>& photos, bool bRemovable);
    void Forget(CPhotoItem* pPhoto);
    void ForgetAll();

    bool IsLoading() const { return !m_loads.empty(); }
    // The photos queued or loading that Cancel takes out, in the order queued.
    std::vector<CPhotoItem*> GetRemovable() const;
    // Whether there is any, at no cost: asked after every arrival.
    bool HasRemovable() const { return m_nRemovable > 0; }

    // Since the last moment nothing was loading, or the last ClearCounts.
    std::size_t GetDone() const { return m_nDone; }
    std::size_t GetTotal() const { return m_nTotal; }
    std::size_t GetFailed() const { return m_nFailed; }
    // Once the counts have been told, while nothing loads.
    void ClearCounts();

signals:
    // The photo holds its picture, or the reason it has none.
    void photoLoaded(CPhotoItem* pPhoto);
    // After each arrival, and when loads are queued.
    void progressChanged();
    // Nothing is loading any more; the counts stay until the next Load or
    // ClearCounts.
    void finished();

private:
    // One photo's load queued, in place of any it had; no signal.
    void Queue(CPhotoItem* pPhoto, bool bRemovable);
    // Hands waiting loads to the workers while they hold fewer than their
    // share, so that queueing thousands costs the window's thread nothing at once.
    void Feed();
    void Arrive(std::uint64_t nId, PhotoLoad load);

    struct Queued
    {
        std::uint64_t nId; // 0 while waiting for Feed
        bool bRemovable;
        std::uint64_t nOrder;
    };
    // Takes a load out of the maps; bCancel: its load, if handed over, too.
    void Untrack(std::unordered_map<CPhotoItem*, Queued>::iterator it, bool bCancel);

    std::unique_ptr<CPictureBatch> m_pBatch;
    std::unordered_map<CPhotoItem*, Queued> m_loads;
    std::unordered_map<std::uint64_t, CPhotoItem*> m_photos; // those handed to the workers
    // Loads not handed over yet, oldest first; an entry whose photo was
    // forgotten or queued again since is passed over.
    std::deque<std::pair<CPhotoItem*, std::uint64_t>> m_waiting;
    std::uint64_t m_nNextOrder = 0;
    std::size_t m_nRemovable = 0; // of m_loads
    std::size_t m_nDone = 0;
    std::size_t m_nTotal = 0;
    std::size_t m_nFailed = 0;
};
