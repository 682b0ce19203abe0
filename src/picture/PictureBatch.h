// SPDX-License-Identifier: MIT
#pragma once

// Loads many pictures at once on a pool of worker threads, each framed for its
// box by PPL_LoadFramedPicture, and hands each one over as it is done. A memory
// budget bounds how many large decodes run side by side.

#include "picture/PhotoFrame.h"
#include "picture/PictureLibrary.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The receiver owns pPicture (null when the load failed, status saying why).
struct PictureBatchResult {
    std::uint64_t nId;
    PPL_Picture* pPicture;
    PictureStatus status;
};

class CPictureBatch {
public:
    using Callback = std::function<void(PictureBatchResult)>; // called on a worker thread; must not throw
    using Estimator = std::function<std::size_t(const std::string& strPath, int nBoxWidth, int nBoxHeight)>;
    using Loader = std::function<PPL_Picture*(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                                              const PhotoFrame& frame, PictureStatus* pStatus)>;

    // Chosen on the real photos of bench/load (15 threads), whose estimates
    // follow what each load holds, the file's bytes read into memory included:
    // all cores peaked at 93 to 111 MB with it, against 36 MB for one thread,
    // in the time the loads took when the files were mapped and their bytes
    // uncounted (64 MB then, peaks of 70 to 94 MB); 64 and 96 MB took 1.75 and
    // 1.3 times as long.
    static constexpr std::size_t kDefaultBudget = std::size_t(128) << 20;

    // nThreads 0 = all cores; the budget bounds the sum of PPL_EstimateLoadBytes
    // of the loads running at once (one load always runs, even if it alone is
    // over).
    explicit CPictureBatch(unsigned nThreads = 0, std::size_t nMemoryBudget = kDefaultBudget);
    // The same with another estimate and another load than the library's.
    CPictureBatch(unsigned nThreads, std::size_t nMemoryBudget, Estimator estimate, Loader load);
    ~CPictureBatch(); // cancels what is queued, waits for what runs
    CPictureBatch(const CPictureBatch&) = delete;
    CPictureBatch& operator=(const CPictureBatch&) = delete;

    // Queues one load and returns its id; a relative strPath is made absolute
    // here, on the calling thread. onDone may run before Load returns.
    std::uint64_t Load(const std::string& strPath, int nBoxWidth, int nBoxHeight, Callback onDone);
    // The same, framed.
    std::uint64_t Load(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                       const PhotoFrame& frame, Callback onDone);
    // A load not yet started is dropped: its callback is never called. One
    // that runs finishes and reports.
    void Cancel(std::uint64_t nId);
    void CancelAll();
    // Until nothing is queued or running.
    void Wait();

    unsigned GetThreadCount() const { return unsigned(m_workers.size()); }

private:
    struct CJob {
        std::uint64_t nId;
        std::string strPath;
        int nBoxWidth;
        int nBoxHeight;
        PhotoFrame frame;
        Callback onDone;
    };

    // A job whose estimate is known, waiting for its turn and room in the budget.
    struct CEstimated {
        CJob job;
        std::size_t nBytes;
    };

    void Work();
    bool Fits(std::size_t nBytes) const;
    void Run(CJob job, std::size_t nBytes, std::unique_lock<std::mutex>& lock);
    void DropDeferred();

    const std::size_t m_nBudget;
    const Estimator m_estimate;
    const Loader m_load;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<CJob> m_queue;
    std::deque<CEstimated> m_deferred;     // oldest first
    std::set<std::uint64_t> m_estimating;  // taken from the queue, being estimated
    std::set<std::uint64_t> m_cancelled;   // of those, the ones to drop
    std::uint64_t m_nNextId = 1;
    std::size_t m_nRunningBytes = 0;
    unsigned m_nRunning = 0;
    unsigned m_nTaken = 0;                 // taken from the queue, not yet reported or dropped
    bool m_bStopping = false;
    std::vector<std::thread> m_workers;
};
