#include "picture/PictureRecord.h"
#include "picture/PictureResampler.h"

#include <new>

int PPL_ScalePictureWithFilter(PPL_Picture* pPicture, int nWidth, int nHeight, int nFilter)
{
    const int nInBytes = PPL_BytesPerPixel(pPicture->layout);
    if (nFilter != 0 || nWidth < 1 || nHeight < 1 || nInBytes == 0)
        return 0;
    // Grey stays grey, colour becomes plain RGB: the skipped byte is not kept.
    const bool bGrey = pPicture->layout < 2;
    const int nOutChannels = bGrey ? 1 : 3;
    std::unique_ptr<std::uint8_t[]> pPixels(
        new (std::nothrow) std::uint8_t[std::size_t(nWidth) * nHeight * nOutChannels]);
    // Rows are resampled in their stored order: the filter does not care which
    // way up the picture is.
    if (!pPixels || !ResamplePixels(pPicture->pixels, pPicture->width, pPicture->height, nInBytes,
                                    pPixels.get(), nWidth, nHeight, nOutChannels))
        return 0;
    auto* pRecord = static_cast<CPictureRecord*>(pPicture);
    pRecord->m_pBuffer = std::move(pPixels);
    pRecord->m_image = QImage();
    pRecord->layout = bGrey ? 0 : 2;
    pRecord->pixels = pRecord->m_pBuffer.get();
    pRecord->width = nWidth;
    pRecord->height = nHeight;
    return 1;
}
