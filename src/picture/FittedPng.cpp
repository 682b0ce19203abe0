// SPDX-License-Identifier: MIT
#include "picture/FittedDecoders.h"
#include "picture/PictureFit.h"
#include "picture/PictureLimits.h"
#include "picture/RowResampler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <png.h>
#include <vector>

// libpng reports errors by a longjmp to png_jmpbuf, as libjpeg does: the decode's
// state lives in a CPngDecode outside the frame of the setjmp, and the step
// functions that the jump leaves hold nothing with a destructor.

namespace {

constexpr int kBatchRows = 16;

// Rows stream through, so a plain PNG may be as large as a picture may be; an
// interlaced one is held whole and must meet one decode's bound.
bool IsTooLarge(std::int64_t nWidth, std::int64_t nHeight, bool bInterlaced)
{
    const std::int64_t nPixels = nWidth * nHeight;
    return nPixels > kMaxSourcePixels || (bInterlaced && nPixels > kMaxDecodedPixels);
}

struct CPngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* pData = nullptr;
    std::size_t nSize = 0;
    std::size_t nRead = 0;
    int nBoxWidth = 0;
    int nBoxHeight = 0;
    int nWidth = 0;
    int nHeight = 0;
    bool bInterlaced = false;
    bool bTooLarge = false;
    RowFormat format = RowFormat::Rgb8;
    std::size_t nRowBytes = 0;
    FittedSize fitted{};
    std::unique_ptr<CRowResampler> pResampler;
    std::vector<std::uint8_t> rows;
    std::vector<png_bytep> pointers;
    PPL_Picture* pPicture = nullptr;

    CPngDecode(const std::uint8_t* pBytes, std::size_t nBytes, int nBoxW, int nBoxH);
    ~CPngDecode() { png_destroy_read_struct(&png, &info, nullptr); }
    CPngDecode(const CPngDecode&) = delete;
    CPngDecode& operator=(const CPngDecode&) = delete;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep pOut, png_size_t nBytes)
{
    auto* d = static_cast<CPngDecode*>(png_get_io_ptr(png));
    if (nBytes > d->nSize - d->nRead)
        png_error(png, "the file ends too soon");
    std::memcpy(pOut, d->pData + d->nRead, nBytes);
    d->nRead += nBytes;
}

CPngDecode::CPngDecode(const std::uint8_t* pBytes, std::size_t nBytes, int nBoxW, int nBoxH)
    : pData(pBytes), nSize(nBytes), nBoxWidth(nBoxW), nBoxHeight(nBoxH)
{
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png != nullptr)
        info = png_create_info_struct(png);
    if (info != nullptr)
        png_set_read_fn(png, this, ReadPngBytes);
}

bool Guarded(CPngDecode& decode, void (*step)(CPngDecode&))
{
    if (decode.info == nullptr)
        return false;
    if (setjmp(png_jmpbuf(decode.png)) != 0)
        return false;
    step(decode);
    return true;
}

// Reads the header and asks libpng for 8-bit grey, grey and alpha, RGB or RGBA,
// whatever the file holds: palettes and small grey depths expanded, a
// transparent colour turned into alpha, 16 bits rounded to 8.
void ReadHeader(CPngDecode& d)
{
    png_read_info(d.png, d.info);
    png_uint_32 nWidth = 0;
    png_uint_32 nHeight = 0;
    int nDepth = 0;
    int nColour = 0;
    int nInterlace = 0;
    png_get_IHDR(d.png, d.info, &nWidth, &nHeight, &nDepth, &nColour, &nInterlace, nullptr,
                 nullptr);
    d.bInterlaced = nInterlace != PNG_INTERLACE_NONE;
    if (IsTooLarge(nWidth, nHeight, d.bInterlaced)) {
        d.bTooLarge = true;
        return;
    }
    d.nWidth = int(nWidth);
    d.nHeight = int(nHeight);
    png_set_expand(d.png);
    if (nDepth == 16)
        png_set_scale_16(d.png);
    if (d.bInterlaced)
        png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    static constexpr RowFormat s_formats[] = {RowFormat::Grey8, RowFormat::GreyAlpha8,
                                              RowFormat::Rgb8, RowFormat::Rgba8};
    const int nChannels = png_get_channels(d.png, d.info);
    if (nChannels < 1 || nChannels > 4)
        png_error(d.png, "unexpected channels");
    d.format = s_formats[nChannels - 1];
    d.nRowBytes = png_get_rowbytes(d.png, d.info);
    if (d.nRowBytes != std::size_t(d.nWidth) * std::size_t(nChannels))
        png_error(d.png, "unexpected row size");
    d.fitted = FitIntoBox(d.nWidth, d.nHeight, d.nBoxWidth, d.nBoxHeight);
}

