// SPDX-License-Identifier: MIT
#include "ui/PreviewWnd.h"

#include "model/PhotoItem.h"
#include "picture/PixelAccess.h"
#include "ui/DroppedFiles.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <utility>

// Draws a photo as a console screen enlarged by a whole factor, and turns mouse drags and arrow
// keys into requests for a new crop. UpdatePicture converts the picture into m_bitmap and notes
// its source size, and paintEvent draws from these even while the photo's own picture is away.
// Drags and keys both go through ClampedCropMove and RequestCropMove, which changes the drawn
// shift and emits cropRequested but leaves the photo's frame alone. Crop moves and shifts are in
// console pixels; paintEvent multiplies them by the scale.
CPreviewWnd::CPreviewWnd(QWidget* pParent, const QRect& rect) : QFrame(pParent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Every repaint covers the whole drawing area, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setAcceptDrops(true);
    // Not a tab stop: a click gives it the keys that move the crop window.
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The hints use frameWidth(), so the frame style has to be set before this. Of rect only the
    // top left corner counts.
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

// The largest whole factor at which the screen fits both ways: room for 3.5 widths and 2.8 heights
// gives 2. It is at least 1, so mouseMoveEvent can divide by it.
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
    m_shift = QPoint();
    m_dragMove = QPoint();
    m_bDragging = false;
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
    // Copied, so that the crop can still be moved while the photo's picture is away. m_bHasPicture
    // is kept apart from m_bitmap, which is also null when the conversion failed.
    m_sourceSize = pPicture != nullptr ? QSize(pPicture->sourceWidth, pPicture->sourceHeight) : QSize();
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
    // The picture as converted: the photo's own may be on its way again.
    const QSize size = m_bitmap.isNull() && m_pPhoto->GetPicture() != nullptr
                           ? QSize(m_pPhoto->GetPicture()->width, m_pPhoto->GetPicture()->height)
                           : m_bitmap.size();
    const QPoint shift = GetShift();
    // Centring and shift are worked out in console pixels and then multiplied, which keeps the
    // picture on the screen's pixel grid: one 40 narrower than kWidth starts 20 in, or 60 at scale
    // 3. The clip cuts off what reaches past the screen.
    const QRect picture(screen.left() + ((kWidth - size.width()) / 2 + shift.x()) * nScale,
                        screen.top() + ((kHeight - size.height()) / 2 + shift.y()) * nScale,
                        size.width() * nScale, size.height() * nScale);
    painter.setClipRect(screen);
    // The ground is needed only where the picture leaves part of the screen bare. It takes the
    // same profile and mapping as the bitmap, so that their colours agree.
    if (size.width() < kWidth || size.height() < kHeight || !shift.isNull()) {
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
    // Copied now, because the mime data belongs to the drop and may be gone when the queued call
    // runs.
    const QList<QUrl> urls = pEvent->mimeData()->urls();
    // Sent once the drop is over, as the list view does.
    QMetaObject::invokeMethod(
        this, [this, urls] { emit filesDropped(urls, -1); }, Qt::QueuedConnection);
}

bool CPreviewWnd::CanMoveCrop() const
{
    // m_bHasPicture comes first: it is true only with a photo set, so m_pPhoto can then be
    // followed.
    return m_bHasPicture && m_pPhoto->GetFrame().mode == FrameMode::Fill && !m_sourceSize.isEmpty();
}

// Gives the part of d that the crop window can really travel. The slack is how far the covering
// size exceeds the screen on an axis: with a slack of 40 and the window at 30, a move of 20 stops
// at 40 and gives 10. An axis without slack gives 0.
QPoint CPreviewWnd::ClampedCropMove(const QPoint& d) const
{
    const FittedSize cover = CoverBox(m_sourceSize.width(), m_sourceSize.height(), kWidth, kHeight);
    const PhotoFrame& frame = m_pPhoto->GetFrame();
    const auto clamp = [](int nMove, std::uint32_t nCrop, int nSlack) {
        if (nSlack <= 0)
            return 0;
        const int nAt = CropPixels(nCrop, nSlack);
        return std::clamp(nAt + nMove, 0, nSlack) - nAt;
    };
    return QPoint(clamp(d.x(), frame.nCropX, cover.nWidth - kWidth),
                  clamp(d.y(), frame.nCropY, cover.nHeight - kHeight));
}

// Expects a move already limited by ClampedCropMove, so that a nonzero part means a slack above
// zero. An axis that does not move keeps its stored fraction, spared the rounding to pixels and
// back.
void CPreviewWnd::RequestCropMove(const QPoint& move)
{
    const FittedSize cover = CoverBox(m_sourceSize.width(), m_sourceSize.height(), kWidth, kHeight);
    const int nSlackX = cover.nWidth - kWidth;
    const int nSlackY = cover.nHeight - kHeight;
    PhotoFrame frame = m_pPhoto->GetFrame();
    if (move.x() != 0)
        frame.nCropX = CropFraction(CropPixels(frame.nCropX, nSlackX) + move.x(), nSlackX);
    if (move.y() != 0)
        frame.nCropY = CropFraction(CropPixels(frame.nCropY, nSlackY) + move.y(), nSlackY);
    m_shift -= move;
    update(contentsRect());
    emit cropRequested(m_pPhoto, frame);
}

QPoint CPreviewWnd::GetShift() const
{
    return m_shift - m_dragMove;
}

void CPreviewWnd::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !CanMoveCrop()) {
        QFrame::mousePressEvent(pEvent);
        return;
    }
    m_bDragging = true;
    m_dragStart = pEvent->position().toPoint();
    m_dragMove = QPoint();
    setCursor(Qt::ClosedHandCursor);
}

// The move is measured from the press, not from the last event, so rounding does not add up. At
// scale 3, a pull of 30 widget pixels to the right moves the crop window 10 console pixels left.
void CPreviewWnd::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bDragging) {
        QFrame::mouseMoveEvent(pEvent);
        return;
    }
    // The picture follows the mouse: the window moves the other way.
    m_dragMove = ClampedCropMove(-(pEvent->position().toPoint() - m_dragStart) / GetScale());
    update(contentsRect());
}

void CPreviewWnd::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (!m_bDragging) {
        QFrame::mouseReleaseEvent(pEvent);
        return;
    }
    m_bDragging = false;
    setCursor(Qt::ArrowCursor);
    // Emptied before RequestCropMove takes the same move into m_shift; left in place, it would be
    // drawn twice.
    const QPoint move = std::exchange(m_dragMove, QPoint());
    if (!move.isNull())
        RequestCropMove(move);
}

void CPreviewWnd::keyPressEvent(QKeyEvent* pEvent)
{
    static const struct
    {
        int nKey;
        QPoint d;
    } kArrows[] = {{Qt::Key_Left, {-1, 0}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Up, {0, -1}},
                   {Qt::Key_Down, {0, 1}}};
    const auto it = std::find_if(std::begin(kArrows), std::end(kArrows),
                                 [pEvent](const auto& arrow) { return arrow.nKey == pEvent->key(); });
    // During a drag the arrows go to the base class: a new frame would change the position from
    // which the drag's move is limited.
    if (it == std::end(kArrows) || !CanMoveCrop() || m_bDragging) {
        QFrame::keyPressEvent(pEvent);
        return;
    }
    // One console pixel, or 8 with Shift, cut short at the edge: 3 pixels away from it, Shift
    // moves 3. At the edge itself the key is used up without a request.
    const QPoint move = ClampedCropMove(pEvent->modifiers() & Qt::ShiftModifier ? it->d * 8 : it->d);
    if (!move.isNull())
        RequestCropMove(move);
}
