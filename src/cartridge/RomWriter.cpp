// SPDX-License-Identifier: MIT
#include "cartridge/RomWriter.h"

#include "cartridge/AppDirectory.h"
#include "cartridge/PhotosBlock.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/TitleFolding.h"
#include "io/AtomicFile.h"
#include "io/StdioFile.h"
#include "io/Utf8Path.h"
#include "picture/PictureLibrary.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// The test that selects the photos that get a record; the count written
// before the records uses it too, so the two always agree.
bool IsRecordable(const RomPhoto& photo)
{
    const PPL_Picture* p = photo.pPicture;
    return p != nullptr && PPL_BytesPerPixel(p->layout) != 0 && p->pixels != nullptr &&
           p->width >= 1 && unsigned(p->width) <= KD_SCREEN_WIDTH && p->height >= 1 &&
           unsigned(p->height) <= KD_SCREEN_HEIGHT;
}

bool ReadWholeFile(const std::string& strPath, std::vector<std::uint8_t>& bytes)
{
    const FilePtr file = OpenRegularFile(strPath);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    try {
        bytes.resize(std::size_t(size));
    }
    catch (const std::bad_alloc&) {
        return false;
    }
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

// The logo goes into the copy of the viewer's header; the complement covers
// the bytes after it and is written again so that the header stays whole.
bool StampBootLogo(std::vector<std::uint8_t>& stub, const BootLogo& logo)
{
    if (stub.size() < KD_ROM_HEADER_BYTES)
        return false;
    std::copy(logo.begin(), logo.end(), stub.begin() + KD_LOGO_OFFSET);
    stub[KD_COMPLEMENT_OFFSET] = HeaderComplement(stub.data());
    return true;
}

// Counts what goes to the target so that a failed write or a cartridge too
// large for the console is known before the result is given.
class CImageOutput
{
public:
    explicit CImageOutput(CAtomicFile& file) : m_file(file) {}

    void Write(const void* pData, std::size_t nBytes)
    {
        m_nWritten += nBytes;
        if (m_bOk && m_nWritten <= KD_MAX_CARTRIDGE_BYTES)
            m_bOk = m_file.Write(pData, nBytes);
    }
    void WriteZeros(std::size_t nBytes)
    {
        static constexpr std::uint8_t kZeros[4] = {};
        Write(kZeros, nBytes);
    }
    void Fail(RomError error)
    {
        m_bOk = false;
        m_error = error;
    }
    bool Ok() const { return m_bOk && m_nWritten <= KD_MAX_CARTRIDGE_BYTES; }
    RomError Error() const
    {
        if (m_nWritten > KD_MAX_CARTRIDGE_BYTES)
            return RomError::TooLarge;
        return m_bOk ? RomError::None : m_error;
    }

private:
    CAtomicFile& m_file;
    std::uint64_t m_nWritten = 0;
    bool m_bOk = true;
    RomError m_error = RomError::NotWritable;
};

// zlib's worst case for a screen that does not compress (noise).
const uLong kStreamCapacity = compressBound(kScreenPixelBytes);

// A record's whole bytes for the longest stream, padding included.
const std::size_t kRecordCapacity = KD_RECORD_HEADER_BYTES + KD_STORED_SIZE(kStreamCapacity);

void PutU32(std::uint8_t*& p, std::uint32_t value)
{
    const auto le = LittleEndian32(value);
    p = std::copy(le.begin(), le.end(), p);
}

} // namespace

