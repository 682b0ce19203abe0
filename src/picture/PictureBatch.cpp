// SPDX-License-Identifier: MIT
#include "picture/PictureBatch.h"

#include "io/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc keeps what a thread freed in that thread's arena, and after a large
// block is freed it serves blocks of that size from the arenas too: a few
// large decodes on different workers would leave the process holding the sum
// of their peaks. After each large load the free memory goes back to the
// system; a small one leaves too little to be worth the trim's system calls,
// which would dominate an album of many small photos.
constexpr std::size_t kTrimAfterBytes = std::size_t(4) << 20;

void ReleaseFreeMemory()
{
#ifdef __GLIBC__
    // glibc sets its allocator up on first use, unguarded: where malloc is
    // replaced (a sanitizer's), malloc_trim is that first use, and the workers
    // that end their first loads together must not make it at once.
    static std::once_flag setUp;
    std::call_once(setUp, [] { malloc_trim(0); });
    malloc_trim(0);
#endif
}

std::size_t EstimateWithLibrary(const std::string& strPath, int nBoxWidth, int nBoxHeight)
{
    return PPL_EstimateLoadBytes(strPath.c_str(), nBoxWidth, nBoxHeight);
}

PPL_Picture* LoadWithLibrary(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                             const PhotoFrame& frame, PictureStatus* pStatus)
{
    return PPL_LoadFramedPicture(strPath.c_str(), nBoxWidth, nBoxHeight, frame, pStatus);
}

} // namespace

CPictureBatch::CPictureBatch(unsigned nThreads, std::size_t nMemoryBudget)
    : CPictureBatch(nThreads, nMemoryBudget, EstimateWithLibrary, LoadWithLibrary)
{
}

CPictureBatch::CPictureBatch(unsigned nThreads, std::size_t nMemoryBudget, Estimator estimate,
                             Loader load)
    : m_nBudget(nMemoryBudget), m_estimate(std::move(estimate)), m_load(std::move(load))
{
    if (nThreads == 0)
        nThreads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < nThreads; ++i) {
        // Fewer threads than asked still load everything; none cannot.
        try {
            m_workers.emplace_back([this] { Work(); });
        }
        catch (const std::system_error&) {
            if (m_workers.empty())
                throw;
            break;
        }
    }
}

CPictureBatch::~CPictureBatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        DropDeferred();
        m_cancelled = m_estimating;
        m_bStopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

std::uint64_t CPictureBatch::Load(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                                  Callback onDone)
{
    return Load(strPath, nBoxWidth, nBoxHeight, PhotoFrame{}, std::move(onDone));
}

std::uint64_t CPictureBatch::Load(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                                  const PhotoFrame& frame, Callback onDone)
{
    // The working directory is the calling thread's to change (a list moves
    // it to its own folder): a worker must not resolve the path later.
    std::string strAbsolute = strPath;
    if (!strPath.empty()) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(PathFromUtf8(strPath), error);
        if (!error)
            strAbsolute = Utf8FromPath(absolute);
    }
    std::uint64_t nId = 0;
    {
        std::lock_guard lock(m_mutex);
        nId = m_nNextId++;
        m_queue.push_back({nId, std::move(strAbsolute), nBoxWidth, nBoxHeight, frame, std::move(onDone)});
    }
    m_changed.notify_all();
    return nId;
}

void CPictureBatch::Cancel(std::uint64_t nId)
{
    std::lock_guard lock(m_mutex);
    const auto queued =
        std::find_if(m_queue.begin(), m_queue.end(), [&](const CJob& job) { return job.nId == nId; });
    const auto deferred = std::find_if(m_deferred.begin(), m_deferred.end(),
                                       [&](const CEstimated& e) { return e.job.nId == nId; });
    if (queued != m_queue.end()) {
        m_queue.erase(queued);
    }
    else if (deferred != m_deferred.end()) {
        m_deferred.erase(deferred);
        --m_nTaken;
    }
    else if (m_estimating.count(nId) != 0) {
        m_cancelled.insert(nId);
    }
    m_changed.notify_all();
}

void CPictureBatch::CancelAll()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    DropDeferred();
    m_cancelled = m_estimating;
    m_changed.notify_all();
}

void CPictureBatch::DropDeferred()
{
    m_nTaken -= unsigned(m_deferred.size());
    m_deferred.clear();
}

void CPictureBatch::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && m_nTaken == 0; });
}

bool CPictureBatch::Fits(std::size_t nBytes) const
{
    return m_nRunning == 0 || m_nRunningBytes + nBytes <= m_nBudget;
}

// Workers estimate what is queued before they load: the estimates are cheap,
// and the loads then start largest first, the oldest of equal ones first, so
// that the large ones do not end the batch alone. A load the budget has no
// room for waits while the ones that fit run; a load alone over the budget
// waits until nothing else runs.
void CPictureBatch::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            auto largest = m_deferred.end();
            for (auto e = m_deferred.begin(); e != m_deferred.end(); ++e)
                if (Fits(e->nBytes) && (largest == m_deferred.end() || e->nBytes > largest->nBytes))
                    largest = e;
            if (largest != m_deferred.end()) {
                CEstimated next = std::move(*largest);
                m_deferred.erase(largest);
                Run(std::move(next.job), next.nBytes, lock);
                continue;
            }
            if (m_bStopping && m_deferred.empty())
                return;
            m_changed.wait(lock);
            continue;
        }
        CJob job = std::move(m_queue.front());
        m_queue.pop_front();
        m_estimating.insert(job.nId);
        ++m_nTaken;

        // The estimate reads the file's header: not under the lock.
        lock.unlock();
        const std::size_t nBytes = m_estimate(job.strPath, job.nBoxWidth, job.nBoxHeight);
        lock.lock();

        m_estimating.erase(job.nId);
        if (m_cancelled.erase(job.nId) != 0) {
            --m_nTaken;
            m_changed.notify_all();
        }
        else {
            m_deferred.push_back({std::move(job), nBytes});
            m_changed.notify_all();
        }
    }
}

void CPictureBatch::Run(CJob job, std::size_t nBytes, std::unique_lock<std::mutex>& lock)
{
    ++m_nRunning;
    m_nRunningBytes += nBytes;
    lock.unlock();

    PictureStatus status = PictureStatus::Damaged;
    PPL_Picture* pPicture = m_load(job.strPath, job.nBoxWidth, job.nBoxHeight, job.frame, &status);
    if (nBytes >= kTrimAfterBytes)
        ReleaseFreeMemory();
    if (job.onDone)
        job.onDone({job.nId, pPicture, status});
    else if (pPicture != nullptr)
        PPL_FreePicture(pPicture);
    job.onDone = nullptr;

    lock.lock();
    --m_nRunning;
    m_nRunningBytes -= nBytes;
    --m_nTaken;
    m_changed.notify_all();
}
