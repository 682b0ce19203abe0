// SPDX-License-Identifier: MIT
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
// the window's thread, through a queued call; the photos are touched only
// there. The loads wait in a plain queue and the workers are handed a few at
// a time, so that thousands of photos queued at once cost the window's thread
// next to nothing. Counts what the loads since the last idle moment did, for
// the progress line. A photo that is about to be destroyed must be forgotten
// first: its load is cancelled, or its picture dropped when it arrives.
class CPhotoLoader : public QObject
{
    Q_OBJECT

public:
    // nThreads 0: all cores.
    explicit CPhotoLoader(QObject* pParent = nullptr, unsigned nThreads = 0);
    ~CPhotoLoader() override;

    // Queues the loads of the photos' files, in their order, in place of any
    // they had. bRemovable: Cancel takes the photos out of the list while
    // their pictures have not arrived (an Add or a drop). Progress is told
    // once for all of them.
    void Load(const std::vector<CPhotoItem*>& photos, bool bRemovable);
    void Forget(const std::vector<CPhotoItem*>& photos);
    void ForgetAll();

    bool IsLoading() const { return !m_loads.empty() || !m_waiting.empty(); }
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
    struct Queued
    {
        CPhotoItem* pPhoto;
        bool bRemovable;
        std::uint64_t nOrder;
    };
    // Takes the photos' loads out, waiting or handed over; no signal.
    void Remove(const std::vector<CPhotoItem*>& photos);
    // Hands waiting loads to the workers while they hold fewer than their share.
    void Feed();
    void Arrive(std::uint64_t nId, PhotoLoad load);

    std::unique_ptr<CPictureBatch> m_pBatch;
    // The loads handed to the workers, by photo, and their photos by load id.
    std::unordered_map<CPhotoItem*, std::pair<std::uint64_t, Queued>> m_loads;
    std::unordered_map<std::uint64_t, CPhotoItem*> m_photos;
    std::deque<Queued> m_waiting; // oldest first
    std::uint64_t m_nNextOrder = 0;
    std::size_t m_nRemovable = 0; // waiting or handed over
    std::size_t m_nDone = 0;
    std::size_t m_nTotal = 0;
    std::size_t m_nFailed = 0;
};
