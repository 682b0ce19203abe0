#include "ui/PreviewWnd.h"

#include "model/PhotoItem.h"
#include "picture/PixelAccess.h"
#include "ui/DroppedFiles.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

CPreviewWnd::CPreviewWnd(QWidget* pParent, const QRect& rect) : QFrame(pParent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Every repaint covers the whole drawing area, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(minimumSizeHint());
    setGeometry(QRect(rect.topLeft(), sizeHint()));
    show();
}

QSize CPreviewWnd::sizeHint() const
{
    return QSize(kWidth + 2 * frameWidth(), kHeight + 2 * frameWidth());
}

QSize CPreviewWnd::minimumSizeHint() const
{
    return sizeHint();
}

int CPreviewWnd::GetScale() const
{
    const QSize area = contentsRect().size();
    return std::max(1, std::min(area.width() / kWidth, area.height() / kHeight));
}

QRect CPreviewWnd::GetScreenRect() const
{
    const int nScale = GetScale();
    const QSize screen(kWidth * nScale, kHeight * nScale);
    const QRect area = contentsRect();
    return QRect(area.left() + (area.width() - screen.width()) / 2,
                 area.top() + (area.height() - screen.height()) / 2, screen.width(),
                 screen.height());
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
    UpdatePicture();
}

void CPreviewWnd::SetScreenProfile(ScreenProfile profile)
{
    m_screen = profile;
    UpdatePicture();
}

void CPreviewWnd::UpdatePicture()
{
    const PPL_Picture* pPicture = m_pPhoto != nullptr ? m_pPhoto->GetPicture() : nullptr;
    m_bHasPicture = pPicture != nullptr;
    m_bitmap = pPicture != nullptr
                   ? QPixmap::fromImage(ShowOnScreen(ConvertPicture(*pPicture), m_screen,
                                                     m_pPhoto->GetColorMapping()))
                   : QPixmap();
    update(contentsRect());
}

void CPreviewWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    const QRect screen = GetScreenRect();
    if (screen != area)
        painter.fillRect(area, palette().window());
    if (!m_bHasPicture) {
        painter.fillRect(screen, Qt::black);
        return;
    }
    // Whole multiples and no smoothing: each console pixel a sharp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int nScale = GetScale();
    const PPL_Picture* pPicture = m_pPhoto->GetPicture();
    const QRect picture(screen.left() + (kWidth - pPicture->width) / 2 * nScale,
                        screen.top() + (kHeight - pPicture->height) / 2 * nScale,
                        pPicture->width * nScale, pPicture->height * nScale);
    if (pPicture->width < kWidth || pPicture->height < kHeight) {
        const COLORREF cr = m_pPhoto->GetColor();
        const ScreenRgb shown = ShowOnScreen(ScreenRgb{GetRValue(cr), GetGValue(cr), GetBValue(cr)},
                                             m_screen, m_pPhoto->GetColorMapping());
        painter.fillRect(screen, QColor(shown.r, shown.g, shown.b));
    }
    // A picture whose conversion ran out of memory shows black.
    if (m_bitmap.isNull())
        painter.fillRect(picture, Qt::black);
    else
        painter.drawPixmap(picture, m_bitmap);
}

void CPreviewWnd::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (!AcceptFileDrag(pEvent))
        pEvent->ignore();
}

void CPreviewWnd::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (!AcceptFileDrag(pEvent))
        pEvent->ignore();
}

void CPreviewWnd::dropEvent(QDropEvent* pEvent)
{
    if (!AcceptFileDrag(pEvent)) {
        pEvent->ignore();
        return;
    }
    int nSkipped = 0;
    const QStringList paths = ExpandDroppedPaths(pEvent->mimeData()->urls(), &nSkipped);
    // Sent once the drop is over, as the list view does.
    QMetaObject::invokeMethod(
        this, [this, paths, nSkipped] { emit photosDropped(paths, -1, nSkipped); },
        Qt::QueuedConnection);
}