// What one thread needs to make records, kept for all it makes: a screen of
// pixels and a level 9 deflater, which after deflateReset gives the stream
// compress2 gives without compress2's quarter megabyte of state allocated and
// freed for each record. A record's rows may go in a few at a time, top row
// first, as a decoder finishes them (deflate's stream does not depend on how
// its input is cut), and the rows taken may be deflated on another thread
// while more are taken: the two work on different rows of the screen.
class CRecordEncoder
{
public:
    CRecordEncoder() : m_pixels(new (std::nothrow) std::uint8_t[kScreenPixelBytes])
    {
        m_bReady = m_pixels && deflateInit(&m_z, Z_BEST_COMPRESSION) == Z_OK;
    }
    ~CRecordEncoder()
    {
        if (m_bReady)
            deflateEnd(&m_z);
    }
    CRecordEncoder(const CRecordEncoder&) = delete;
    CRecordEncoder& operator=(const CRecordEncoder&) = delete;

    // A new record of the picture, in record's room, which its rows then fill.
    void Begin(const PPL_Picture& picture, ColorMapping mapping, RomRecord& record)
    {
        record.bOk = false;
        m_pPicture = &picture;
        m_mapping = mapping;
        m_nTaken = m_nDeflated = 0;
        m_nRowBytes = std::size_t(std::max(picture.width, 0)) * 2;
        m_bGoing = m_bReady && deflateReset(&m_z) == Z_OK;
        if (!m_bGoing)
            return;
        try {
            record.bytes.resize(kRecordCapacity);
        }
        catch (const std::bad_alloc&) {
            m_bGoing = false;
            return;
        }
        m_z.next_out = record.bytes.data() + KD_RECORD_HEADER_BYTES;
        m_z.avail_out = uInt(kStreamCapacity);
    }

    // The picture the record is of.
    const PPL_Picture* Picture() const { return m_pPicture; }

    // The console pixels of the picture's rows from the first not yet taken
    // up to nTopRows; the rows taken in all.
    int TakeRows(const PPL_Picture& picture, int nTopRows)
    {
        nTopRows = std::min(nTopRows, int(picture.height));
        if (nTopRows > m_nTaken && EncodePixelRows(picture, m_pixels.get(), kScreenPixelBytes,
                                                   m_mapping, m_nTaken, nTopRows) != 0)
            m_nTaken = nTopRows;
        return m_nTaken;
    }

    // The rows taken from the first not yet deflated up to nRows, deflated.
    void DeflateRows(int nRows)
    {
        if (!m_bGoing || nRows <= m_nDeflated)
            return;
        m_z.next_in = m_pixels.get() + std::size_t(m_nDeflated) * m_nRowBytes;
        m_z.avail_in = uInt(std::size_t(nRows - m_nDeflated) * m_nRowBytes);
        m_nDeflated = nRows;
        m_bGoing = deflate(&m_z, Z_NO_FLUSH) == Z_OK && m_z.avail_in == 0;
    }

    // The rest of the photo's rows, then the record's stream and header. With
    // compressBound's room only a want of memory fails, and a record without
    // its whole stream must never reach the image: bOk says so.
    void Finish(const RomPhoto& photo, RomRecord& record)
    {
        const PPL_Picture& picture = *photo.pPicture;
        TakeRows(picture, picture.height);
        DeflateRows(m_nTaken);
        m_z.avail_in = 0;
        m_pPicture = nullptr;
        if (!m_bGoing || deflate(&m_z, Z_FINISH) != Z_STREAM_END)
            return;
        m_bGoing = false;
        const auto nRaw = std::uint32_t(m_z.total_in);
        const auto nStream = std::uint32_t(m_z.total_out);
        const auto nStored = std::uint32_t(KD_STORED_SIZE(nStream));
        std::uint8_t* p = record.bytes.data();
        PutU32(p, nRaw);
        PutU32(p, nStream);
        PutU32(p, nStored);
        PutU32(p, std::uint32_t(picture.width));
        PutU32(p, std::uint32_t(picture.height));
        PutU32(p, EncodeColor(photo.crColor, photo.mapping));
        PutU32(p, EncodeDate(photo.strPath));
        const TitleField title = FoldTitle(photo.strTitle);
        std::copy(title.begin(), title.end(), p);
        const std::size_t nBytes = KD_RECORD_HEADER_BYTES + nStored;
        std::fill(record.bytes.begin() + std::ptrdiff_t(KD_RECORD_HEADER_BYTES + nStream),
                  record.bytes.begin() + std::ptrdiff_t(nBytes), std::uint8_t(0));
        record.bytes.resize(nBytes);
        record.bOk = true;
    }

