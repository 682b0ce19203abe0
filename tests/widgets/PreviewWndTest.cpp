// SPDX-License-Identifier: MIT
// The preview panel shows the photo's picture centred on its colour, or black,
// converts each photo once and never mistakes a new photo for a destroyed one;
// given more room it draws the screen at the largest whole multiple that fits,
// sharp; files dropped on it are asked to go after the last photo.

#include "model/PhotoItem.h"
#include "picture/PictureLibrary.h"
#include "ui/PreviewWnd.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

// Red and blue of a pattern pixel add up to 255, while here they add up to 500, so a background
// pixel can't pass for a picture pixel.
constexpr COLORREF kPhotoColor = RGB(250, 5, 250);

// A pattern no two pixels of which are alike, and none like kPhotoColor.
QRgb PatternAt(int x, int y)
{
    // Holds for x and y up to 255, as a channel keeps only eight bits; the largest pattern drawn
    // in these tests is 240 x 160.
    return qRgb(x, y, 255 - x);
}

// A COLORREF has red in its lowest byte and a QRgb has blue there, so the channels are moved one
// by one. qRgb also sets full alpha, which is what pixel() returns for the Format_RGB32 images
// compared here.
QRgb ToRgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        // False lets the event go on to the widget, so that counting a paint does not suppress it.
        return false;
    }
};

} // namespace

class PreviewWndTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function, and again for each row of a
    // _data table, so every row starts with a new dialog and panel.
    void init();
    void cleanup();

    void createsSunkenPanelWithFixedDrawingArea();
    void isBlackWithoutPhoto();
    void isBlackForPhotoWithoutPicture();
    void isBlackAgainAfterNull();
    void centresPictureOnPhotoColor_data();
    void centresPictureOnPhotoColor();
    void showsNewColorAfterRepaintWithoutRebuilding();
    void samePhotoIsNeitherRebuiltNorRepainted();
    void takesNewPhotoAtDestroyedPhotosAddress();
    void convertsEveryLayoutTopRowFirst_data();
    void convertsEveryLayoutTopRowFirst();
    void scalesByTheLargestWholeMultiple_data();
    void scalesByTheLargestWholeMultiple();
    void dropOfFilesAsksToAppendThem();
    void dropWithoutFilesIsRefused();

private:
    // Writes a w x h pattern picture and loads it into a new photo.
    std::unique_ptr<CPhotoItem> MakePhoto(int w, int h, COLORREF crColor = kPhotoColor);
    // Kept apart from MakePhoto because QVERIFY and QCOMPARE leave the function with a plain
    // return, which only a void function allows.
    void LoadPatternInto(CPhotoItem& photo, int w, int h);
    QImage DrawingArea();
    void VerifyPixels(const QImage& image, const std::function<QRgb(int, int)>& expected);
    void VerifyAllPixels(const QImage& image, QRgb rgb);

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<QWidget> m_pDialog;
    // Belongs to m_pDialog, its parent, and dangles from cleanup until the next init.
    CPreviewWnd* m_pPreview = nullptr;
    // Numbers the picture files, so that two photos of one test never share a file.
    int m_nFiles = 0;
};

void PreviewWndTest::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    m_pDialog = std::make_unique<QWidget>();
    m_pDialog->resize(400, 300);
    m_pPreview = new CPreviewWnd(m_pDialog.get(), QRect(30, 20, 250, 170));
    m_pDialog->show();
    // Waits until the window is really on the screen, so that the tests don't start while it is
    // still being shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_pDialog.get()));
}

// Photos local to a test are already destroyed when this runs, while the panel may still hold a
// pointer to one. Nothing that makes the panel paint belongs here.
void PreviewWndTest::cleanup()
{
    m_pDialog.reset();
    m_pDir.reset();
}

