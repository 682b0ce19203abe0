// SPDX-License-Identifier: MIT
#include "picture/PictureRecord.h"
#include "picture/RowResampler.h"

int PPL_ScalePictureWithFilter(PPL_Picture* pPicture, int nWidth, int nHeight, int nFilter)
{
    const int nInBytes = PPL_BytesPerPixel(pPicture->layout);
    if (nFilter != kPplFilterLanczos3 || nWidth < 1 || nHeight < 1 || nInBytes == 0)
        return 0;
    // Grey stays grey, colour becomes plain RGB: the skipped byte is not kept.
    static constexpr RowFormat s_formats[] = {RowFormat::Grey8, RowFormat::GreyX8, RowFormat::Rgb8,
                                              RowFormat::Rgbx8};
    CRowResampler resampler(pPicture->width, pPicture->height, s_formats[pPicture->layout], nWidth,
                            nHeight);
    // The rows are stored bottom first and pushed top first, so the resampled
    // rows come out bottom first again.
    const std::ptrdiff_t nRowBytes = std::ptrdiff_t(pPicture->width) * nInBytes;
    resampler.PushRows(pPicture->pixels + (pPicture->height - 1) * nRowBytes, pPicture->height,
                       -nRowBytes);
    PPL_Picture* pScaled = resampler.Finish();
    if (pScaled == nullptr)
        return 0;
    auto* pRecord = static_cast<CPictureRecord*>(pPicture);
    auto* pResult = static_cast<CPictureRecord*>(pScaled);
    pRecord->m_pBuffer = std::move(pResult->m_pBuffer);
    pRecord->m_image = QImage();
    pRecord->layout = pResult->layout;
    pRecord->pixels = pRecord->m_pBuffer.get();
    pRecord->width = nWidth;
    pRecord->height = nHeight;
    PPL_FreePicture(pScaled);
    return 1;
}