    void Encode(const RomPhoto& photo, RomRecord& record)
    {
        Begin(*photo.pPicture, photo.mapping, record);
        Finish(photo, record);
    }

private:
    std::unique_ptr<std::uint8_t[]> m_pixels;
    z_stream m_z{};
    bool m_bReady = false;
    const PPL_Picture* m_pPicture = nullptr; // between Begin and Finish
    ColorMapping m_mapping = ColorMapping::Plain;
    std::size_t m_nRowBytes = 0;
    bool m_bGoing = false; // between Begin and Finish, with nothing failed
    int m_nTaken = 0;      // rows in console pixels, from the top
    int m_nDeflated = 0;   // of those, the rows deflated
};

namespace {

// A record kept for later holds only its own bytes.
RomRecord Trimmed(RomRecord record)
{
    try {
        record.bytes.shrink_to_fit();
    }
    catch (const std::bad_alloc&) {
        return RomRecord{{}, false};
    }
    return record;
}

// A slot of the ring, with the record in it once compressed.
struct CompressedRecord
{
    RomRecord record;
    bool bDone = false;
};

// Level 9 takes nearly all of a write's time, and each record's stream
// depends on its photo alone: worker threads compress the records ahead of
// the one the calling thread writes next, into a ring of a few buffers per
// thread, so that memory stays bounded however long the list. The calling
// thread compresses a record itself when no worker has taken it yet, which
// with one thread is the whole work.
class CRecordCompressor
{
public:
    explicit CRecordCompressor(const std::vector<const RomPhoto*>& records) : m_records(records) {}
    ~CRecordCompressor()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_workAvailable.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    CRecordCompressor(const CRecordCompressor&) = delete;
    CRecordCompressor& operator=(const CRecordCompressor&) = delete;

    // The buffers for nThreads threads; false when memory ran out.
    bool Allocate(unsigned nThreads)
    {
        m_nThreads = unsigned(std::min<std::size_t>(std::max(nThreads, 1u), m_records.size()));
        m_slots.resize(std::min<std::size_t>(m_records.size(), kSlotsPerThread * m_nThreads));
        try {
            for (CompressedRecord& slot : m_slots)
                slot.record.bytes.reserve(kRecordCapacity);
        }
        catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Starts the workers; with fewer than asked for (the system refused a
    // thread) the calling thread takes up the rest.
    void Start()
    {
        try {
            for (unsigned i = 1; i < m_nThreads; ++i)
                m_workers.emplace_back([this] { Work(); });
        }
        catch (const std::system_error&) {
        }
    }

    // Record i, compressed; valid until Release(i). Records are taken in
    // order, each once.
    const RomRecord& Take(std::size_t i)
    {
        CompressedRecord& slot = m_slots[i % m_slots.size()];
        std::unique_lock lock(m_mutex);
        m_recordDone.wait(lock, [&] { return slot.bDone || m_nNext == i; });
        if (!slot.bDone) {
            ++m_nNext;
            lock.unlock();
            m_encoder.Encode(*m_records[i], slot.record);
            lock.lock();
            slot.bDone = true;
        }
        return slot.record;
    }

    void Release(std::size_t i)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_slots[i % m_slots.size()].bDone = false;
            m_nReleased = i + 1;
        }
        m_workAvailable.notify_one();
    }

private:
    // Level 9 takes from 1 to 35 ms for a real photo: with four streams per
    // thread the others run ahead of a slow one (100 photos, 15 cores: two
    // per thread 98 ms, four 78, eight no faster).
    static constexpr std::size_t kSlotsPerThread = 4;