void PreviewWndTest::LoadPatternInto(CPhotoItem& photo, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, PatternAt(x, y));
    // PNG is lossless, so the loaded picture has exactly the pixels of PatternAt; a lossy format
    // would break the comparisons.
    const QString path = m_pDir->filePath(QString("photo%1.png").arg(m_nFiles++));
    QVERIFY(image.save(path));
    photo.Load(path.toStdString());
    // A photo that failed to load is caught here, rather than later as a panel that is
    // unexpectedly black.
    QVERIFY(photo.GetPicture() != nullptr);
    QCOMPARE(photo.GetPicture()->width, w);
    QCOMPARE(photo.GetPicture()->height, h);
}

// A failed check in LoadPatternInto marks the test as failed but does not stop this function: the
// photo is returned all the same, and the caller goes on with it.
std::unique_ptr<CPhotoItem> PreviewWndTest::MakePhoto(int w, int h, COLORREF crColor)
{
    auto pPhoto = std::make_unique<CPhotoItem>();
    pPhoto->SetColor(crColor);
    LoadPatternInto(*pPhoto, w, h);
    return pPhoto;
}

// Has the panel paint itself into a pixmap at once, without waiting for a paint event. Only
// contentsRect is taken, so pixel 0, 0 is the first one inside the frame. The image is measured in
// device pixels, so the sizes expected by the tests hold at a device pixel ratio of 1.
QImage PreviewWndTest::DrawingArea()
{
    return m_pPreview->grab(m_pPreview->contentsRect()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// Asks expected for the colour of each pixel, in coordinates of the drawing area, and stops at the
// first difference. The size is checked first because a smaller image would otherwise pass with
// fewer pixels compared.
void PreviewWndTest::VerifyPixels(const QImage& image,
                                  const std::function<QRgb(int, int)>& expected)
{
    QCOMPARE(image.size(), QSize(240, 160));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected(x, y))
                QFAIL(qPrintable(QString("pixel %1, %2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixel(x, y), 8, 16)
                                     .arg(expected(x, y), 8, 16)));
}

void PreviewWndTest::VerifyAllPixels(const QImage& image, QRgb rgb)
{
    VerifyPixels(image, [rgb](int, int) { return rgb; });
}

void PreviewWndTest::createsSunkenPanelWithFixedDrawingArea()
{
    QCOMPARE(m_pPreview->pos(), QPoint(30, 20));
    QCOMPARE(m_pPreview->contentsRect().size(), QSize(240, 160));
    QVERIFY(m_pPreview->frameWidth() > 0);
    QCOMPARE(m_pPreview->frameShadow(), QFrame::Sunken);
    // The frame lies outside the 240 x 160 drawing area and adds its width on both sides.
    QCOMPARE(m_pPreview->size(), QSize(240 + 2 * m_pPreview->frameWidth(),
                                       160 + 2 * m_pPreview->frameWidth()));
    QVERIFY(m_pPreview->isVisible());
    QCOMPARE(m_pPreview->cursor().shape(), Qt::ArrowCursor);
}

void PreviewWndTest::isBlackWithoutPhoto()
{
    QVERIFY(!m_pPreview->HasPicture());
    VerifyAllPixels(DrawingArea(), qRgb(0, 0, 0));
}

void PreviewWndTest::isBlackForPhotoWithoutPicture()
{
    CPhotoItem photo;
    // The colour is set so that the test can tell black from the photo's colour: without a picture
    // the colour must not show.
    photo.SetColor(kPhotoColor);
    photo.Load(m_pDir->filePath("missing.png").toStdString());
    QVERIFY(photo.GetPicture() == nullptr);
    m_pPreview->ShowPhoto(&photo);
    // The panel keeps the photo even though it has nothing to draw from it.
    QCOMPARE(m_pPreview->GetPhoto(), &photo);
    QVERIFY(!m_pPreview->HasPicture());
    VerifyAllPixels(DrawingArea(), qRgb(0, 0, 0));
}

void PreviewWndTest::isBlackAgainAfterNull()
{
    // A picture is shown first, so that the null has a bitmap to remove; otherwise this would only
    // repeat the check of a new panel.
    auto pPhoto = MakePhoto(100, 50);
    m_pPreview->ShowPhoto(pPhoto.get());
    QVERIFY(m_pPreview->HasPicture());
    m_pPreview->ShowPhoto(nullptr);
    QVERIFY(!m_pPreview->HasPicture());
    QVERIFY(m_pPreview->GetBitmap().isNull());
    VerifyAllPixels(DrawingArea(), qRgb(0, 0, 0));
}

void PreviewWndTest::centresPictureOnPhotoColor_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");

    // The spare pixels are halved and rounded down for the left and top, and the rest goes to the
    // right and bottom. Here 240 - 213 = 27 gives 13 and 14; for a height of 51, 160 - 51 = 109
    // gives 54 and 55.
    QTest::newRow("213 x 160 at x 13") << 213 << 160 << 13 << 14 << 0 << 0;
    QTest::newRow("240 x 160 covers the panel") << 240 << 160 << 0 << 0 << 0 << 0;
    QTest::newRow("239 x 160 leaves the last column") << 239 << 160 << 0 << 1 << 0 << 0;
    QTest::newRow("240 x 159 leaves the last row") << 240 << 159 << 0 << 0 << 0 << 1;
    QTest::newRow("100 x 51 rounds the halves down") << 100 << 51 << 70 << 70 << 54 << 55;
    QTest::newRow("1 x 1") << 1 << 1 << 119 << 120 << 79 << 80;
}

void PreviewWndTest::centresPictureOnPhotoColor()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, top);
    QFETCH(int, bottom);
    // Checks the row of the table itself, so that a mistyped margin is not taken for a fault of
    // the panel.
    QCOMPARE(left + w + right, 240);
    QCOMPARE(top + h + bottom, 160);

    auto pPhoto = MakePhoto(w, h);
    m_pPreview->ShowPhoto(pPhoto.get());
    QVERIFY(m_pPreview->HasPicture());
    VerifyPixels(DrawingArea(), [&](int x, int y) {
        // The right and bottom bounds are exclusive. With 213 columns at x 13 the picture covers
        // 13 to 225, and panel column 13 shows picture column 0.
        const bool bInPicture = x >= left && x < left + w && y >= top && y < top + h;
        return bInPicture ? PatternAt(x - left, y - top) : ToRgb(kPhotoColor);
    });
}

