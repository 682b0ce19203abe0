// SPDX-License-Identifier: MIT
// A photo framed for the screen: upright, turned by quarters, then fitted into
// the box or covering it with the crop window cut out. The untouched default
// is the fitted load itself, so that its pixels stay exactly those.

#include "picture/PhotoFrame.h"
#include "picture/PictureFile.h"
#include "picture/PictureFit.h"
#include "picture/PictureLibrary.h"
#include "picture/PictureRecord.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// A box no picture's side reaches: fitting into it keeps the full size.
constexpr int kWholePicture = 1 << 20;

// The upright size the file's header gives, as far as Qt's readers tell it;
// only a hint of the size to decode at, the loaded picture saying the truth.
std::optional<FittedSize> UprightSizeHint(const char* szPath)
{
    return ParsePictureHeader(szPath, [](const CPictureFile& file) -> std::optional<FittedSize> {
        QBuffer device;
        device.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(file.Data()),
                                               qsizetype(file.Size())));
        if (!device.open(QIODevice::ReadOnly))
            return std::nullopt;
        QImageReader reader(&device);
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            return std::nullopt;
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            return FittedSize{size.height(), size.width()};
        return FittedSize{size.width(), size.height()};
    });
}

// The part nWidth x nHeight at (x0, y0) of the picture turned nTurns quarters
// clockwise, as a new record; its source size is the upright size turned.
PPL_Picture* TurnAndCut(const PPL_Picture& picture, int nTurns, int x0, int y0, int nWidth,
                        int nHeight)
{
    const bool bSwap = (nTurns & 1) != 0;
    CPictureRecord* pRecord = NewPictureRecord(LayoutOf(picture), nWidth, nHeight,
                                               bSwap ? picture.sourceHeight : picture.sourceWidth,
                                               bSwap ? picture.sourceWidth : picture.sourceHeight);
    if (pRecord == nullptr)
        return nullptr;
    const std::size_t nBytes = std::size_t(PPL_BytesPerPixel(picture.layout));
    const int w = picture.width;
    const int h = picture.height;
    // Rows are stored bottom first: (x, y) counted from the top left.
    const auto At = [nBytes](const PPL_Picture& p, int x, int y) {
        return p.pixels +
               (std::size_t(p.height - 1 - y) * std::size_t(p.width) + std::size_t(x)) * nBytes;
    };
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const int tx = x + x0;
            const int ty = y + y0;
            int sx = tx;
            int sy = ty;
            switch (nTurns) {
            case 1:
                sx = ty;
                sy = h - 1 - tx;
                break;
            case 2:
                sx = w - 1 - tx;
                sy = h - 1 - ty;
                break;
            case 3:
                sx = w - 1 - ty;
                sy = tx;
                break;
            default:
                break;
            }
            std::memcpy(At(*pRecord, x, y), At(picture, sx, sy), nBytes);
        }
    return pRecord;
}

// The picture at the size that covers the box, in its upright orientation,
// as far as the decoders reach it: a picture smaller than the box, or one
// whose header hinted wrong, comes at another size.
PPL_Picture* LoadCovering(const char* szPath, int nBoxWidth, int nBoxHeight, PictureStatus& status)
{
    const std::optional<FittedSize> hint = UprightSizeHint(szPath);
    const FittedSize decode = hint ? CoverBox(hint->nWidth, hint->nHeight, nBoxWidth, nBoxHeight)
                                   : FittedSize{kWholePicture, kWholePicture};
    return PPL_LoadFittedPicture(szPath, decode.nWidth, decode.nHeight, &status);
}

// The crop window of the turned picture, resampled to the box when the
// picture was not loaded at the covering size; only the window's part is
// ever resampled, so a thin picture never grows to its whole covering size.
PPL_Picture* CutCropWindow(const PPL_Picture& upright, const PhotoFrame& frame, int nTurns,
                           int nBoxWidth, int nBoxHeight)
{
    const bool bSwap = (nTurns & 1) != 0;
    const int nWidth = bSwap ? upright.height : upright.width;
    const int nHeight = bSwap ? upright.width : upright.height;
    const FittedSize cover =
        CoverBox(bSwap ? upright.sourceHeight : upright.sourceWidth,
                 bSwap ? upright.sourceWidth : upright.sourceHeight, nBoxWidth, nBoxHeight);
    // The window in the covering picture, then in the one loaded.
    const auto Span = [](std::uint32_t nCrop, int nBox, int nCover, int nLoaded, int& nStart,
                         int& nLength) {
        const double scale = double(nLoaded) / nCover;
        nLength = std::clamp(int(nBox * scale + 0.5), 1, nLoaded);
        nStart =
            std::clamp(int(CropPixels(nCrop, nCover - nBox) * scale + 0.5), 0, nLoaded - nLength);
    };
    int x0 = 0, nCutWidth = 0, y0 = 0, nCutHeight = 0;
    Span(frame.nCropX, nBoxWidth, cover.nWidth, nWidth, x0, nCutWidth);
    Span(frame.nCropY, nBoxHeight, cover.nHeight, nHeight, y0, nCutHeight);
    PPL_Picture* pCut = TurnAndCut(upright, nTurns, x0, y0, nCutWidth, nCutHeight);
    if (pCut != nullptr && (nCutWidth != nBoxWidth || nCutHeight != nBoxHeight) &&
        PPL_ScalePictureWithFilter(pCut, nBoxWidth, nBoxHeight, kPplFilterLanczos3) == 0) {
        PPL_FreePicture(pCut);
        return nullptr;
    }
    return pCut;
}

} // namespace

PPL_Picture* PPL_LoadFramedPicture(const char* szPath, int nBoxWidth, int nBoxHeight,
                                   const PhotoFrame& frame, PictureStatus* pStatus,
                                   const PictureRowsReady& rowsReady)
{
    nBoxWidth = std::max(1, nBoxWidth);
    nBoxHeight = std::max(1, nBoxHeight);
    const int nTurns = frame.nQuarterTurns & 3;
    if (frame.mode == FrameMode::Fit && nTurns == 0)
        return PPL_LoadFittedPicture(szPath, nBoxWidth, nBoxHeight, pStatus, rowsReady);

    // The box as the upright picture sees it before its turn.
    const bool bSwap = (nTurns & 1) != 0;
    const int nUprightBoxWidth = bSwap ? nBoxHeight : nBoxWidth;
    const int nUprightBoxHeight = bSwap ? nBoxWidth : nBoxHeight;
    PictureStatus status = PictureStatus::Loaded;
    PPL_Picture* pUpright =
        frame.mode == FrameMode::Fill
            ? LoadCovering(szPath, nUprightBoxWidth, nUprightBoxHeight, status)
            : PPL_LoadFittedPicture(szPath, nUprightBoxWidth, nUprightBoxHeight, &status);
    PPL_Picture* pFramed = nullptr;
    if (pUpright != nullptr) {
        if (frame.mode == FrameMode::Fill)
            pFramed = CutCropWindow(*pUpright, frame, nTurns, nBoxWidth, nBoxHeight);
        else
            pFramed =
                TurnAndCut(*pUpright, nTurns, 0, 0, bSwap ? pUpright->height : pUpright->width,
                           bSwap ? pUpright->width : pUpright->height);
        PPL_FreePicture(pUpright);
        if (pFramed == nullptr)
            status = PictureStatus::TooLarge; // out of memory
    }
    if (pStatus != nullptr)
        *pStatus = pFramed != nullptr ? PictureStatus::Loaded : status;
    return pFramed;
}
