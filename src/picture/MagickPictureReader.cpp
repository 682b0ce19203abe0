// SPDX-License-Identifier: MIT
#include "picture/MagickPictureReader.h"

#include "picture/PictureLimits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <magick/api.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Raster formats GraphicsMagick may read for us. Everything else is refused
// before a coder runs: PostScript and PDF go through Ghostscript, SVG and MVG
// draw and may open other files, raw formats need a size from outside. TIFF is
// left to Qt alone: GM's TIFF coder leaves libtiff's process-wide error handler
// pointing at the last read's exception, which Qt's own TIFF reader, sharing
// libtiff, would then write through.
constexpr std::string_view kFormats[] = {
    "AVIF", "BMP",  "CUR", "DCX", "DIB", "GIF", "HEIC", "HEIF", "ICO", "JPEG", "PAM", "PBM", "PCX",
    "PGM",  "PICT", "PNG", "PNM", "PPM", "RAS", "SGI",  "SUN",  "TGA", "WEBP", "XBM", "XPM",
};

void InitialiseMagickOnce()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        InitializeMagick(nullptr);
        // Pixels stay in memory and within the library's bound: no disk or
        // memory-mapped pixel cache to fall back on, and one thread like the
        // rest of the program.
        SetMagickResourceLimit(PixelsResource, kMaxMagickPixels);
        SetMagickResourceLimit(MemoryResource, kMaxMagickBytes);
        SetMagickResourceLimit(MapResource, 0);
        SetMagickResourceLimit(DiskResource, 0);
        SetMagickResourceLimit(ThreadsResource, 1);
    });
}

struct ImageInfoDeleter {
    void operator()(ImageInfo* p) const { DestroyImageInfo(p); }
};
struct ImageDeleter {
    void operator()(Image* p) const { DestroyImageList(p); }
};
using ImageInfoHolder = std::unique_ptr<ImageInfo, ImageInfoDeleter>;
using ImageHolder = std::unique_ptr<Image, ImageDeleter>;

// An exception that leaves the pixels in doubt: any error, and the warning
// coders give for a file that ends too soon.
bool IsFatal(const ExceptionInfo& exception)
{
    return exception.severity >= ErrorException || exception.severity == CorruptImageWarning;
}

// The resource limits set above refused the picture: it is too large, not
// damaged.
bool IsOverLimit(const ExceptionInfo& exception)
{
    return exception.severity == ResourceLimitError ||
           exception.severity == ResourceLimitFatalError;
}

bool IsAcceptedFormat(const char* szMagick)
{
    return std::find(std::begin(kFormats), std::end(kFormats), std::string_view(szMagick)) !=
           std::end(kFormats);
}

// The coder for the file: its content decides when GM recognises it, as for
// SGI files named ".rgb" that the name alone would send to the raw RGB coder;
// its name decides only for formats without a signature, such as TGA.
bool FindFormat(const std::uint8_t* pData, std::size_t nSize, const char* szPath,
                char (&szFormat)[MaxTextExtent])
{
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    szFormat[0] = '\0';
    if (GetMagickFileFormat(pData, std::min<std::size_t>(nSize, 2048), szFormat, MaxTextExtent,
                            &exception) != MagickPass ||
        szFormat[0] == '\0') {
        ImageInfoHolder pInfo(CloneImageInfo(nullptr));
        std::strcpy(pInfo->filename, szPath);
        SetImageInfo(pInfo.get(), MagickFalse, &exception); // MagickFalse: for reading
        std::strcpy(szFormat, pInfo->magick);
    }
    const bool bFound = exception.severity < ErrorException;
    DestroyExceptionInfo(&exception);
    return bFound && IsAcceptedFormat(szFormat);
}

// The image information that holds GM to the file's coder, null when GM has
// none for it or we let it read none.
ImageInfoHolder InfoForFile(const std::uint8_t* pData, std::size_t nSize, const char* szPath)
{
    if (std::strlen(szPath) + 16 >= MaxTextExtent)
        return nullptr;
    InitialiseMagickOnce();
    char szFormat[MaxTextExtent];
    if (!FindFormat(pData, nSize, szPath, szFormat))
        return nullptr;
    // The format named in front of the name holds GM to that coder; the pixels
    // come from the bytes already in memory, never from opening the path again.
    ImageInfoHolder pInfo(CloneImageInfo(nullptr));
    if (std::snprintf(pInfo->filename, MaxTextExtent, "%s:%s", szFormat, szPath) >= MaxTextExtent)
        return nullptr;
    std::strcpy(pInfo->magick, szFormat);
    return pInfo;
}

