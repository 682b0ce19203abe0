#include "cartridge/RomWriter.h"

#include "cartridge/AppDirectory.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/TitleFolding.h"
#include "io/AtomicFile.h"
#include "io/StdioFile.h"
#include "picture/PictureLibrary.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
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
    void WriteU32(std::uint32_t value)
    {
        const auto le = LittleEndian32(value);
        Write(le.data(), le.size());
    }
    void WriteZeros(std::size_t nBytes)
    {
        static constexpr std::uint8_t kZeros[4] = {};
        Write(kZeros, nBytes);
    }
    void Fail() { m_bOk = false; }
    bool Ok() const { return m_bOk && m_nWritten <= KD_MAX_CARTRIDGE_BYTES; }

private:
    CAtomicFile& m_file;
    std::uint64_t m_nWritten = 0;
    bool m_bOk = true;
};

// zlib's worst case for a screen that does not compress (noise).
const uLong kStreamCapacity = compressBound(kScreenPixelBytes);

// A record's stream, in a buffer that holds the longest stream of a screen.
struct CompressedRecord
{
    std::unique_ptr<std::uint8_t[]> stream;
    std::size_t nRaw = 0;
    uLongf nStream = 0;
    bool bOk = false;
    bool bDone = false;
};

// What one thread needs to make records, kept for all it makes: a screen of
// pixels and a level 9 deflater, which after deflateReset gives the stream
// compress2 gives without compress2's quarter megabyte of state allocated and
// freed for each record.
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

    // With compressBound's room only a want of memory fails, and a record
    // without its whole stream must never reach the image: bOk says so.
    void Encode(const PPL_Picture& picture, CompressedRecord& record)
    {
        record.nRaw = EncodePixels(picture, m_pixels.get(), kScreenPixelBytes);
        record.bOk = false;
        if (!m_bReady || deflateReset(&m_z) != Z_OK)
            return;
        m_z.next_in = m_pixels.get();
        m_z.avail_in = uInt(record.nRaw);
        m_z.next_out = record.stream.get();
        m_z.avail_out = uInt(kStreamCapacity);
        record.bOk = deflate(&m_z, Z_FINISH) == Z_STREAM_END;
        record.nStream = m_z.total_out;
    }

private:
    std::unique_ptr<std::uint8_t[]> m_pixels;
    z_stream m_z{};
    bool m_bReady = false;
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
        for (CompressedRecord& slot : m_slots) {
            slot.stream.reset(new (std::nothrow) std::uint8_t[kStreamCapacity]);
            if (!slot.stream)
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
    const CompressedRecord& Take(std::size_t i)
    {
        CompressedRecord& slot = m_slots[i % m_slots.size()];
        std::unique_lock lock(m_mutex);
        m_recordDone.wait(lock, [&] { return slot.bDone || m_nNext == i; });
        if (!slot.bDone) {
            ++m_nNext;
            lock.unlock();
            m_encoder.Encode(*m_records[i]->pPicture, slot);
            lock.lock();
            slot.bDone = true;
        }
        return slot;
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
            encoder.Encode(*m_records[i]->pPicture, slot);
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

void WriteRecord(CImageOutput& out, const RomPhoto& photo, const CompressedRecord& record)
{
    if (!record.bOk) {
        out.Fail();
        return;
    }
    const PPL_Picture& picture = *photo.pPicture;
    const auto nStored = std::uint32_t(KD_STORED_SIZE(record.nStream));
    out.WriteU32(std::uint32_t(record.nRaw));
    out.WriteU32(std::uint32_t(record.nStream));
    out.WriteU32(nStored);
    out.WriteU32(std::uint32_t(picture.width));
    out.WriteU32(std::uint32_t(picture.height));
    out.WriteU32(EncodeColor(photo.crColor));
    out.WriteU32(EncodeDate(photo.strPath));
    const TitleField title = FoldTitle(photo.strTitle);
    out.Write(title.data(), title.size());
    out.Write(record.stream.get(), record.nStream);
    out.WriteZeros(nStored - record.nStream);
}

} // namespace

int WriteRom(const std::string& strPath, const std::vector<RomPhoto>& photos, int nLanguage,
             const RomOptions& options)
{
    std::vector<std::uint8_t> stub;
    if (!ReadWholeFile(std::string(g_szAppDir) + kViewerFileName, stub))
        return 0;
    if (options.pLogo != nullptr && !StampBootLogo(stub, *options.pLogo))
        return 0;

    std::vector<const RomPhoto*> records;
    for (const RomPhoto& photo : photos)
        if (IsRecordable(photo))
            records.push_back(&photo);
    if (records.empty())
        return 0;

    const unsigned nThreads =
        options.nThreads != 0 ? options.nThreads : std::max(std::thread::hardware_concurrency(), 1u);
    CRecordCompressor compressor(records);
    CAtomicFile file;
    if (!compressor.Allocate(nThreads) || !file.Open(strPath))
        return 0;
    compressor.Start();

    static constexpr char kMagic[KD_MAGIC_BYTES] = KD_MAGIC;
    CImageOutput out(file);
    out.Write(stub.data(), stub.size());
    out.Write(kMagic, sizeof kMagic);
    out.WriteU32(std::uint32_t(nLanguage));
    out.WriteU32(std::uint32_t(records.size()));
    for (std::size_t i = 0; i < records.size() && out.Ok(); ++i) {
        WriteRecord(out, *records[i], compressor.Take(i));
        compressor.Release(i);
        if (out.Ok() && options.progress)
            options.progress(i + 1, records.size());
    }
    // A cut-short or oversized image is never committed; the file's
    // destructor takes the new file back.
    return out.Ok() && file.Commit() ? 1 : 0;
}
