// SPDX-License-Identifier: MIT
#pragma once

// A photo's cartridge record made while its picture decodes, from the rows
// the decoder reports final (PictureRowsReady): they are copied on the
// decoding thread and deflated on a thread of this record's own, so that the
// level 9 deflate, which on flat or patterned pictures takes half as long as
// the decode itself, ends soon after the decode instead of starting there. A
// decode that reports no rows costs no thread: the record is made at the end,
// as PhotoRecord makes it.

#include "cartridge/RomWriter.h"
#include "picture/PictureLibrary.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CStreamedRecord
{
public:
    explicit CStreamedRecord(ColorMapping mapping);
    ~CStreamedRecord();
    CStreamedRecord(const CStreamedRecord&) = delete;
    CStreamedRecord& operator=(const CStreamedRecord&) = delete;

    // The decoder's report, on the decoding thread.
    void RowsReady(const PPL_Picture& picture, int nTopRows);
    // The record of the decoded picture, PhotoRecord's bytes; once.
    RomRecord Finish(const PPL_Picture& picture, const std::string& strLoadPath);

private:
    void Deflate();
    void Stop();

    CRecordStream m_stream;
    ColorMapping m_mapping;
    std::mutex m_mutex;
    std::condition_variable m_taken;
    int m_nTaken = 0; // the rows the stream has taken, from the top
    bool m_bStop = false;
    bool m_bNoThread = false; // none could be started: Finish deflates it all
    std::thread m_thread;
};