void PreviewWndTest::showsNewColorAfterRepaintWithoutRebuilding()
{
    auto pPhoto = MakePhoto(213, 160);
    m_pPreview->ShowPhoto(pPhoto.get());
    QCOMPARE(QColor(DrawingArea().pixel(0, 0)), QColor(ToRgb(kPhotoColor)));
    // The cache key changes when a bitmap is replaced or altered, so an equal key at the end
    // proves that the colour was not baked into the bitmap but is read when painting.
    const qint64 key = m_pPreview->GetBitmap().cacheKey();

    const COLORREF crNew = RGB(0, 128, 255);
    pPhoto->SetColor(crNew);
    m_pPreview->update();
    const QImage area = DrawingArea();
    for (int y = 0; y < 160; ++y) {
        // Columns 12 and 226 are the direct neighbours of the picture, which covers 13 to 225; 239
        // is the last column of the panel.
        QCOMPARE(area.pixel(12, y), ToRgb(crNew));
        QCOMPARE(area.pixel(226, y), ToRgb(crNew));
        QCOMPARE(area.pixel(239, y), ToRgb(crNew));
        QCOMPARE(area.pixel(13, y), PatternAt(0, y));
    }
    QCOMPARE(m_pPreview->GetBitmap().cacheKey(), key);
}