// The picture's size from its header, without its pixels; 0 x 0 with status
// Damaged or TooLarge when it cannot be read or is over the library's bound.
std::pair<std::int64_t, std::int64_t> PingSize(const ImageInfo& info, const std::uint8_t* pData,
                                               std::size_t nSize, PictureStatus& status)
{
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    ImageHolder pHeader(PingBlob(&info, pData, nSize, &exception));
    const bool bHeaderRead = pHeader != nullptr && !IsFatal(exception);
    status = IsOverLimit(exception) ? PictureStatus::TooLarge : PictureStatus::Damaged;
    DestroyExceptionInfo(&exception);
    if (!bHeaderRead || pHeader->columns == 0 || pHeader->rows == 0)
        return {0, 0};
    const std::int64_t nWidth = std::int64_t(pHeader->columns);
    const std::int64_t nHeight = std::int64_t(pHeader->rows);
    if (nWidth * nHeight > kMaxMagickPixels) {
        status = PictureStatus::TooLarge;
        return {0, 0};
    }
    status = PictureStatus::Loaded;
    return {nWidth, nHeight};
}

} // namespace

CPictureRecord* ReadWithMagick(const std::uint8_t* pData, std::size_t nSize, const char* szPath,
                               PictureStatus& status)
{
    status = PictureStatus::Unsupported;
    const ImageInfoHolder pInfo = InfoForFile(pData, nSize, szPath);
    if (!pInfo)
        return nullptr;
    if (PingSize(*pInfo, pData, nSize, status).first == 0)
        return nullptr;

    status = PictureStatus::Damaged;
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    ImageHolder pImage(BlobToImage(pInfo.get(), pData, nSize, &exception));
    const bool bRead = pImage != nullptr && !IsFatal(exception);
    if (IsOverLimit(exception))
        status = PictureStatus::TooLarge;
    DestroyExceptionInfo(&exception);
    if (!bRead)
        return nullptr;

    const int nWidth = int(pImage->columns);
    const int nHeight = int(pImage->rows);
    status = PictureStatus::TooLarge;
    if (std::int64_t(nWidth) * nHeight > kMaxMagickPixels)
        return nullptr;
    CPictureRecord* pRecord =
        NewPictureRecord(PictureLayout::Rgb, nWidth, nHeight, nWidth, nHeight);
    if (pRecord == nullptr)
        return nullptr;

    // Transparent pixels go onto black, as with the Qt readers. GM's alpha is
    // only meaningful for an image with a matte channel. DispatchImage writes
    // top row first; the record wants the bottom row first.
    const bool bMatte = pImage->matte != MagickFalse;
    std::vector<std::uint8_t> row(std::size_t(nWidth) * 4);
    GetExceptionInfo(&exception);
    bool bDone = true;
    for (int y = 0; y < nHeight && bDone; ++y) {
        std::uint8_t* pOut = pRecord->pixels + std::size_t(nHeight - 1 - y) * nWidth * 3;
        if (!bMatte) {
            bDone = DispatchImage(pImage.get(), 0, y, unsigned(nWidth), 1, "RGB", CharPixel, pOut,
                                  &exception) == MagickPass;
            continue;
        }
        bDone = DispatchImage(pImage.get(), 0, y, unsigned(nWidth), 1, "RGBA", CharPixel,
                              row.data(), &exception) == MagickPass;
        for (int x = 0; x < nWidth; ++x) {
            const unsigned alpha = row[x * 4 + 3];
            for (int c = 0; c < 3; ++c)
                pOut[x * 3 + c] = std::uint8_t((row[x * 4 + c] * alpha + 127) / 255);
        }
    }
    DestroyExceptionInfo(&exception);
    if (!bDone) {
        delete pRecord;
        status = PictureStatus::Damaged;
        return nullptr;
    }
    status = PictureStatus::Loaded;
    return pRecord;
}

std::size_t EstimateMagickBytes(const std::uint8_t* pData, std::size_t nSize, const char* szPath)
{
    const ImageInfoHolder pInfo = InfoForFile(pData, nSize, szPath);
    if (!pInfo)
        return 0;
    PictureStatus status = PictureStatus::Loaded;
    const auto [nWidth, nHeight] = PingSize(*pInfo, pData, nSize, status);
    // What GM holds and the record made from its pixels.
    return std::size_t(nWidth * nHeight * (kMagickBytesPerPixel + 3));
}

bool HasMagickDecoder(const char* szFormat)
{
    if (!IsAcceptedFormat(szFormat))
        return false;
    InitialiseMagickOnce();
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    const MagickInfo* pInfo = GetMagickInfo(szFormat, &exception);
    DestroyExceptionInfo(&exception);
    return pInfo != nullptr && pInfo->decoder != nullptr;
}
