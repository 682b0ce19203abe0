// SPDX-License-Identifier: MIT
#include "model/StreamedRecord.h"

#include "model/PhotoLoad.h"

#include <system_error>

// Passes rows from the decoding thread to a deflating thread through m_stream. RowsReady publishes
// the count of rows taken in m_nTaken, and Deflate works up to that count. The mutex guards the
// count and flags, not the stream's work. Finish ends the thread first.
CStreamedRecord::CStreamedRecord(ColorMapping mapping) : m_stream(mapping), m_mapping(mapping) {}

CStreamedRecord::~CStreamedRecord()
{
    Stop();
}

void CStreamedRecord::RowsReady(const PPL_Picture& picture, int nTopRows)
{
    const int nTaken = m_stream.TakeRows(picture, nTopRows);
    {
        std::lock_guard lock(m_mutex);
        m_nTaken = nTaken;
        if (m_bNoThread)
            return;
    }
    if (m_thread.joinable()) {
        m_taken.notify_one();
        return;
    }
    try {
        // No notify is needed: the count is already set when the new thread first checks it.
        m_thread = std::thread([this] { Deflate(); });
    }
    catch (const std::system_error&) {
        std::lock_guard lock(m_mutex);
        m_bNoThread = true;
    }
}

void CStreamedRecord::Deflate()
{
    std::unique_lock lock(m_mutex);
    for (int nDeflated = 0;;) {
        m_taken.wait(lock, [&] { return m_bStop || m_nTaken > nDeflated; });
        // Reached only on a stop with nothing left, so rows already taken are still deflated
        // first.
        if (m_nTaken <= nDeflated)
            return;
        nDeflated = m_nTaken;
        // Unlocked so that RowsReady can publish more rows meanwhile.
        lock.unlock();
        m_stream.DeflateTaken(nDeflated);
        lock.lock();
    }
}

void CStreamedRecord::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_taken.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

RomRecord CStreamedRecord::Finish(const PPL_Picture& picture, const std::string& strLoadPath)
{
    Stop();
    return m_stream.Finish(PhotoForRecord(picture, strLoadPath, m_mapping));
}