void DecodeRows(CPngDecode& d)
{
    d.pResampler = std::make_unique<CRowResampler>(d.nWidth, d.nHeight, d.format, d.fitted.nWidth,
                                                   d.fitted.nHeight);
    if (!d.pResampler->IsValid())
        return;
    // The passes of an interlaced file each fill every row a little more: the
    // whole picture is needed before its first row is final.
    const int nHeld = d.bInterlaced ? d.nHeight : std::min(d.nHeight, kBatchRows);
    d.rows.resize(d.nRowBytes * std::size_t(nHeld));
    d.pointers.resize(std::size_t(nHeld));
    for (int i = 0; i < nHeld; ++i)
        d.pointers[std::size_t(i)] = d.rows.data() + d.nRowBytes * std::size_t(i);
    if (d.bInterlaced) {
        png_read_image(d.png, d.pointers.data());
        d.pResampler->PushRows(d.rows.data(), d.nHeight, std::ptrdiff_t(d.nRowBytes));
    }
    else {
        for (int y = 0; y < d.nHeight; y += nHeld) {
            const int nRows = std::min(nHeld, d.nHeight - y);
            png_read_rows(d.png, d.pointers.data(), nullptr, png_uint_32(nRows));
            d.pResampler->PushRows(d.rows.data(), nRows, std::ptrdiff_t(d.nRowBytes));
        }
    }
    // The chunks after the pixels up to the closing one: a file cut after its
    // last row is refused as Qt's reader refuses it.
    png_read_end(d.png, nullptr);
    d.pPicture = d.pResampler->Finish();
}

} // namespace

bool IsPngStream(const std::uint8_t* pData, std::size_t nSize)
{
    return nSize >= 8 && png_sig_cmp(pData, 0, 8) == 0;
}

PPL_Picture* DecodeFittedPng(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                             int nBoxHeight, PictureStatus& status)
{
    // libpng reads the chunks up to the first pixels before it tells the size:
    // the size is taken from the header chunk, which comes first, so that a
    // false claim is refused as too large whatever follows it.
    if (nSize >= 29 && std::memcmp(pData + 12, "IHDR", 4) == 0) {
        const auto read32 = [&](std::size_t at) {
            return std::int64_t(pData[at]) << 24 | std::int64_t(pData[at + 1]) << 16 |
                   std::int64_t(pData[at + 2]) << 8 | std::int64_t(pData[at + 3]);
        };
        if (IsTooLarge(read32(16), read32(20), pData[28] != 0)) {
            status = PictureStatus::TooLarge;
            return nullptr;
        }
    }
    try {
        CPngDecode decode(pData, nSize, nBoxWidth, nBoxHeight);
        status = PictureStatus::Damaged;
        if (!Guarded(decode, ReadHeader))
            return nullptr;
        if (decode.bTooLarge) {
            status = PictureStatus::TooLarge;
            return nullptr;
        }
        if (!Guarded(decode, DecodeRows))
            return nullptr;
        if (decode.pPicture == nullptr) {
            if (decode.pResampler && !decode.pResampler->IsValid())
                status = PictureStatus::TooLarge;
            return nullptr;
        }
        status = PictureStatus::Loaded;
        return decode.pPicture;
    }
    catch (const std::bad_alloc&) {
        status = PictureStatus::TooLarge;
        return nullptr;
    }
}

std::size_t EstimateFittedPngBytes(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                                   int nBoxHeight)
{
    try {
        CPngDecode decode(pData, nSize, nBoxWidth, nBoxHeight);
        if (!Guarded(decode, ReadHeader) || decode.bTooLarge)
            return 0;
        // libpng keeps two rows of the file's own depth (up to 8 bytes a
        // pixel) and its inflate window.
        const std::size_t nHeld = decode.bInterlaced ? std::size_t(decode.nHeight) : kBatchRows;
        return decode.nRowBytes * nHeld + std::size_t(decode.nWidth) * 16 + (64 << 10) +
               EstimateResamplerBytes(decode.nWidth, decode.fitted.nWidth, decode.fitted.nHeight);
    }
    catch (const std::bad_alloc&) {
        return 0;
    }
}
