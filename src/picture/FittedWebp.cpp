// SPDX-License-Identifier: MIT
#include "picture/FittedDecoders.h"
#include "picture/PictureFit.h"
#include "picture/PictureLimits.h"
#include "picture/PictureRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <webp/decode.h>

// libwebp decodes every pixel of the file whatever the output size, and
// scales while it converts its rows, by averaging areas: straight to the
// fitted size, that is what libvips' thumbnailer gives, at its PSNR and in less
// time. Twice the fitted size and then Lanczos-3 gains 5 to 9 dB but costs 3 to
// 8 % more than libvips, whose time is libwebp's own.

namespace {

struct CWebpPlan {
    WebPBitstreamFeatures features{};
    FittedSize fitted{};
};

PictureStatus PlanDecode(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                         int nBoxHeight, CWebpPlan& plan)
{
    switch (WebPGetFeatures(pData, nSize, &plan.features)) {
    case VP8_STATUS_OK:
        break;
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return PictureStatus::Unsupported;
    default:
        return PictureStatus::Damaged;
    }
    // Qt's reader takes an animation's first frame.
    if (plan.features.has_animation)
        return PictureStatus::Unsupported;
    const int nWidth = plan.features.width;
    const int nHeight = plan.features.height;
    if (nWidth <= 0 || nHeight <= 0)
        return PictureStatus::Damaged;
    // libwebp holds a lossless picture, and a lossy one's alpha plane, whole:
    // they must meet one decode's bound. A lossy one's rows stream through.
    const std::int64_t nPixels = std::int64_t(nWidth) * nHeight;
    const bool bWhole = plan.features.format == 2 || plan.features.has_alpha;
    if (nPixels > kMaxSourcePixels || (bWhole && nPixels > kMaxDecodedPixels))
        return PictureStatus::TooLarge;
    plan.fitted = FitIntoBox(nWidth, nHeight, nBoxWidth, nBoxHeight);
    return PictureStatus::Loaded;
}

struct WebpBufferDeleter {
    void operator()(WebPDecBuffer* p) const { WebPFreeDecBuffer(p); }
};

struct WebpDecoderDeleter {
    void operator()(WebPIDecoder* p) const { WebPIDelete(p); }
};

// The pieces of the file an incremental decode is given, so that rowsReady
// hears of rows about as often, the last of them cut in quarters, so that few
// rows are left to use after the decode, and the least piece, so that a small
// file is not cut for nothing. Each piece costs a wait for libwebp's worker.
constexpr std::size_t kPieces = 16;
constexpr std::size_t kLeastPiece = 16 * 1024;

// Decodes as config says, into the record's pixels. An opaque lossy picture's
// rows come out of libwebp in screen order as it scales them: told of rows,
// it is given the file a piece at a time, and after each piece the rows it
// has written (its worker thread synchronised before it returns) are final.
// The pixels are those of the decode in one call.
VP8StatusCode Decode(const std::uint8_t* pData, std::size_t nSize, const CWebpPlan& plan,
                     WebPDecoderConfig& config, const PPL_Picture& picture,
                     const PictureRowsReady& rowsReady)
{
    if (!rowsReady || plan.features.format != 1 || plan.features.has_alpha)
        return WebPDecode(pData, nSize, &config);
    const std::unique_ptr<WebPIDecoder, WebpDecoderDeleter> pDecoder(
        WebPIDecode(pData, nSize, &config));
    if (!pDecoder)
        return VP8_STATUS_OUT_OF_MEMORY;
    const std::size_t nPiece = std::max(kLeastPiece, nSize / kPieces);
    VP8StatusCode result = VP8_STATUS_SUSPENDED;
    for (std::size_t nGiven = 0; result == VP8_STATUS_SUSPENDED && nGiven < nSize;) {
        const std::size_t nLeft = nSize - nGiven;
        nGiven += std::min(nLeft, nLeft > nPiece ? nPiece : std::max(kLeastPiece, nPiece / 4));
        result = WebPIUpdate(pDecoder.get(), pData, nGiven);
        int nRows = 0;
        if (result == VP8_STATUS_SUSPENDED &&
            WebPIDecGetRGB(pDecoder.get(), &nRows, nullptr, nullptr, nullptr) != nullptr &&
            nRows > 0)
            rowsReady(picture, nRows);
    }
    return result;
}

} // namespace

