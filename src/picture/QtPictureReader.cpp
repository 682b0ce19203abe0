#include "picture/QtPictureReader.h"

#include "picture/PictureFit.h"
#include "picture/PictureLimits.h"
#include "picture/PictureStreams.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>

// Formats whose Qt readers we trust with any file; vector formats such as SVG
// are left out on purpose, they are not pictures of a fixed size.
static bool IsAcceptedFormat(const QByteArray& format)
{
    static const char* const s_formats[] = {"bmp", "gif", "jpeg", "jpg", "png", "pbm",  "pgm",
                                            "ppm", "tif", "tiff", "ico", "cur", "webp", "tga"};
    return std::any_of(std::begin(s_formats), std::end(s_formats),
                       [&](const char* szFormat) { return format == szFormat; });
}

EReadResult ReadWithQt(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth, int nBoxHeight,
                       CPictureRecord*& pRecord, PictureStatus& status)
{
    pRecord = nullptr;
    status = PictureStatus::Damaged;
    const bool bJpeg = IsJpegStream(pData, nSize);
    if ((bJpeg && !IsJpegStreamComplete(pData, nSize)) ||
        (IsBmpStream(pData, nSize) && !IsBmpStreamComplete(pData, nSize)) ||
        (IsGifStream(pData, nSize) && !IsGifStreamComplete(pData, nSize)))
        return EReadResult::Refused;
    status = PictureStatus::Unsupported;

    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly))
        return EReadResult::Failed;
    QImageReader reader(&device);
    if (!reader.canRead() || !IsAcceptedFormat(reader.format()))
        return EReadResult::Failed;
    status = PictureStatus::Damaged;

    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return EReadResult::Failed;
    const std::int64_t nPixels = std::int64_t(stored.width()) * stored.height();
    // A progressive JPEG's coefficients are all held at once, whatever the
    // decode's size: a false claim would otherwise take gigabytes.
    if (nPixels > kMaxSourcePixels ||
        (bJpeg && JpegCoefficientBytes(pData, nSize) > kMaxJpegCoefficientBytes)) {
        status = PictureStatus::TooLarge;
        return EReadResult::Refused;
    }

    // The orientation tag turns the picture after the decode, and the scaled
    // size applies before it: the box is turned to the file's orientation.
    const bool bTurned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const int nSourceWidth = bTurned ? stored.height() : stored.width();
    const int nSourceHeight = bTurned ? stored.width() : stored.height();

    QSize decode = stored;
    if (bJpeg && nBoxWidth > 0 && nBoxHeight > 0) {
        const FittedSize fitted =
            bTurned ? FitIntoBox(stored.width(), stored.height(), nBoxHeight, nBoxWidth)
                    : FitIntoBox(stored.width(), stored.height(), nBoxWidth, nBoxHeight);
        const JpegDecodeSize size =
            ChooseJpegDecodeSize(stored.width(), stored.height(), fitted.nWidth, fitted.nHeight);
        decode = QSize(size.nWidth, size.nHeight);
    }
    if (std::int64_t(decode.width()) * decode.height() > kMaxDecodedPixels) {
        status = PictureStatus::TooLarge;
        return EReadResult::Refused;
    }
    if (decode != stored)
        reader.setScaledSize(decode);

    QImage image = reader.read();
    if (image.isNull())
        return EReadResult::Failed;
    pRecord = PictureRecordFromImage(std::move(image), nSourceWidth, nSourceHeight);
    if (pRecord == nullptr) {
        status = PictureStatus::TooLarge; // out of memory
        return EReadResult::Refused;
    }
    status = PictureStatus::Loaded;
    return EReadResult::Done;
}