    void Work()
    {
        CRecordEncoder encoder;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_workAvailable.wait(lock, [&] {
                return m_bStop || m_nNext >= m_records.size() || m_nNext < m_nReleased + m_slots.size();
            });
            if (m_bStop || m_nNext >= m_records.size())
                return;
            const std::size_t i = m_nNext++;
            CompressedRecord& slot = m_slots[i % m_slots.size()];
            lock.unlock();
            encoder.Encode(*m_records[i], slot.record);
            lock.lock();
            slot.bDone = true;
            m_recordDone.notify_one();
        }
    }

    const std::vector<const RomPhoto*>& m_records;
    unsigned m_nThreads = 1;
    std::vector<CompressedRecord> m_slots;
    std::vector<std::thread> m_workers;
    CRecordEncoder m_encoder; // the calling thread's
    std::mutex m_mutex;
    std::condition_variable m_workAvailable; // a slot was freed, or stop
    std::condition_variable m_recordDone;
    std::size_t m_nNext = 0;     // the first record no thread has taken
    std::size_t m_nReleased = 0; // the records written, whose slots are free again
    bool m_bStop = false;
};

// The viewer as the image begins with it: its file, with the logo when one
// is given.
bool ReadStub(const RomOptions& options, std::vector<std::uint8_t>& stub)
{
    return ReadWholeFile(std::string(g_szAppDir) + kViewerFileName, stub) &&
           (options.pLogo == nullptr || StampBootLogo(stub, *options.pLogo));
}

// The image into the opened file: the viewer, the block's head, then the
// nRecords records as record(i) gives them in order, each given back by
// release(i) once written.
RomError WriteImage(CAtomicFile& file, const std::vector<std::uint8_t>& stub, int nLanguage,
               std::size_t nRecords, const RomOptions& options,
               const std::function<const RomRecord&(std::size_t)>& record,
               const std::function<void(std::size_t)>& release)
{
    CImageOutput out(file);
    out.Write(stub.data(), stub.size());
    const PhotosBlockHeader header = MakePhotosBlockHeader(nLanguage, nRecords);
    out.Write(header.data(), header.size());
    for (std::size_t i = 0; i < nRecords && out.Ok(); ++i) {
        const RomRecord& ready = record(i);
        if (ready.bOk)
            out.Write(ready.bytes.data(), ready.bytes.size());
        else
            out.Fail(RomError::OutOfMemory);
        release(i);
        if (out.Ok() && options.progress)
            options.progress(i + 1, nRecords);
    }
    // A cut-short or oversized image is never committed; the file's
    // destructor takes the new file back.
    if (!out.Ok())
        return out.Error();
    return file.Commit() ? RomError::None : RomError::NotWritable;
}

// The result of a write, its reason given where asked for.
int Report(RomError error, RomError* pError)
{
    if (pError != nullptr)
        *pError = error;
    return error == RomError::None ? 1 : 0;
}

} // namespace

std::uint64_t ViewerFileBytes()
{
    std::error_code error;
    const std::uintmax_t nBytes =
        std::filesystem::file_size(PathFromUtf8(std::string(g_szAppDir) + kViewerFileName), error);
    return error ? 0 : std::uint64_t(nBytes);
}

void RelabelRomRecord(RomRecord& record, COLORREF crColor, std::uint32_t nDate,
                      const std::string& strTitle, ColorMapping mapping)
{
    if (record.bytes.size() < KD_RECORD_HEADER_BYTES)
        return;
    std::uint8_t* p = record.bytes.data() + KD_RECORD_COLOR_OFFSET;
    PutU32(p, EncodeColor(crColor, mapping));
    PutU32(p, nDate);
    const TitleField title = FoldTitle(strTitle);
    std::copy(title.begin(), title.end(), p);
}