bool IsWebpStream(const std::uint8_t* pData, std::size_t nSize)
{
    return nSize >= 12 && std::memcmp(pData, "RIFF", 4) == 0 &&
           std::memcmp(pData + 8, "WEBP", 4) == 0;
}

PPL_Picture* DecodeFittedWebp(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                              int nBoxHeight, PictureStatus& status,
                              const PictureRowsReady& rowsReady)
{
    CWebpPlan plan;
    status = PlanDecode(pData, nSize, nBoxWidth, nBoxHeight, plan);
    if (status != PictureStatus::Loaded)
        return nullptr;
    const FittedSize fitted = plan.fitted;
    // Premultiplied colours are the picture composited onto black; the alpha
    // byte left beside them is the layout's skipped byte.
    const bool bAlpha = plan.features.has_alpha != 0;
    std::unique_ptr<CPictureRecord> pRecord(
        NewPictureRecord(bAlpha ? PictureLayout::RgbSkipped : PictureLayout::Rgb, fitted.nWidth,
                         fitted.nHeight, plan.features.width, plan.features.height));
    WebPDecoderConfig config;
    if (!pRecord || !WebPInitDecoderConfig(&config)) {
        status = PictureStatus::TooLarge;
        return nullptr;
    }
    // libwebp's worker thread filters one row of macroblocks while the next is
    // parsed: 3 to 15 % faster, as libvips has it too.
    config.options.use_threads = 1;
    if (fitted.nWidth != plan.features.width || fitted.nHeight != plan.features.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = fitted.nWidth;
        config.options.scaled_height = fitted.nHeight;
    }
    // The record's rows run bottom first: libwebp writes them through a
    // negative stride from the last one.
    const int nRowBytes = fitted.nWidth * (bAlpha ? 4 : 3);
    config.output.colorspace = bAlpha ? MODE_rgbA : MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pRecord->pixels + std::size_t(fitted.nHeight - 1) * nRowBytes;
    config.output.u.RGBA.stride = -nRowBytes;
    config.output.u.RGBA.size = std::size_t(fitted.nHeight) * std::size_t(nRowBytes);
    const std::unique_ptr<WebPDecBuffer, WebpBufferDeleter> release(&config.output);
    switch (Decode(pData, nSize, plan, config, *pRecord, rowsReady)) {
    case VP8_STATUS_OK:
        status = PictureStatus::Loaded;
        return pRecord.release();
    case VP8_STATUS_OUT_OF_MEMORY:
        status = PictureStatus::TooLarge;
        return nullptr;
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        status = PictureStatus::Unsupported;
        return nullptr;
    default:
        status = PictureStatus::Damaged;
        return nullptr;
    }
}

std::size_t EstimateFittedWebpBytes(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                                    int nBoxHeight)
{
    CWebpPlan plan;
    if (PlanDecode(pData, nSize, nBoxWidth, nBoxHeight, plan) != PictureStatus::Loaded)
        return 0;
    const std::size_t nWidth = std::size_t(plan.features.width);
    const std::size_t nPixels = nWidth * std::size_t(plan.features.height);
    // A lossy picture keeps a few rows of macroblocks and the scaler's rows.
    std::size_t nBytes = plan.features.format == 2 ? nPixels * 4 : nWidth * 64 * 3;
    if (plan.features.format != 2 && plan.features.has_alpha)
        nBytes += nPixels;
    return nBytes + std::size_t(plan.fitted.nWidth) * std::size_t(plan.fitted.nHeight) * 4;
}
