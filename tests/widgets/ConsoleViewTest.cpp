// SPDX-License-Identifier: MIT
// The Console view runs the viewer on the block it is given and shows its
// screen at a whole zoom of device pixels, every console pixel a square of one
// colour, also on a desktop scaled to 125% or 150% (the test runs at each);
// the chosen screen shows the frames, the one on now and those after; the
// keyboard and the buttons hold the console's keys as long as they are held,
// and no longer.

#include "cartridge/PhotosBlock.h"
#include "cartridge/ScreenModel.h"
#include "console/ConsoleModel.h"
#include "picture/PictureLibrary.h"
#include "ui/ConsoleView.h"

#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A block of two photos of a full screen of distinct colours, titled.
std::vector<std::uint8_t> TwoPhotos()
{
    static std::vector<std::uint8_t> pixels(240 * 160 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 7 / 3);
    static const PPL_Picture picture{2, 240, 160, pixels.data(), 240, 160};
    const std::vector<RomPhoto> photos = {{&picture, RGB(0, 0, 0), "Aqua, jumpy puppy", ""},
                                          {&picture, RGB(9, 9, 9), "second", ""}};
    std::vector<RomRecord> records;
    for (const RomPhoto& photo : photos)
        records.push_back(EncodeRomRecord(photo));
    return MakePhotosBlock(records, 0).value();
}

QRgb Widened(std::uint16_t c)
{
    const auto widen = [](unsigned v) { return int((v << 3) | (v >> 2)); };
    return qRgb(widen(c & 31u), widen((c >> 5) & 31u), widen((c >> 10) & 31u));
}

// The device pixels of the view's screen, against each console pixel of the
// frame shown through colour(c): how many differ.
int PixelsOtherThan(const CConsoleView& view, const std::function<QRgb(std::uint16_t)>& colour,
                    QImage* pShot = nullptr)
{
    auto* pScreen = view.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (pScreen == nullptr)
        return -1;
    const QImage shot = pScreen->grab().toImage();
    const QRect device = ConsoleScreenRect(pScreen->size(), shot.devicePixelRatio());
    const int zoom = device.width() / CConsoleModel::kWidth;
    const std::vector<std::uint16_t>& screen = view.Console().Screen();
    int nWrong = 0;
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const std::uint16_t c = screen[std::size_t(y / zoom * CConsoleModel::kWidth + x / zoom)];
            nWrong += shot.pixel(device.x() + x, device.y() + y) != colour(c);
        }
    }
    if (pShot != nullptr)
        *pShot = shot;
    return nWrong;
}

// Runs the view's clock until the viewer has published a screen after serial.
bool WaitForScreen(CConsoleView& view, std::uint32_t serial)
{
    for (int n = 0; n < 200 && view.Console().Status().serial == serial; ++n) {
        QTest::qWait(10);
        view.RunDueFrames();
    }
    return view.Console().Status().serial != serial;
}

} // namespace

class ConsoleViewTest : public QObject
{
    Q_OBJECT

private slots:
    void screenRect_data();
    void screenRect();
    void showsTheConsolesPixelsSquare();
    void showsTheChosenScreen_data();
    void showsTheChosenScreen();
    void keysAreHeldWhileHeld();
    void buttonsHoldTheirKeys();
    void runsOnlyWhileShown();
    void aTapBetweenTwoFramesCounts();
};

void ConsoleViewTest::screenRect_data()
{
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QRect>("device");
    QTest::newRow("100%, twice") << QSize(500, 330) << 1.0 << QRect(10, 5, 480, 320);
    // 600 x 400 device pixels: twice, not two and a half.
    QTest::newRow("125%") << QSize(480, 320) << 1.25 << QRect(60, 40, 480, 320);
    QTest::newRow("150%") << QSize(400, 300) << 1.5 << QRect(60, 65, 480, 320);
    QTest::newRow("150%, three times") << QSize(480, 320) << 1.5 << QRect(0, 0, 720, 480);
    QTest::newRow("200%") << QSize(720, 480) << 2.0 << QRect(0, 0, 1440, 960);
    QTest::newRow("too small: once, centred") << QSize(200, 100) << 1.0 << QRect(-20, -30, 240, 160);
}

void ConsoleViewTest::screenRect()
{
    QFETCH(QSize, logical);
    QFETCH(qreal, dpr);
    QFETCH(QRect, device);
    QCOMPARE(ConsoleScreenRect(logical, dpr), device);
}

void ConsoleViewTest::showsTheConsolesPixelsSquare()
{
    CConsoleView view(TwoPhotos(), 0);
    view.resize(760, 560);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(WaitForScreen(view, 0));
    QCOMPARE(view.Console().Status().screen, std::uint32_t(KD_SCREEN_PHOTO));
    QTest::qWait(50); // the last frame painted

    auto* pScreen = view.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(pScreen != nullptr);
    QImage shot;
    QCOMPARE(PixelsOtherThan(view, Widened, &shot), 0);
    const qreal dpr = shot.devicePixelRatio();
    QCOMPARE(dpr, pScreen->devicePixelRatioF());
    QVERIFY(ConsoleScreenRect(pScreen->size(), dpr).width() >= 2 * CConsoleModel::kWidth);
    shot.save(QStringLiteral(KALIDOR_SCREENSHOT_DIR "/console-view-%1.png").arg(int(dpr * 100)));
}

