#include "picture/PictureRecord.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include <new>

int PPL_ScalePictureWithFilter(PPL_Picture* pPicture, int nWidth, int nHeight, int nFilter)
{
    const int nChannels = PPL_BytesPerPixel(pPicture->layout);
    if (nFilter != 0 || nWidth < 1 || nHeight < 1 || nChannels == 0)
        return 0;
    auto* pRecord = static_cast<CPictureRecord*>(pPicture);
    std::unique_ptr<std::uint8_t[]> pPixels(
        new (std::nothrow) std::uint8_t[std::size_t(nWidth) * nHeight * nChannels]);
    if (!pPixels)
        return 0;
    // Mitchell-Netravali: sharp without the ringing of Lanczos. Rows are
    // resampled in their stored order; the filter does not care which way up.
    // The skipped byte of layouts 1 and 3 is resampled like a channel, which is
    // cheaper than splitting it off.
    if (!stbir_resize_uint8_generic(pPicture->pixels, pPicture->width, pPicture->height, 0,
                                    pPixels.get(), nWidth, nHeight, 0, nChannels,
                                    STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                    STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr))
        return 0;
    pRecord->m_pBuffer = std::move(pPixels);
    pRecord->m_image = QImage();
    pRecord->pixels = pRecord->m_pBuffer.get();
    pRecord->width = nWidth;
    pRecord->height = nHeight;
    return 1;
}
