// SPDX-License-Identifier: MIT
#pragma once

#include "cartridge/ScreenModel.h"
#include "cartridge/kd_format.h"
#include "picture/PhotoFrame.h"

#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QUrl>

class CPhotoItem;
struct PPL_Picture;

// The panel that shows the current photo as the console will: the picture
// centred on the photo's background colour on the 240 x 160 screen, or black
// when there is no picture. The picture is converted once per ShowPhoto into a
// pixmap of the screen's own format; a repaint is fills and one copy.
//
// The screen is drawn at the largest whole multiple (1x, 2x, 3x...) of its size
// that the drawing area holds, each console pixel a sharp square, and centred;
// the rest of the area shows the window's background. The panel starts with a
// drawing area of exactly 240 x 160 and never takes less.
//
// A photo that fills the screen (Fill) shows its crop window: the mouse drags
// the picture and the arrow keys move the window; the panel asks for the move
// and draws the old picture moved until the new one arrives.
//
// The panel keeps a pointer to the photo it shows and reads its colour at every
// repaint, and it recognises "the photo already shown" by that pointer alone.
// So whoever destroys photos must first call ShowPhoto(nullptr) if the panel
// may be showing one of them (deleting photos, New, opening a list): the panel
// then holds no photo, never touches the destroyed one, and a new photo that
// lands at the same address is converted like any other.
class CPreviewWnd : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = int(KD_SCREEN_WIDTH);
    static constexpr int kHeight = int(KD_SCREEN_HEIGHT);

    // Placed at rect's top-left corner in the parent with a drawing area of
    // 240 x 160, whatever the size of rect; a layout may make it larger.
    CPreviewWnd(QWidget* pParent, const QRect& rect);

    // Shows pPhoto, or black for null or a photo without a picture. Handing
    // over the photo already shown does nothing: no conversion, no repaint.
    // After a change of the shown photo's colour, update() shows the new one.
    void ShowPhoto(CPhotoItem* pPhoto);

    // The screen the photo is shown on (View > Screen), its picture and
    // colour as the record encodes them; Exact with the plain encoding is
    // the PC's own picture. Either change converts the shown picture again.
    void SetScreenProfile(ScreenProfile profile);
    ScreenProfile GetScreenProfile() const { return m_screen; }
    // After a change of the shown photo's colour mapping.
    void UpdatePicture();

    CPhotoItem* GetPhoto() const { return m_pPhoto; }
    int HasPicture() const { return m_bHasPicture; }
    // The converted picture; a new conversion gives a new cacheKey().
    const QPixmap& GetBitmap() const { return m_bitmap; }
    // Where the screen lies in the panel now, and its whole multiple.
    QRect GetScreenRect() const;
    int GetScale() const;

    // The picture top row first, in the 32-bit format the screen takes without
    // conversion; a null image when memory ran out.
    static QImage ConvertPicture(const PPL_Picture& picture);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How far the picture is drawn moved while its crop window is dragged, in
    // console pixels; (0, 0) when it is not.
    QPoint GetShift() const;

signals:
    // Files and folders dropped from a file manager, as
    // CPhotoListView::filesDropped gives them; nRow is always -1: their
    // pictures go after the last photo.
    void filesDropped(const QList<QUrl>& urls, int nRow);
    // The framing of a photo that fills the screen with its crop window moved:
    // dragged with the mouse (the picture follows the mouse, so the window
    // moves the other way) or moved with the arrow keys (the window moves with
    // the arrow, Shift by 8), never past the picture.
    void cropRequested(CPhotoItem* pPhoto, const PhotoFrame& frame);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    // Whether the photo shown fills the screen, so that its crop window moves.
    bool CanMoveCrop() const;
    // The window moved by d console pixels, as far as the picture reaches.
    QPoint ClampedCropMove(const QPoint& d) const;
    // Asks for the photo's framing with its window moved so; the picture is
    // drawn moved until the new one arrives.
    void RequestCropMove(const QPoint& move);

    QPixmap m_bitmap;
    ScreenProfile m_screen = ScreenProfile::Exact;
    int m_bHasPicture = 0;
    CPhotoItem* m_pPhoto = nullptr;
    // The upright picture's size in its file, as turned: what the crop window
    // moves over.
    QSize m_sourceSize;
    bool m_bDragging = false;
    QPoint m_dragStart;
    QPoint m_dragMove; // the window's move in the drag going on
    // The moves asked for, drawn until the picture cropped anew arrives.
    QPoint m_shift;
};
