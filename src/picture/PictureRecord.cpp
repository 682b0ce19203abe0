// SPDX-License-Identifier: MIT
#include "picture/PictureRecord.h"

#include <cstring>
#include <new>

// Makes picture records that own their pixels, either in a buffer allocated here or in a QImage
// kept inside the record; the pixels pointer leads into whichever holds them and lives no longer
// than the record. NewPictureRecord leaves the pixels unset for its caller to fill, as the grey
// path does row by row, while other images hand over their own memory. A failure gives null.
CPictureRecord* NewPictureRecord(PictureLayout layout, int nWidth, int nHeight, int nSourceWidth,
                                 int nSourceHeight)
{
    const std::size_t size = std::size_t(nWidth) * std::size_t(nHeight) *
                             std::size_t(PPL_BytesPerPixel(std::uint32_t(layout)));
    std::unique_ptr<std::uint8_t[]> pBuffer(new (std::nothrow) std::uint8_t[size]);
    if (!pBuffer)
        return nullptr;
    auto* pRecord = new (std::nothrow) CPictureRecord;
    if (pRecord == nullptr)
        return nullptr;
    pRecord->layout = std::uint32_t(layout);
    pRecord->width = nWidth;
    pRecord->height = nHeight;
    pRecord->pixels = pBuffer.get();
    pRecord->sourceWidth = nSourceWidth;
    pRecord->sourceHeight = nSourceHeight;
    // Moving the owner does not move the buffer, so the pointer stored above stays valid.
    pRecord->m_pBuffer = std::move(pBuffer);
    return pRecord;
}

static CPictureRecord* GreyRecordFromImage(const QImage& image, int nSourceWidth, int nSourceHeight)
{
    // Grey rows of QImage are padded to 4 bytes; the record's rows are not.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return nullptr;
    CPictureRecord* pRecord = NewPictureRecord(PictureLayout::Grey, grey.width(), grey.height(),
                                               nSourceWidth, nSourceHeight);
    if (pRecord == nullptr)
        return nullptr;
    // Row y lands at height - 1 - y: of three rows, the top one starts at 2 * width.
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(pRecord->pixels + std::size_t(grey.height() - 1 - y) * grey.width(),
                    grey.constScanLine(y), std::size_t(grey.width()));
    return pRecord;
}

CPictureRecord* PictureRecordFromImage(QImage image, int nSourceWidth, int nSourceHeight)
{
    if (image.isNull())
        return nullptr;
    if (image.isGrayscale() && !image.hasAlphaChannel())
        return GreyRecordFromImage(image, nSourceWidth, nSourceHeight);

    // Each step converts in place when Qt can, so a full-size picture is never
    // held twice.
    if (image.hasAlphaChannel()) {
        // Must come before the alpha is dropped: red 200 at alpha 128 becomes about 100 here, but
        // would stay 200 otherwise.
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Premultiplied colours are the picture composited onto black.
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    // This format fixes the byte order in memory as red, green, blue, filler on any machine, as
    // RgbSkipped needs.
    image = std::move(image).convertToFormat(QImage::Format_RGBX8888);
    // Flips top to bottom only, giving the bottom row first.
    image = std::move(image).mirrored(false, true);
    // A conversion that failed above shows up here as a null image.
    if (image.isNull() || image.bytesPerLine() != image.width() * 4)
        return nullptr;

    auto* pRecord = new (std::nothrow) CPictureRecord;
    if (pRecord == nullptr)
        return nullptr;
    pRecord->layout = std::uint32_t(PictureLayout::RgbSkipped);
    pRecord->width = image.width();
    pRecord->height = image.height();
    // bits() detaches shared pixels first, so the address is taken before the move, which passes
    // the same memory on to m_image.
    pRecord->pixels = image.bits();
    pRecord->sourceWidth = nSourceWidth;
    pRecord->sourceHeight = nSourceHeight;
    pRecord->m_image = std::move(image);
    return pRecord;
}
