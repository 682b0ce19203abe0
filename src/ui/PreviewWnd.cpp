#include "ui/PreviewWnd.h"

#include "model/PhotoItem.h"
#include "picture/PixelAccess.h"

#include <QPainter>

CPreviewWnd::CPreviewWnd(QWidget* pParent, const QRect& rect) : QFrame(pParent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Every repaint covers the whole drawing area, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    move(rect.topLeft());
    setFixedSize(kWidth + 2 * frameWidth(), kHeight + 2 * frameWidth());
    show();
}

QImage CPreviewWnd::ConvertPicture(const PPL_Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    uchar* pBits = image.bits();
    const qsizetype nRowBytes = image.bytesPerLine();
    VisitPixelsTopDown(picture, [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        reinterpret_cast<QRgb*>(pBits + y * nRowBytes)[x] = qRgb(r, g, b);
    });
    return image;
}

void CPreviewWnd::ShowPhoto(CPhotoItem* pPhoto)
{
    if (pPhoto == m_pPhoto)
        return;
    m_pPhoto = pPhoto;
    const PPL_Picture* pPicture = pPhoto != nullptr ? pPhoto->GetPicture() : nullptr;
    m_bHasPicture = pPicture != nullptr;
    m_bitmap = pPicture != nullptr ? QPixmap::fromImage(ConvertPicture(*pPicture)) : QPixmap();
    update(contentsRect());
}

void CPreviewWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    if (!m_bHasPicture) {
        painter.fillRect(area, Qt::black);
        return;
    }
    const PPL_Picture* pPicture = m_pPhoto->GetPicture();
    const QRect picture(area.left() + (kWidth - pPicture->width) / 2,
                        area.top() + (kHeight - pPicture->height) / 2, pPicture->width,
                        pPicture->height);
    if (pPicture->width < kWidth || pPicture->height < kHeight) {
        const COLORREF cr = m_pPhoto->GetColor();
        painter.fillRect(area, QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
    }
    // A picture whose conversion ran out of memory shows black.
    if (m_bitmap.isNull())
        painter.fillRect(picture, Qt::black);
    else
        painter.drawPixmap(picture.topLeft(), m_bitmap);
}
