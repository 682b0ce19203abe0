// SPDX-License-Identifier: MIT
#include "picture/PictureLibrary.h"

#include "picture/FittedDecoders.h"
#include "picture/MagickPictureReader.h"
#include "picture/PictureFile.h"
#include "picture/PictureFit.h"
#include "picture/PictureRecord.h"
#include "picture/PictureStreams.h"
#include "picture/QtPictureReader.h"

#include <algorithm>

namespace {

// The general readers: Qt's first, then GraphicsMagick's.
CPictureRecord* ReadWithReaders(const CPictureFile& file, const char* szPath, int nBoxWidth,
                                int nBoxHeight, PictureStatus& status)
{
    CPictureRecord* pRecord = nullptr;
    // Refused is final: the file was cut short or too large, or memory ran out, so GraphicsMagick
    // gets no second try at it. Failed lets it try.
    switch (ReadWithQt(file.Data(), file.Size(), nBoxWidth, nBoxHeight, pRecord, status)) {
    case EReadResult::Done:
        return pRecord;
    case EReadResult::Refused:
        return nullptr;
    case EReadResult::Failed:
        break;
    }
    const PictureStatus qtStatus = status;
    pRecord = ReadWithMagick(file.Data(), file.Size(), szPath, status);
    // A file in a format Qt reads but failed to decode is damaged, even if
    // GraphicsMagick does not know the format at all.
    if (pRecord == nullptr && status == PictureStatus::Unsupported)
        status = qtStatus;
    return pRecord;
}

// The decoder of the file's format that fits while decoding; Unsupported for
// the other formats.
PPL_Picture* DecodeFitted(CPictureFile& file, int nBoxWidth, int nBoxHeight,
                          PictureStatus& status, const PictureRowsReady& rowsReady)
{
    const std::uint8_t* pData = file.Data();
    const std::size_t nSize = file.Size();
    if (IsJpegStream(pData, nSize))
        return DecodeFittedJpeg(pData, nSize, nBoxWidth, nBoxHeight, status,
                                [&file] { file.Release(); });
    if (IsPngStream(pData, nSize))
        return DecodeFittedPng(pData, nSize, nBoxWidth, nBoxHeight, status);
    if (IsWebpStream(pData, nSize))
        return DecodeFittedWebp(pData, nSize, nBoxWidth, nBoxHeight, status, rowsReady);
    status = PictureStatus::Unsupported;
    return nullptr;
}

PPL_Picture* LoadFitted(const char* szPath, int nBoxWidth, int nBoxHeight, PictureStatus& status,
                        const PictureRowsReady& rowsReady)
{
    CPictureFile file;
    if (!file.Load(szPath, status))
        return nullptr;
    PPL_Picture* pPicture = DecodeFitted(file, nBoxWidth, nBoxHeight, status, rowsReady);
    if (pPicture != nullptr || status != PictureStatus::Unsupported)
        return pPicture;
    // Any other format: loaded whole (a JPEG at a reduced size), then scaled.
    CPictureRecord* pRecord = ReadWithReaders(file, szPath, nBoxWidth, nBoxHeight, status);
    if (pRecord == nullptr)
        return nullptr;
    const FittedSize fitted =
        FitIntoBox(pRecord->sourceWidth, pRecord->sourceHeight, nBoxWidth, nBoxHeight);
    if ((fitted.nWidth != pRecord->width || fitted.nHeight != pRecord->height) &&
        PPL_ScalePictureWithFilter(pRecord, fitted.nWidth, fitted.nHeight,
                                   kPplFilterLanczos3) == 0) {
        PPL_FreePicture(pRecord);
        status = PictureStatus::TooLarge; // out of memory
        return nullptr;
    }
    return pRecord;
}

// What decoding the file takes besides its bytes, from its header; 0 when
// unknown.
std::size_t EstimateDecodeBytes(const CPictureFile& file, const char* szPath, int nBoxWidth,
                                int nBoxHeight)
{
    const std::uint8_t* pData = file.Data();
    const std::size_t nSize = file.Size();
    std::size_t nBytes = 0;
    if (IsJpegStream(pData, nSize))
        nBytes = EstimateFittedJpegBytes(pData, nSize, file.FileSize(), nBoxWidth, nBoxHeight);
    else if (IsPngStream(pData, nSize))
        nBytes = EstimateFittedPngBytes(pData, nSize, nBoxWidth, nBoxHeight);
    else if (IsWebpStream(pData, nSize))
        nBytes = EstimateFittedWebpBytes(pData, nSize, nBoxWidth, nBoxHeight);
    if (nBytes != 0)
        return nBytes;
    // The general readers: a file Qt claims may still be read by GM (Qt's ICO
    // reader claims many TGA files, and gives a size of its own).
    return std::max(EstimateQtBytes(pData, nSize, nBoxWidth, nBoxHeight),
                    EstimateMagickBytes(pData, nSize, szPath));
}

} // namespace

int PPL_BytesPerPixel(std::uint32_t layout)
{
    switch (PictureLayout(layout)) {
    case PictureLayout::Grey:
        return 1;
    case PictureLayout::GreySkipped:
        return 2;
    case PictureLayout::Rgb:
        return 3;
    case PictureLayout::RgbSkipped:
        return 4;
    }
    // A code outside the enum lands here; PPL_ScalePictureWithFilter relies on this 0 to refuse it
    // before indexing its format table.
    return 0;
}

PPL_Picture* PPL_LoadPicture(const char* szPath, int nBoxWidth, int nBoxHeight)
{
    if (nBoxWidth <= 0 || nBoxHeight <= 0)
        nBoxWidth = nBoxHeight = 0;
    CPictureFile file;
    PictureStatus status = PictureStatus::Loaded;
    if (!file.Load(szPath, status))
        return nullptr;
    return ReadWithReaders(file, szPath, nBoxWidth, nBoxHeight, status);
}

PPL_Picture* PPL_LoadFittedPicture(const char* szPath, int nBoxWidth, int nBoxHeight,
                                   PictureStatus* pStatus, const PictureRowsReady& rowsReady)
{
    PictureStatus status = PictureStatus::Loaded;
    PPL_Picture* pPicture =
        LoadFitted(szPath, std::max(1, nBoxWidth), std::max(1, nBoxHeight), status, rowsReady);
    if (pStatus != nullptr)
        *pStatus = pPicture != nullptr ? PictureStatus::Loaded : status;
    return pPicture;
}

std::size_t PPL_EstimateLoadBytes(const char* szPath, int nBoxWidth, int nBoxHeight)
{
    nBoxWidth = std::max(1, nBoxWidth);
    nBoxHeight = std::max(1, nBoxHeight);
    return ParsePictureHeader(szPath, [&](const CPictureFile& file) -> std::size_t {
        const std::size_t nDecode = EstimateDecodeBytes(file, szPath, nBoxWidth, nBoxHeight);
        // The file's bytes are held in memory while it decodes.
        return nDecode != 0 ? nDecode + std::size_t(file.FileSize()) : 0;
    });
}

void PPL_FreePicture(PPL_Picture* pPicture)
{
    // PPL_Picture has no virtual destructor, so the delete must go through the derived type, whose
    // members release the pixels.
    delete static_cast<CPictureRecord*>(pPicture);
}
