// Writes the cartridge image: the viewer "KD.BIN" unchanged, then the PHOTOS
// block with one record per photo that has a picture.

#include "cartridge/AppDirectory.h"
#include "cartridge/CartridgeFormat.h"
#include "cartridge/RecordEncoding.h"
#include "model/PhotoList.h"
#include "model/StdioFile.h"
#include "picture/PictureLibrary.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

namespace {

// The test that selects the photos that get a record; the count written
// before the records uses it too, so the two always agree.
bool IsRecordable(const CPhotoItem& photo)
{
    const PPL_Picture* p = photo.GetPicture();
    return p != nullptr && PPL_BytesPerPixel(p->layout) != 0 && p->pixels != nullptr &&
           p->width >= 1 && p->width <= CPhotoItem::kScreenWidth && p->height >= 1 &&
           p->height <= CPhotoItem::kScreenHeight;
}

bool ReadWholeFile(const std::string& strPath, std::vector<std::uint8_t>& bytes)
{
    FilePtr file(std::fopen(strPath.c_str(), "rb"));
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

// Counts what goes to the target so that a failed write or a cartridge too
// large for the console is known before the result is given.
class CImageOutput
{
public:
    explicit CImageOutput(std::FILE* pFile) : m_pFile(pFile) {}

    void Write(const void* pData, std::size_t nBytes)
    {
        if (nBytes == 0)
            return;
        m_nWritten += nBytes;
        if (m_bOk && m_nWritten <= kMaxCartridgeBytes)
            m_bOk = std::fwrite(pData, 1, nBytes, m_pFile) == nBytes;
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
    bool Ok() const { return m_bOk && m_nWritten <= kMaxCartridgeBytes; }

private:
    std::FILE* m_pFile;
    std::uint64_t m_nWritten = 0;
    bool m_bOk = true;
};

void WriteRecord(CImageOutput& out, const CPhotoItem& photo, std::uint8_t* pPixels,
                 std::uint8_t* pStream, uLong nStreamCapacity)
{
    const PPL_Picture& picture = *photo.GetPicture();
    const std::size_t nRaw = EncodePixels(picture, pPixels, kScreenPixelBytes);
    uLongf n = nStreamCapacity;
    if (compress2(pStream, &n, pPixels, uLong(nRaw), Z_BEST_COMPRESSION) != Z_OK) {
        // Cannot happen with compressBound's room; a record without its whole
        // stream must never reach the image.
        out.Fail();
        return;
    }
    const std::uint32_t nStored = StoredSize(std::uint32_t(n));
    out.WriteU32(std::uint32_t(nRaw));
    out.WriteU32(std::uint32_t(n));
    out.WriteU32(nStored);
    out.WriteU32(std::uint32_t(picture.width));
    out.WriteU32(std::uint32_t(picture.height));
    out.WriteU32(EncodeColor(photo.GetColor()));
    out.WriteU32(EncodeDate(photo.GetFullPath()));
    const auto title = FoldTitle(photo.GetTitle());
    out.Write(title.data(), title.size());
    out.Write(pStream, n);
    out.WriteZeros(nStored - n);
}

} // namespace

int CPhotoList::GenerateRom(const std::string& strPath, int nLanguage) const
{
    std::vector<std::uint8_t> stub;
    if (!ReadWholeFile(std::string(g_szAppDir) + kViewerFileName, stub))
        return 0;

    FilePtr target(std::fopen(strPath.c_str(), "wb"));
    if (!target)
        return 0;
    CImageOutput out(target.get());
    out.Write(stub.data(), stub.size());

    std::uint32_t nPhotos = 0;
    for (const CPhotoItem* p = GetFirst(); p != nullptr; p = p->GetNext())
        nPhotos += IsRecordable(*p) ? 1 : 0;

    bool bDone = false;
    if (nPhotos > 0 && out.Ok()) {
        // zlib's worst case for a screen that does not compress (noise).
        const uLong nStreamCapacity = compressBound(kScreenPixelBytes);
        std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[kScreenPixelBytes]);
        std::unique_ptr<std::uint8_t[]> stream(new (std::nothrow) std::uint8_t[nStreamCapacity]);
        if (pixels && stream) {
            out.Write(kPhotosMagic, sizeof kPhotosMagic);
            out.WriteU32(std::uint32_t(nLanguage));
            out.WriteU32(nPhotos);
            for (const CPhotoItem* p = GetFirst(); p != nullptr && out.Ok(); p = p->GetNext()) {
                if (IsRecordable(*p))
                    WriteRecord(out, *p, pixels.get(), stream.get(), nStreamCapacity);
            }
            bDone = out.Ok();
        }
    }

    const bool bClosed = std::fclose(target.release()) == 0;
    if (bDone && bClosed)
        return 1;
    // A block that was cut short (full disk, too large for a cartridge) is taken
    // back, so the target never looks like a whole image.
    std::error_code ignored;
    if (std::filesystem::file_size(strPath, ignored) > stub.size())
        std::filesystem::resize_file(strPath, stub.size(), ignored);
    return 0;
}
