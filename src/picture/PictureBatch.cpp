#include "picture/PictureBatch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::size_t EstimateWithLibrary(const std::string& strPath, int nBoxWidth, int nBoxHeight)
{
    return PPL_EstimateLoadBytes(strPath.c_str(), nBoxWidth, nBoxHeight);
}

PPL_Picture* LoadWithLibrary(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                             PictureStatus* pStatus)
{
    return PPL_LoadFittedPicture(strPath.c_str(), nBoxWidth, nBoxHeight, pStatus);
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
        m_cancelled = m_waiting;
        m_bStopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

std::uint64_t CPictureBatch::Load(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                                  Callback onDone)
{
    // The working directory is the calling thread's to change (a list moves
    // it to its own folder): a worker must not resolve the path later.
    std::string strAbsolute = strPath;
    if (!strPath.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(strPath, error);
        if (!error)
            strAbsolute = absolute.string();
    }
    std::uint64_t nId = 0;
    {
        std::lock_guard lock(m_mutex);
        nId = m_nNextId++;
        m_queue.push_back({nId, std::move(strAbsolute), nBoxWidth, nBoxHeight, std::move(onDone)});
    }
    m_changed.notify_all();
    return nId;
}

void CPictureBatch::Cancel(std::uint64_t nId)
{
    std::lock_guard lock(m_mutex);
    const auto queued =
        std::find_if(m_queue.begin(), m_queue.end(), [&](const CJob& job) { return job.nId == nId; });
    if (queued != m_queue.end())
        m_queue.erase(queued);
    else if (m_waiting.count(nId) != 0)
        m_cancelled.insert(nId);
    m_changed.notify_all();
}

void CPictureBatch::CancelAll()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_cancelled = m_waiting;
    m_changed.notify_all();
}

void CPictureBatch::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && m_nTaken == 0; });
}

void CPictureBatch::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        CJob job = std::move(m_queue.front());
        m_queue.pop_front();
        m_waiting.insert(job.nId);
        ++m_nTaken;

        // The estimate reads the file's header: not under the lock.
        lock.unlock();
        const std::size_t nBytes = m_estimate(job.strPath, job.nBoxWidth, job.nBoxHeight);
        lock.lock();

        // A load starts when the budget has room for it or nothing else runs;
        // while a large one waits, later ones that fit go ahead of it, so that
        // the other workers are not idle behind it.
        m_changed.wait(lock, [&] {
            return m_cancelled.count(job.nId) != 0 || m_nRunning == 0 ||
                   m_nRunningBytes + nBytes <= m_nBudget;
        });
        m_waiting.erase(job.nId);
        if (m_cancelled.erase(job.nId) != 0) {
            --m_nTaken;
            m_changed.notify_all();
            continue;
        }
        ++m_nRunning;
        m_nRunningBytes += nBytes;
        m_changed.notify_all();

        lock.unlock();
        PictureStatus status = PictureStatus::Damaged;
        PPL_Picture* pPicture = m_load(job.strPath, job.nBoxWidth, job.nBoxHeight, &status);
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
}