void PreviewWndTest::samePhotoIsNeitherRebuiltNorRepainted()
{
    auto pFirst = MakePhoto(50, 40);
    auto pSecond = MakePhoto(60, 30);
    m_pPreview->ShowPhoto(pFirst.get());
    // Delivers the paint that the first ShowPhoto asked for. Left pending, it would be counted
    // below as a repaint for the same photo.
    QCoreApplication::processEvents();
    const qint64 key = m_pPreview->GetBitmap().cacheKey();
    QVERIFY(!m_pPreview->GetBitmap().isNull());

    PaintCounter counter;
    m_pPreview->installEventFilter(&counter);
    m_pPreview->ShowPhoto(pFirst.get());
    QCoreApplication::processEvents();
    QCOMPARE(m_pPreview->GetBitmap().cacheKey(), key);
    QCOMPARE(counter.m_nPaints, 0);

    // The same watch sees the repaint that another photo asks for.
    m_pPreview->ShowPhoto(pSecond.get());
    // The repaint is only scheduled by ShowPhoto, so the check runs the event loop until it
    // arrives or the time is up.
    QTRY_VERIFY(counter.m_nPaints > 0);
    QVERIFY(m_pPreview->GetBitmap().cacheKey() != key);
    QCOMPARE(m_pPreview->GetBitmap().size(), QSize(60, 30));
}

void PreviewWndTest::takesNewPhotoAtDestroyedPhotosAddress()
{
    // Both photos are built in the same storage, so the second one is sure to
    // lie where the first one lay.
    alignas(CPhotoItem) unsigned char storage[sizeof(CPhotoItem)];
    auto* pOld = new (storage) CPhotoItem;
    pOld->SetColor(RGB(1, 2, 3));
    LoadPatternInto(*pOld, 240, 160);
    m_pPreview->ShowPhoto(pOld);
    QVERIFY(m_pPreview->HasPicture());

    // Showing the same photo again does nothing, so the panel has to let go of this one before
    // another takes its address. The call must come before the destructor, while the pointer still
    // refers to a live photo.
    m_pPreview->ShowPhoto(nullptr);
    // Placement new has no matching delete: the destructor is called by hand, and the storage
    // stays for the next photo.
    pOld->~CPhotoItem();
    auto* pNew = new (storage) CPhotoItem;
    QCOMPARE(pNew, pOld);
    pNew->SetColor(kPhotoColor);
    // A different width makes a leftover of the old picture visible. The 40 columns start at (240
    // - 40) / 2 = 100 and end at 139, which the pixels below check from both sides.
    LoadPatternInto(*pNew, 40, 160);
    m_pPreview->ShowPhoto(pNew);

    QVERIFY(m_pPreview->HasPicture());
    QCOMPARE(m_pPreview->GetBitmap().size(), QSize(40, 160));
    const QImage area = DrawingArea();
    QCOMPARE(area.pixel(99, 0), ToRgb(kPhotoColor));
    QCOMPARE(area.pixel(100, 0), PatternAt(0, 0));
    QCOMPARE(area.pixel(139, 159), PatternAt(39, 159));
    QCOMPARE(area.pixel(140, 159), ToRgb(kPhotoColor));
    pNew->~CPhotoItem();
}

