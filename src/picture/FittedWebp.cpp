#include "picture/FittedDecoders.h"
#include "picture/PictureFit.h"
#include "picture/PictureLimits.h"
#include "picture/RowResampler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#include <webp/decode.h>

namespace {

struct CWebpPlan {
    WebPBitstreamFeatures features{};
    FittedSize fitted{};
    int nDecodeWidth = 0; // what libwebp's own scaling gives
    int nDecodeHeight = 0;
};

// Reads the header and plans the decode. libwebp decodes every pixel of the
// file whatever the output size, but scales while it converts its rows: asking
// it for twice the fitted size saves the full-size colour conversion and
// buffer, and leaves the final filter enough detail.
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
    // A lossless picture is decoded whole at 4 bytes a pixel, a lossy one's
    // alpha plane at one byte a pixel.
    const std::int64_t nPixels = std::int64_t(nWidth) * nHeight;
    if (nPixels > kMaxSourcePixels ||
        (plan.features.format == 2 && nPixels * 4 > kMaxDecodeBytes) ||
        (plan.features.has_alpha && nPixels > kMaxDecodeBytes))
        return PictureStatus::TooLarge;
    plan.fitted = FitIntoBox(nWidth, nHeight, nBoxWidth, nBoxHeight);
    plan.nDecodeWidth = std::min(nWidth, 2 * plan.fitted.nWidth);
    plan.nDecodeHeight = std::min(nHeight, 2 * plan.fitted.nHeight);
    return PictureStatus::Loaded;
}

struct WebpBufferDeleter {
    void operator()(WebPDecBuffer* p) const { WebPFreeDecBuffer(p); }
};

} // namespace

bool IsWebpStream(const std::uint8_t* pData, std::size_t nSize)
{
    return nSize >= 12 && std::memcmp(pData, "RIFF", 4) == 0 &&
           std::memcmp(pData + 8, "WEBP", 4) == 0;
}

PPL_Picture* DecodeFittedWebp(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                              int nBoxHeight, PictureStatus& status)
{
    CWebpPlan plan;
    status = PlanDecode(pData, nSize, nBoxWidth, nBoxHeight, plan);
    if (status != PictureStatus::Loaded)
        return nullptr;
    try {
        const bool bAlpha = plan.features.has_alpha != 0;
        const int nBytes = bAlpha ? 4 : 3;
        const std::size_t nRowBytes = std::size_t(plan.nDecodeWidth) * std::size_t(nBytes);
        std::vector<std::uint8_t> pixels(nRowBytes * std::size_t(plan.nDecodeHeight));
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config)) {
            status = PictureStatus::Unsupported;
            return nullptr;
        }
        if (plan.nDecodeWidth != plan.features.width ||
            plan.nDecodeHeight != plan.features.height) {
            config.options.use_scaling = 1;
            config.options.scaled_width = plan.nDecodeWidth;
            config.options.scaled_height = plan.nDecodeHeight;
        }
        // Not premultiplied: the resampler composites onto black itself.
        config.output.colorspace = bAlpha ? MODE_RGBA : MODE_RGB;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = pixels.data();
        config.output.u.RGBA.stride = int(nRowBytes);
        config.output.u.RGBA.size = pixels.size();
        const std::unique_ptr<WebPDecBuffer, WebpBufferDeleter> release(&config.output);
        switch (WebPDecode(pData, nSize, &config)) {
        case VP8_STATUS_OK:
            break;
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
        CRowResampler resampler(plan.nDecodeWidth, plan.nDecodeHeight,
                                bAlpha ? RowFormat::Rgba8 : RowFormat::Rgb8, plan.fitted.nWidth,
                                plan.fitted.nHeight);
        resampler.PushRows(pixels.data(), plan.nDecodeHeight, std::ptrdiff_t(nRowBytes));
        PPL_Picture* pPicture = resampler.Finish();
        if (pPicture == nullptr) {
            status = PictureStatus::TooLarge;
            return nullptr;
        }
        pPicture->sourceWidth = plan.features.width;
        pPicture->sourceHeight = plan.features.height;
        status = PictureStatus::Loaded;
        return pPicture;
    }
    catch (const std::bad_alloc&) {
        status = PictureStatus::TooLarge;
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
    // A lossy picture keeps a few rows of macroblocks besides.
    std::size_t nBytes = plan.features.format == 2 ? nPixels * 4 : nWidth * 64 * 3;
    if (plan.features.format != 2 && plan.features.has_alpha)
        nBytes += nPixels;
    return nBytes + std::size_t(plan.nDecodeWidth) * std::size_t(plan.nDecodeHeight) * 4 +
           EstimateResamplerBytes(plan.nDecodeWidth, plan.fitted.nWidth, plan.fitted.nHeight);
}
