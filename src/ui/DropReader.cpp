// SPDX-License-Identifier: MIT
#include "ui/DropReader.h"

#include "model/PhotosInList.h"
#include "picture/DroppedPaths.h"

#include <QThread>

#include <atomic>

// Reads drops one at a time on a worker thread. Read queues a Job, StartNext moves the front one
// to m_pRunning and starts its thread, and OnFinished emits the result and starts the next. While
// the thread runs, the window's side touches only the job's atomic bStop; it reads the result
// after the thread has finished.
struct CDropReader::Job {
    QList<QUrl> urls;
    std::vector<std::string> held;
    ReadDrop result;
    std::atomic<bool> bStop{false};
};

CDropReader::CDropReader(QObject* pParent) : QObject(pParent) {}

CDropReader::~CDropReader()
{
    if (m_pThread != nullptr) {
        // Set before the wait, so that the worker can leave out the rest of its job.
        m_pRunning->bStop = true;
        m_pThread->wait();
    }
}

void CDropReader::Read(QList<QUrl> urls, int nRow, std::vector<std::string> held)
{
    auto pJob = std::make_shared<Job>();
    pJob->urls = std::move(urls);
    pJob->held = std::move(held);
    pJob->result.nRow = nRow;
    m_waiting.push_back(std::move(pJob));
    StartNext();
}

bool CDropReader::IsReading() const
{
    // A cancelled job may still be running, but its result will not be emitted, so it does not
    // count.
    return !m_waiting.empty() || (m_pRunning != nullptr && !m_pRunning->bStop);
}

void CDropReader::CancelAll()
{
    m_waiting.clear();
    if (m_pRunning != nullptr)
        m_pRunning->bStop = true;
}

void CDropReader::StartNext()
{
    if (m_pThread != nullptr || m_waiting.empty())
        return;
    m_pRunning = std::move(m_waiting.front());
    m_waiting.pop_front();
    // The lambda shares ownership of the job, which therefore outlives any reset of m_pRunning.
    m_pThread = QThread::create([pJob = m_pRunning] {
        const QStringList found = ExpandDroppedPaths(pJob->urls, &pJob->result.nSkipped, &pJob->bStop);
        pJob->result.paths.reserve(std::size_t(found.size()));
        for (const QString& strPath : found)
            pJob->result.paths.push_back(strPath.toStdString());
        // Each path is looked up on the disk: the worker's job too.
        if (!pJob->bStop)
            pJob->result.inList = FindPathsAmong(pJob->held, pJob->result.paths);
    });
    connect(m_pThread, &QThread::finished, this, &CDropReader::OnFinished);
    m_pThread->start();
}

void CDropReader::OnFinished()
{
    m_pThread->deleteLater();
    m_pThread = nullptr;
    // Cleared before the signal, so that IsReading no longer counts this drop when a slot asks.
    const std::shared_ptr<Job> pJob = std::move(m_pRunning);
    m_pRunning.reset();
    // The next drop is read once this one is in, after any question it asks.
    if (!pJob->bStop)
        emit dropRead(pJob->result);
    StartNext();
}
