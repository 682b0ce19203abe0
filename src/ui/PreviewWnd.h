#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>

class CPhotoItem;
struct PPL_Picture;

// The 240 x 160 panel that shows the current photo as the console will: the
// picture centred on the photo's background colour, or black when there is no
// picture. The picture is converted once per ShowPhoto into a pixmap of the
// screen's own format; a repaint is one fill and one copy.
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
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;

    // Placed at rect's top-left corner in the parent; the drawing area is
    // always 240 x 160, whatever the size of rect.
    CPreviewWnd(QWidget* pParent, const QRect& rect);

    // Shows pPhoto, or black for null or a photo without a picture. Handing
    // over the photo already shown does nothing: no conversion, no repaint.
    // After a change of the shown photo's colour, update() shows the new one.
    void ShowPhoto(CPhotoItem* pPhoto);

    CPhotoItem* GetPhoto() const { return m_pPhoto; }
    int HasPicture() const { return m_bHasPicture; }
    // The converted picture; a new conversion gives a new cacheKey().
    const QPixmap& GetBitmap() const { return m_bitmap; }

    // The picture top row first, in the 32-bit format the screen takes without
    // conversion; a null image when memory ran out.
    static QImage ConvertPicture(const PPL_Picture& picture);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QPixmap m_bitmap;
    int m_bHasPicture = 0;
    CPhotoItem* m_pPhoto = nullptr;
};
