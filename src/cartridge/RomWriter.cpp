#include "cartridge/RomWriter.h"

#include "cartridge/AppDirectory.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/TitleFolding.h"
#include "io/AtomicFile.h"
#include "io/StdioFile.h"
#include "picture/PictureLibrary.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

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

void WriteRecord(CImageOutput& out, const RomPhoto& photo, std::uint8_t* pPixels,
                 std::uint8_t* pStream, uLong nStreamCapacity)
{
    const PPL_Picture& picture = *photo.pPicture;
    const std::size_t nRaw = EncodePixels(picture, pPixels, kScreenPixelBytes);
    uLongf n = nStreamCapacity;
    if (compress2(pStream, &n, pPixels, uLong(nRaw), Z_BEST_COMPRESSION) != Z_OK) {
        // Cannot happen with compressBound's room; a record without its whole
        // stream must never reach the image.
        out.Fail();
        return;
    }
    const auto nStored = std::uint32_t(KD_STORED_SIZE(n));
    out.WriteU32(std::uint32_t(nRaw));
    out.WriteU32(std::uint32_t(n));
    out.WriteU32(nStored);
    out.WriteU32(std::uint32_t(picture.width));
    out.WriteU32(std::uint32_t(picture.height));
    out.WriteU32(EncodeColor(photo.crColor));
    out.WriteU32(EncodeDate(photo.strPath));
    const TitleField title = FoldTitle(photo.strTitle);
    out.Write(title.data(), title.size());
    out.Write(pStream, n);
    out.WriteZeros(nStored - n);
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

    const auto nPhotos = std::size_t(std::count_if(photos.begin(), photos.end(), IsRecordable));
    if (nPhotos == 0)
        return 0;

    // zlib's worst case for a screen that does not compress (noise).
    const uLong nStreamCapacity = compressBound(kScreenPixelBytes);
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[kScreenPixelBytes]);
    std::unique_ptr<std::uint8_t[]> stream(new (std::nothrow) std::uint8_t[nStreamCapacity]);
    CAtomicFile file;
    if (!pixels || !stream || !file.Open(strPath))
        return 0;

    static constexpr char kMagic[KD_MAGIC_BYTES] = KD_MAGIC;
    CImageOutput out(file);
    out.Write(stub.data(), stub.size());
    out.Write(kMagic, sizeof kMagic);
    out.WriteU32(std::uint32_t(nLanguage));
    out.WriteU32(std::uint32_t(nPhotos));
    std::size_t nDone = 0;
    for (const RomPhoto& photo : photos) {
        if (!out.Ok())
            break;
        if (!IsRecordable(photo))
            continue;
        WriteRecord(out, photo, pixels.get(), stream.get(), nStreamCapacity);
        if (out.Ok() && options.progress)
            options.progress(++nDone, nPhotos);
    }
    // A cut-short or oversized image is never committed; the file's
    // destructor takes the new file back.
    return out.Ok() && file.Commit() ? 1 : 0;
}
