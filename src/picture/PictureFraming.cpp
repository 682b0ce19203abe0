// A photo framed for the screen: upright, turned by quarters, then fitted into
// the box or covering it with the crop window cut out. The untouched default
// is the fitted load itself, so that its pixels stay exactly those.

#include "picture/PictureLibrary.h"

#include "picture/PhotoFrame.h"
#include "picture/PictureFile.h"
#include "picture/PictureFit.h"
#include "picture/PictureRecord.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>
#include <optional>

namespace {

// A box no picture's side reaches: fitting into it keeps the full size.
constexpr int kWholePicture = 1 << 20;

// The upright size the file's header gives, as far as Qt's readers tell it;
// only a hint of the size to decode at, the loaded picture saying the truth.
std::optional<FittedSize> UprightSizeHint(const char* szPath)
{
    CPictureFile file;
    PictureStatus status = PictureStatus::Loaded;
    if (!file.Open(szPath, status))
        return std::nullopt;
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
}

// The part nWidth x nHeight at (x0, y0) of the picture turned nTurns quarters
// clockwise, as a new record; its source size is the upright size turned.
PPL_Picture* TurnAndCut(const PPL_Picture& picture, int nTurns, int x0, int y0, int nWidth, int nHeight)
{
    const bool bSwap = (nTurns & 1) != 0;
    CPictureRecord* pRecord =
        NewPictureRecord(LayoutOf(picture), nWidth, nHeight,
                         bSwap ? picture.sourceHeight : picture.sourceWidth,
                         bSwap ? picture.sourceWidth : picture.sourceHeight);
    if (pRecord == nullptr)
        return nullptr;
    const std::size_t nBytes = std::size_t(PPL_BytesPerPixel(picture.layout));
    const int w = picture.width;
    const int h = picture.height;
    // Rows are stored bottom first: (x, y) counted from the top left.
    const auto At = [nBytes](const PPL_Picture& p, int x, int y) {
        return p.pixels + (std::size_t(p.height - 1 - y) * std::size_t(p.width) + std::size_t(x)) * nBytes;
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

// The picture scaled to cover the box, in its upright orientation; null when
// memory ran out.
PPL_Picture* LoadCovering(const char* szPath, int nBoxWidth, int nBoxHeight, PictureStatus& status)
{
    const std::optional<FittedSize> hint = UprightSizeHint(szPath);
    const FittedSize decode = hint ? CoverBox(hint->nWidth, hint->nHeight, nBoxWidth, nBoxHeight)
                                   : FittedSize{kWholePicture, kWholePicture};
    PPL_Picture* pPicture = PPL_LoadFittedPicture(szPath, decode.nWidth, decode.nHeight, &status);
    if (pPicture == nullptr)
        return nullptr;
    // A picture smaller than the box, or a hint that was wrong, is resampled
    // to the covering size of the size it truly has.
    const FittedSize cover = CoverBox(pPicture->sourceWidth, pPicture->sourceHeight, nBoxWidth, nBoxHeight);
    if ((pPicture->width != cover.nWidth || pPicture->height != cover.nHeight) &&
        PPL_ScalePictureWithFilter(pPicture, cover.nWidth, cover.nHeight, kPplFilterLanczos3) == 0) {
        PPL_FreePicture(pPicture);
        status = PictureStatus::TooLarge; // out of memory
        return nullptr;
    }
    return pPicture;
}

} // namespace

PPL_Picture* PPL_LoadFramedPicture(const char* szPath, int nBoxWidth, int nBoxHeight,
                                   const PhotoFrame& frame, PictureStatus* pStatus)
{
    nBoxWidth = std::max(1, nBoxWidth);
    nBoxHeight = std::max(1, nBoxHeight);
    const int nTurns = frame.nQuarterTurns & 3;
    if (frame.mode == FrameMode::Fit && nTurns == 0)
        return PPL_LoadFittedPicture(szPath, nBoxWidth, nBoxHeight, pStatus);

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
        const int nTurnedWidth = bSwap ? pUpright->height : pUpright->width;
        const int nTurnedHeight = bSwap ? pUpright->width : pUpright->height;
        if (frame.mode == FrameMode::Fill)
            pFramed = TurnAndCut(*pUpright, nTurns, CropPixels(frame.nCropX, nTurnedWidth - nBoxWidth),
                                 CropPixels(frame.nCropY, nTurnedHeight - nBoxHeight), nBoxWidth,
                                 nBoxHeight);
        else
            pFramed = TurnAndCut(*pUpright, nTurns, 0, 0, nTurnedWidth, nTurnedHeight);
        PPL_FreePicture(pUpright);
        if (pFramed == nullptr)
            status = PictureStatus::TooLarge; // out of memory
    }
    if (pStatus != nullptr)
        *pStatus = pFramed != nullptr ? PictureStatus::Loaded : status;
    return pFramed;
}