void PreviewWndTest::convertsEveryLayoutTopRowFirst_data()
{
    // 3 x 2 pictures, bottom row first as the library lays them out; the
    // expected pixels are top row first.
    QTest::addColumn<int>("layout");
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<std::vector<QRgb>>("expected");

    // One byte per pixel: the first three bytes, 1, 2, 3, are the bottom row and so come last in
    // the expected pixels.
    QTest::newRow("grey") << 0 << std::vector<std::uint8_t>{1, 2, 3, 10, 20, 30}
                          << std::vector<QRgb>{qRgb(10, 10, 10), qRgb(20, 20, 20),
                                               qRgb(30, 30, 30), qRgb(1, 1, 1), qRgb(2, 2, 2),
                                               qRgb(3, 3, 3)};
    // The skipped byte is 99, a value in none of the expected pixels, so reading it as a colour
    // would show.
    QTest::newRow("grey and a skipped byte")
        << 1 << std::vector<std::uint8_t>{1, 99, 2, 99, 3, 99, 10, 99, 20, 99, 30, 99}
        << std::vector<QRgb>{qRgb(10, 10, 10), qRgb(20, 20, 20), qRgb(30, 30, 30),
                             qRgb(1, 1, 1),    qRgb(2, 2, 2),    qRgb(3, 3, 3)};
    // A row is 9 bytes long and the next one follows directly, with no padding to a multiple of
    // four.
    QTest::newRow("red, green, blue")
        << 2
        << std::vector<std::uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255,
                                     1,   2, 3, 4, 5,   6, 7, 8, 9}
        << std::vector<QRgb>{qRgb(1, 2, 3),   qRgb(4, 5, 6),   qRgb(7, 8, 9),
                             qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    QTest::newRow("red, green, blue and a skipped byte")
        << 3
        << std::vector<std::uint8_t>{255, 0, 0, 99, 0, 255, 0, 99, 0, 0, 255, 99,
                                     1,   2, 3, 99, 4, 5,   6, 99, 7, 8, 9,   99}
        << std::vector<QRgb>{qRgb(1, 2, 3),   qRgb(4, 5, 6),   qRgb(7, 8, 9),
                             qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
}

void PreviewWndTest::convertsEveryLayoutTopRowFirst()
{
    QFETCH(int, layout);
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(std::vector<QRgb>, expected);

    // The picture only points into bytes, which must therefore outlive the conversion.
    PPL_Picture picture{std::uint32_t(layout), 3, 2, bytes.data(), 3, 2};
    const QImage image = CPreviewWnd::ConvertPicture(picture);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(3, 2));
    // The expected pixels are one flat list with three to a row: x 2 in row 1 is entry 1 * 3 + 2 =
    // 5.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(image.pixel(x, y), expected[std::size_t(y * 3 + x)]);
}

// The scale is the smaller of width / 240 and height / 160, both rounded down, and the rest is
// halved as for a picture. For 500 x 331 both give 2, the screen is 480 x 320, and the spare 20
// and 11 pixels put it at 10, 5. For 1000 x 330 the width would allow 4, but the height allows
// only 2.
void PreviewWndTest::scalesByTheLargestWholeMultiple_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("the screen's size") << QSize(240, 160) << 1 << QPoint(0, 0);
    QTest::newRow("a pixel short of twice") << QSize(479, 319) << 1 << QPoint(119, 79);
    QTest::newRow("twice exactly") << QSize(480, 320) << 2 << QPoint(0, 0);
    QTest::newRow("a little over twice") << QSize(500, 331) << 2 << QPoint(10, 5);
    QTest::newRow("three times") << QSize(720, 480) << 3 << QPoint(0, 0);
    QTest::newRow("wide: the height decides") << QSize(1000, 330) << 2 << QPoint(260, 5);
    QTest::newRow("tall: the width decides") << QSize(300, 700) << 1 << QPoint(30, 270);
}