RomRecord EncodeRomRecord(const RomPhoto& photo)
{
    RomRecord record;
    if (IsRecordable(photo)) {
        // Each thread keeps its deflater for the records it makes.
        thread_local CRecordEncoder encoder;
        encoder.Encode(photo, record);
        record = Trimmed(std::move(record));
    }
    return record;
}

CRecordStream::CRecordStream(ColorMapping mapping)
    : m_pEncoder(new (std::nothrow) CRecordEncoder), m_mapping(mapping)
{
}

CRecordStream::~CRecordStream() = default;

int CRecordStream::TakeRows(const PPL_Picture& picture, int nTopRows)
{
    if (!m_pEncoder)
        return 0;
    if (m_pEncoder->Picture() == nullptr)
        m_pEncoder->Begin(picture, m_mapping, m_record);
    return m_pEncoder->Picture() == &picture ? m_pEncoder->TakeRows(picture, nTopRows) : 0;
}

void CRecordStream::DeflateTaken(int nRows)
{
    if (m_pEncoder)
        m_pEncoder->DeflateRows(nRows);
}

RomRecord CRecordStream::Finish(const RomPhoto& photo)
{
    if (!IsRecordable(photo))
        return {};
    if (!m_pEncoder)
        return RomRecord{{}, false};
    if (m_pEncoder->Picture() != photo.pPicture || photo.mapping != m_mapping)
        m_pEncoder->Begin(*photo.pPicture, photo.mapping, m_record);
    m_pEncoder->Finish(photo, m_record);
    return Trimmed(std::move(m_record));
}

int WriteRomRecords(const std::string& strPath, const std::vector<RomRecord>& records, int nLanguage,
                    const RomOptions& options, RomError* pError)
{
    std::vector<std::uint8_t> stub;
    if (!ReadStub(options, stub))
        return Report(RomError::ViewerMissing, pError);
    std::vector<const RomRecord*> written;
    std::uint64_t nImageBytes = stub.size() + KD_BLOCK_HEADER_BYTES;
    for (const RomRecord& record : records)
        if (!record.bOk || !record.bytes.empty()) {
            written.push_back(&record);
            nImageBytes += record.bytes.size();
        }
    if (written.empty())
        return Report(RomError::NoPicture, pError);
    if (nImageBytes > KD_MAX_CARTRIDGE_BYTES)
        return Report(RomError::TooLarge, pError);
    CAtomicFile file;
    if (!file.Open(strPath))
        return Report(RomError::NotWritable, pError);
    return Report(WriteImage(
                      file, stub, nLanguage, written.size(), options,
                      [&written](std::size_t i) -> const RomRecord& { return *written[i]; },
                      [](std::size_t) {}),
                  pError);
}

int WriteRom(const std::string& strPath, const std::vector<RomPhoto>& photos, int nLanguage,
             const RomOptions& options, RomError* pError)
{
    std::vector<std::uint8_t> stub;
    if (!ReadStub(options, stub))
        return Report(RomError::ViewerMissing, pError);

    std::vector<const RomPhoto*> records;
    for (const RomPhoto& photo : photos)
        if (IsRecordable(photo))
            records.push_back(&photo);
    if (records.empty())
        return Report(RomError::NoPicture, pError);

    const unsigned nThreads =
        options.nThreads != 0 ? options.nThreads : std::max(std::thread::hardware_concurrency(), 1u);
    CRecordCompressor compressor(records);
    if (!compressor.Allocate(nThreads))
        return Report(RomError::OutOfMemory, pError);
    CAtomicFile file;
    if (!file.Open(strPath))
        return Report(RomError::NotWritable, pError);
    compressor.Start();
    return Report(WriteImage(
                      file, stub, nLanguage, records.size(), options,
                      [&compressor](std::size_t i) -> const RomRecord& { return compressor.Take(i); },
                      [&compressor](std::size_t i) { compressor.Release(i); }),
                  pError);
}
