// SPDX-License-Identifier: MIT
// View > Console (F5) opens the viewer itself on the list's photos as they
// are now, in a window of its own; opened again, it replaces the window
// before; an empty list gets the viewer's screen of a cartridge of no photos.
// The screen chosen in View > Screen shows the console's frames, chosen
// before the window opens or while it is open.

#include "DialogFixture.h"
#include "console/ConsoleModel.h"
#include "ui/ConsoleView.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

namespace {

// The open Console window's console, once it has published its first screen.
const CConsoleModel* ShownConsole(CAlbumDlg& dlg)
{
    const QList<CConsoleView*> views = dlg.findChildren<CConsoleView*>();
    if (views.size() != 1 || !views[0]->isVisible())
        return nullptr;
    CConsoleView& view = *views[0];
    for (int n = 0; n < 200 && view.Console().Status().serial == 0; ++n) {
        QTest::qWait(10);
        view.RunDueFrames();
    }
    return view.Console().Status().serial != 0 ? &view.Console() : nullptr;
}

// The key held until the screen it asks for is shown.
void PressAndWait(CConsoleView& view, int nKey)
{
    const std::uint32_t serial = view.Console().Status().serial;
    QTest::keyPress(&view, Qt::Key(nKey));
    for (int n = 0; n < 200 && view.Console().Status().serial == serial; ++n) {
        QTest::qWait(10);
        view.RunDueFrames();
        if (n == 3)
            QTest::keyRelease(&view, Qt::Key(nKey));
    }
}

} // namespace

class DialogConsoleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramGlobalsInEnglish(); }
    void runsTheListsPhotos();
    void emptyListShowsNoPhotos();
    void theChosenScreenShowsTheConsole();
};

void DialogConsoleTest::runsTheListsPhotos()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    QImage sky(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < sky.height(); ++y)
        for (int x = 0; x < sky.width(); ++x)
            sky.setPixel(x, y, qRgb(40 + x / 2, 90 + y / 2, 230 - y / 3));
    fixture.AddPhotos({fixture.MakePhoto("red.png", 240, 160, Qt::red),
                       fixture.SavePhoto("Aqua, jumpy puppy.png", sky)});
    auto* pConsole = fixture.Command(ID_VIEW_CONSOLE);
    QVERIFY(pConsole != nullptr);
    QCOMPARE(pConsole->shortcut(), QKeySequence(Qt::Key_F5));
    QVERIFY(dlg.findChild<QMenu*>(QStringLiteral("viewMenu"))->actions().contains(pConsole));

    pConsole->trigger();
    const CConsoleModel* pShown = ShownConsole(dlg);
    QVERIFY(pShown != nullptr);
    QCOMPARE(pShown->Status().entries, 2u);
    QCOMPARE(pShown->Status().screen, std::uint32_t(KD_SCREEN_PHOTO));
    QCOMPARE(pShown->Screen()[80 * 240 + 120], std::uint16_t(0x001F)); // red

    // Again, after one more photo: a new window of three.
    fixture.AddPhoto(fixture.MakePhoto("green.png", 20, 20, Qt::green));
    pConsole->trigger();
    pShown = ShownConsole(dlg);
    QVERIFY(pShown != nullptr);
    QCOMPARE(pShown->Status().entries, 3u);

    // The caption with the photo's title, as the console draws it; the
    // window saved for a look.
    auto* pView = dlg.findChild<CConsoleView*>();
    PressAndWait(*pView, Qt::Key_A);
    PressAndWait(*pView, Qt::Key_Right);
    QCOMPARE(pShown->Status().caption, 1u);
    QCOMPARE(pShown->Status().entry, 1u);
    QTest::qWait(50);
    QVERIFY(SaveScreenshot(*pView, QStringLiteral("console-window.png")));

    // Closed, it is gone, and opens again.
    dlg.findChild<CConsoleView*>()->close();
    QTRY_VERIFY(dlg.findChildren<CConsoleView*>().isEmpty());
    pConsole->trigger();
    QVERIFY(ShownConsole(dlg) != nullptr);
}

void DialogConsoleTest::emptyListShowsNoPhotos()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.Command(ID_VIEW_CONSOLE)->trigger();
    const CConsoleModel* pShown = ShownConsole(dlg);
    QVERIFY(pShown != nullptr);
    QCOMPARE(pShown->Status().screen, std::uint32_t(KD_SCREEN_ERROR));
    QCOMPARE(pShown->Status().error, std::uint32_t(KD_ERROR_EMPTY));
}

void DialogConsoleTest::theChosenScreenShowsTheConsole()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // Hues across, grey to full colour down: what the screens change most.
    QImage hues(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < hues.height(); ++y)
        for (int x = 0; x < hues.width(); ++x)
            hues.setPixelColor(x, y, QColor::fromHsv(x * 359 / 239, 255 * y / 159, 230));
    fixture.AddPhoto(fixture.SavePhoto("Yellow and every hue.png", hues));
    auto* pConsole = fixture.Command(ID_VIEW_CONSOLE);
    dlg.findChild<QAction*>(QStringLiteral("screenGameBoyAdvance"))->trigger();
    pConsole->trigger();
    QVERIFY(ShownConsole(dlg) != nullptr);
    auto* pView = dlg.findChild<CConsoleView*>();
    QCOMPARE(pView->GetScreenProfile(), ScreenProfile::GameBoyAdvance);
    PressAndWait(*pView, Qt::Key_A);
    QTest::qWait(50);
    QVERIFY(SaveScreenshot(*pView, QStringLiteral("console-window-gba.png")));

    dlg.findChild<QAction*>(QStringLiteral("screenGameBoyMicro"))->trigger();
    QCOMPARE(pView->GetScreenProfile(), ScreenProfile::GameBoyMicro);
    pView->close();
    QTRY_VERIFY(dlg.findChildren<CConsoleView*>().isEmpty());
    // With no console open, a choice goes to the next one.
    dlg.findChild<QAction*>(QStringLiteral("screenExact"))->trigger();
    pConsole->trigger();
    QVERIFY(ShownConsole(dlg) != nullptr);
    QCOMPARE(dlg.findChild<CConsoleView*>()->GetScreenProfile(), ScreenProfile::Exact);
}

QTEST_MAIN(DialogConsoleTest)
#include "DialogConsoleTest.moc"