void PreviewWndTest::scalesByTheLargestWholeMultiple()
{
    QFETCH(QSize, area);
    QFETCH(int, scale);
    QFETCH(QPoint, at);

    const int nFrame = m_pPreview->frameWidth();
    // The dialog grows along with the panel; the spare 100 pixels leave room for the panel's
    // offset of 30, 20 and its frame.
    m_pDialog->resize(area.width() + 100, area.height() + 100);
    m_pPreview->resize(area.width() + 2 * nFrame, area.height() + 2 * nFrame);
    QCOMPARE(m_pPreview->contentsRect().size(), area);
    QCOMPARE(m_pPreview->GetScale(), scale);
    // GetScreenRect counts from the panel's outer corner, frame included, whereas the table counts
    // from the drawing area.
    const QRect screen(m_pPreview->contentsRect().topLeft() + at, QSize(240, 160) * scale);
    QCOMPARE(m_pPreview->GetScreenRect(), screen);

    // A 213 x 160 picture: 13 columns of colour at its left and 14 at its
    // right; every console pixel a square of scale x scale of one colour.
    auto pPhoto = MakePhoto(213, 160);
    m_pPreview->ShowPhoto(pPhoto.get());
    // Around the scaled screen the panel shows the palette's window colour, neither the photo's
    // colour nor black.
    const QRgb ground = m_pPreview->palette().color(QPalette::Window).rgb();
    // The checking macros return from this lambda only, not from the test, so the caller has to
    // look for a failure itself.
    const auto verify = [&](const std::function<QRgb(int, int)>& onScreen) {
        const QImage image = m_pPreview->grab(m_pPreview->contentsRect())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), area);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const int sx = x - at.x(), sy = y - at.y();
                // Negative offsets must be ruled out before dividing, as integer division rounds
                // towards zero: at scale 2, -1 / 2 is 0 and would pass for the first column.
                const bool bOnScreen = sx >= 0 && sy >= 0 && sx < 240 * scale && sy < 160 * scale;
                const QRgb expected = bOnScreen ? onScreen(sx / scale, sy / scale) : ground;
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QString("pixel %1, %2 is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(expected, 8, 16)));
            }
    };
    verify([](int x, int y) {
        return x >= 13 && x < 226 ? PatternAt(x - 13, y) : ToRgb(kPhotoColor);
    });
    // Stops after a first failure, so that the black screen is not compared as well.
    if (QTest::currentTestFailed())
        return;
    // Without a photo only the screen turns black; the ground around it must stay as it was.
    m_pPreview->ShowPhoto(nullptr);
    verify([](int, int) { return qRgb(0, 0, 0); });
}

void PreviewWndTest::dropOfFilesAsksToAppendThem()
{
    // A folder, a text file and a picture, out of alphabetical order and none of them created on
    // disk: the panel has to pass on the list as it is, neither filtered nor sorted.
    const QList<QUrl> urls = {QUrl::fromLocalFile(m_pDir->filePath("folder")),
                              QUrl::fromLocalFile(m_pDir->filePath("b.txt")),
                              QUrl::fromLocalFile(m_pDir->filePath("a.png"))};
    QMimeData data;
    data.setUrls(urls);
    QSignalSpy spy(m_pPreview, &CPreviewWnd::filesDropped);
    const QPoint pos = m_pPreview->contentsRect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(m_pPreview, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pPreview, &drop);
    QVERIFY(drop.isAccepted());
    // The drag offers both copying and moving. Answering with a copy matters because a source that
    // is told of a move may remove its files.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    // Waits for the signal, so the test holds whether the panel emits it during the drop or later
    // from the event loop.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].value<QList<QUrl>>(), urls);
    // The position -1 stands for the place after the last photo.
    QCOMPARE(spy[0][1].toInt(), -1);
}

void PreviewWndTest::dropWithoutFilesIsRefused()
{
    QMimeData data;
    // Text that looks like a file name but carries no URL, so it must not count as a file.
    data.setText(QStringLiteral("a.png"));
    QSignalSpy spy(m_pPreview, &CPreviewWnd::filesDropped);
    const QPoint pos = m_pPreview->contentsRect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pPreview, &enter);
    QVERIFY(!enter.isAccepted());
    // Sent although the drag was refused, to check that the drop is refused on its own account.
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pPreview, &drop);
    QVERIFY(!drop.isAccepted());
    // Gives a signal emitted late the chance to arrive before none are counted.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
}

// Supplies a main with a QApplication, which widgets need. The .moc file has to be included after
// it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(PreviewWndTest)
#include "PreviewWndTest.moc"
