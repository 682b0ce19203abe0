// SPDX-License-Identifier: MIT
#include "picture/QtPictureReader.h"

#include "picture/PictureFit.h"
#include "picture/PictureLimits.h"
#include "picture/PictureStreams.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <mutex>

// Formats whose Qt readers we trust with any file; vector formats such as SVG
// are left out on purpose, they are not pictures of a fixed size.
static bool IsAcceptedFormat(const QByteArray& format)
{
    static const char* const s_formats[] = {"bmp", "gif", "jpeg", "jpg", "png", "pbm",  "pgm",
                                            "ppm", "tif", "tiff", "ico", "cur", "webp", "tga"};
    return std::any_of(std::begin(s_formats), std::end(s_formats),
                       [&](const char* szFormat) { return format == szFormat; });
}

namespace {

// Qt refuses to allocate an image over its allocation limit, a process-wide
// setting: it is set to the library's own bound, which is checked first, so
// that a picture over it is refused as too large before Qt fails to read it.
void SetAllocationLimitOnce()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { QImageReader::setAllocationLimit(int(kMaxDecodedBytes >> 20)); });
}

// The bytes Qt allocates for a decode of the size, as Qt counts them: rows of
// the format's depth padded to 4 bytes. A reader that does not say its format
// gives 32-bit pixels.
std::int64_t DecodedBytes(const QSize& size, QImage::Format format)
{
    const std::int64_t nDepth = format == QImage::Format_Invalid
                                    ? 32
                                    : QImage::toPixelFormat(format).bitsPerPixel();
    return (std::int64_t(size.width()) * nDepth + 31) / 32 * 4 * size.height();
}

// A reader of the bytes when Qt has one we trust for them.
bool CanRead(QImageReader& reader)
{
    return reader.canRead() && IsAcceptedFormat(reader.format());
}

} // namespace

std::size_t EstimateQtBytes(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                            int nBoxHeight)
{
    QBuffer device;
    device.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(pData), qsizetype(nSize)));
    if (!device.open(QIODevice::ReadOnly))
        return 0;
    QImageReader reader(&device);
    if (!CanRead(reader))
        return 0;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return 0;
    // The decode, and the record converted from it at 4 bytes a pixel.
    const std::size_t nPixels = std::size_t(size.width()) * std::size_t(size.height());
    const FittedSize fitted = FitIntoBox(size.width(), size.height(), nBoxWidth, nBoxHeight);
    return std::size_t(DecodedBytes(size, reader.imageFormat())) + nPixels * 4 +
           std::size_t(fitted.nWidth) * std::size_t(fitted.nHeight) * 3;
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
    SetAllocationLimitOnce();
    QImageReader reader(&device);
    if (!CanRead(reader))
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
    if (DecodedBytes(decode, reader.imageFormat()) > kMaxDecodedBytes) {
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