void ConsoleViewTest::showsTheChosenScreen_data()
{
    QTest::addColumn<ScreenProfile>("profile");
    QTest::addColumn<QString>("name");
    QTest::newRow("Exact") << ScreenProfile::Exact << "exact";
    QTest::newRow("Game Boy Advance") << ScreenProfile::GameBoyAdvance << "gba";
    QTest::newRow("Game Boy Advance SP") << ScreenProfile::GameBoyAdvanceSp << "gba-sp";
    QTest::newRow("Game Boy Micro") << ScreenProfile::GameBoyMicro << "micro";
}

// Chosen while the view runs: the frame on the screen changes at once, and
// the frames after it are shown on the same screen.
void ConsoleViewTest::showsTheChosenScreen()
{
    QFETCH(ScreenProfile, profile);
    QFETCH(QString, name);
    CConsoleView view(TwoPhotos(), 0);
    view.resize(520, 380);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(WaitForScreen(view, 0));
    const auto onScreen = [profile](std::uint16_t c) {
        const ScreenRgb shown = CScreenModel::For(profile).Show(c);
        return qRgb(shown.r, shown.g, shown.b);
    };
    view.SetScreenProfile(profile);
    QCOMPARE(view.GetScreenProfile(), profile);
    QCOMPARE(PixelsOtherThan(view, onScreen), 0);
    if (profile != ScreenProfile::Exact)
        QVERIFY(PixelsOtherThan(view, Widened) > 0);

    const std::uint32_t serial = view.Console().Status().serial;
    QTest::keyClick(&view, Qt::Key_A);
    QVERIFY(WaitForScreen(view, serial));
    QCOMPARE(view.Console().Status().caption, 1u);
    QImage shot;
    QCOMPARE(PixelsOtherThan(view, onScreen, &shot), 0);
    shot.save(QStringLiteral(KALIDOR_SCREENSHOT_DIR "/console-view-caption-%1-%2.png")
                  .arg(name)
                  .arg(int(shot.devicePixelRatio() * 100)));
}

void ConsoleViewTest::keysAreHeldWhileHeld()
{
    CConsoleView view(TwoPhotos(), 0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::keyPress(&view, Qt::Key_Right);
    QTest::keyPress(&view, Qt::Key_Right, Qt::NoModifier); // the desktop's repeat
    QCOMPARE(view.HeldKeys(), std::uint32_t(CConsoleModel::kKeyRight));
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&view, &repeatedRelease);
    QCOMPARE(view.HeldKeys(), std::uint32_t(CConsoleModel::kKeyRight));
    QTest::keyPress(&view, Qt::Key_Return);
    QCOMPARE(view.HeldKeys(), std::uint32_t(CConsoleModel::kKeyRight | CConsoleModel::kKeyStart));
    QTest::keyRelease(&view, Qt::Key_Right);
    QCOMPARE(view.HeldKeys(), std::uint32_t(CConsoleModel::kKeyStart));
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&view, &focusOut);
    QCOMPARE(view.HeldKeys(), 0u);
    QTest::keyPress(&view, Qt::Key_F1); // not the console's
    QCOMPARE(view.HeldKeys(), 0u);
}

// A button held pages on by the viewer's own repeat, and the caption key
// shows the caption.
void ConsoleViewTest::buttonsHoldTheirKeys()
{
    CConsoleView view(TwoPhotos(), 0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(WaitForScreen(view, 0));
    auto* pA = view.findChild<QToolButton*>(QStringLiteral("consoleKey%1").arg(CConsoleModel::kKeyA));
    QVERIFY(pA != nullptr);
    const std::uint32_t serial = view.Console().Status().serial;
    QTest::mousePress(pA, Qt::LeftButton);
    QCOMPARE(view.HeldKeys(), std::uint32_t(CConsoleModel::kKeyA));
    QTest::qWait(60);
    view.RunDueFrames();
    QTest::mouseRelease(pA, Qt::LeftButton);
    QCOMPARE(view.HeldKeys(), 0u);
    QVERIFY(WaitForScreen(view, serial));
    QCOMPARE(view.Console().Status().caption, 1u);
}

// Hidden, the console stops; shown again, it goes on from where it was.
void ConsoleViewTest::runsOnlyWhileShown()
{
    CConsoleView view(TwoPhotos(), 0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(view.Console().Frames() >= 5);
    view.hide();
    const std::uint64_t nHidden = view.Console().Frames();
    QTest::qWait(300);
    QCOMPARE(view.Console().Frames(), nHidden);
    view.show();
    QTRY_VERIFY(view.Console().Frames() > nHidden);
}

// A key pressed and released before the next frame, as a quick tap or a
// script gives it, still pages on: the viewer reads the keys once a frame.
void ConsoleViewTest::aTapBetweenTwoFramesCounts()
{
    CConsoleView view(TwoPhotos(), 0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(WaitForScreen(view, 0));
    const std::uint32_t serial = view.Console().Status().serial;
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.HeldKeys(), 0u);
    QVERIFY(WaitForScreen(view, serial));
    QCOMPARE(view.Console().Status().entry, 1u);
}

QTEST_MAIN(ConsoleViewTest)
#include "ConsoleViewTest.moc"
