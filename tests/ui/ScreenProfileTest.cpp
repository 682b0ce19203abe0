// SPDX-License-Identifier: MIT
// View > Screen: four exclusive profiles in the window's language, under
// Console and a separator in the one View menu, before Help, Exact by
// default; the one chosen shows the preview and the thumbnails through its
// screen model, is kept in the settings and comes back at the next start; a
// list with Original GBA screen shows its records' colours on every screen.
// Writes a picture of the window under each profile, for people to look at.

#include "DialogFixture.h"
#include "app/LanguageTexts.h"
#include "cartridge/ScreenModel.h"
#include "model/PhotoList.h"
#include "model/PhotoLoad.h"
#include "ui/CapacityGauge.h"
#include "ui/PhotoListModel.h"
#include "ui/PreviewWnd.h"
#include "ui/ScreenMenu.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QTest>
#include <QTreeWidgetItem>
#include <QUndoStack>
#include <algorithm>
#include <functional>

namespace {

// Object names of the menu's actions, indexed by int(profile). The order must follow the values of
// ScreenProfile, or the tests would trigger one profile and check another.
const char* const kActionNames[] = {"screenExact", "screenGameBoyAdvance", "screenGameBoyAdvanceSp",
                                    "screenGameBoyMicro"};

// Finds the action by its object name. findChild gives null if no action bears the name, and the
// callers use the result at once, so the names above must match those set in the menu.
QAction* ProfileAction(CAlbumDlg& dlg, ScreenProfile profile)
{
    return dlg.findChild<QAction*>(QLatin1String(kActionNames[int(profile)]));
}

// Turns a pixel into decimal text, so a failed QCOMPARE prints readable channels. Alpha is left
// out.
QString Rgb(QRgb c)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Gives the same form as the overload for QRgb, so a pixel of the window can be compared directly
// with what a screen model returns.
QString Rgb(ScreenRgb c)
{
    return QStringLiteral("%1,%2,%3").arg(c.r).arg(c.g).arg(c.b);
}

// Hues across, from grey to full colour down, a yellow band and skin tones:
// what the screens change most.
QImage ColourChart()
{
    QImage image(200, 120, QImage::Format_RGB32);
    // Integer steps that reach both ends of the ranges: x = 0 gives hue 0 and x = 199 gives 359,
    // while y = 0 gives saturation 0 and y = 79 gives 255. In between the result is cut, as x =
    // 100 gives 35900 / 199 = 180.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixelColor(x, y, QColor::fromHsv(x * 359 / 199, 255 * y / 79, 230));
    QPainter painter(&image);
    painter.fillRect(0, 80, 100, 40, QColor(250, 230, 30));
    painter.fillRect(100, 80, 50, 40, QColor(230, 180, 150));
    painter.fillRect(150, 80, 50, 40, QColor(120, 80, 60));
    return image;
}

} // namespace

// Most of these tests choose a profile through its action and then compare single pixels of the
// preview and the thumbnails with CScreenModel::Show for the same console colour. The expected
// values thus come from the model itself, and the tests check that the window uses the right model
// on the right colour. Every test starts and stops its own window.
class ScreenProfileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramGlobals(); }
    // Runs after each test and each data row. Without it the locale set by one row, such as
    // French, would carry over into the next test's window.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void menu_data();
    void menu();
    void choiceShowsThePreviewAndThumbnailsAndIsKept();
    void aListWithOriginalGbaScreenShowsItsRecordsColours();
    void originalGbaScreenTurnedOnAndOffInTheWindow();
    void screenshots();
};

// The position in texts matters to menu(): 0 is the View title, 1 the console action, 2 the Screen
// title, and 3 to 6 the profiles in menu order.
void ScreenProfileTest::menu_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("English") << "en_US" << QStringList{"&View",
                                                       "&Console (F5)",
                                                       "&Screen",
                                                       "Exact (PC)",
                                                       "Game Boy Advance",
                                                       "Game Boy Advance SP (backlit)",
                                                       "Game Boy Micro"};
    QTest::newRow("French") << "fr_FR"
                            << QStringList{
                                   "&Affichage",       "&Console (F5)",
                                   "É&cran",           "Exact (PC)",
                                   "Game Boy Advance", "Game Boy Advance SP (rétroéclairée)",
                                   "Game Boy Micro"};
}

void ScreenProfileTest::menu()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    // Must come before Start(), so that the window is built with this locale's texts.
    QLocale::setDefault(QLocale(locale));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();

    auto* pView = dlg.findChild<QMenu*>(QStringLiteral("viewMenu"));
    auto* pScreen = dlg.findChild<CScreenMenu*>(QStringLiteral("screenMenu"));
    QVERIFY(pView != nullptr && pScreen != nullptr);
    QCOMPARE(pView->title(), texts[0]);
    const QList<QAction*> view = pView->actions();
    QCOMPARE(view.size(), 3);
    QCOMPARE(view[0], fixture.Command(ID_VIEW_CONSOLE));
    QCOMPARE(view[0]->text(), texts[1]);
    QVERIFY(view[1]->isSeparator());
    QCOMPARE(view[2], pScreen->menuAction());
    QCOMPARE(pScreen->title(), texts[2]);
    // One View menu, before Help, which comes last.
    const QList<QAction*> bar = dlg.findChild<QMenuBar*>()->actions();
    // Counting the titles in the bar catches a second View menu, which the lookup by object name
    // above would not reveal.
    QCOMPARE(std::count_if(bar.begin(), bar.end(),
                           [&texts](QAction* pAction) { return pAction->text() == texts[0]; }),
             1);
    QVERIFY(bar.size() >= 2);
    // Second from the end, which leaves just one menu, Help, after it.
    QCOMPARE(bar[bar.size() - 2], pView->menuAction());
    const QList<QAction*> items = pScreen->actions();
    QCOMPARE(items.size(), 4);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->text(), texts[3 + i]);
        QVERIFY(items[i]->isCheckable());
        // With nothing stored in the settings, only the first profile, Exact, may be checked.
        QCOMPARE(items[i]->isChecked(), i == 0);
    }
    QCOMPARE(pScreen->GetProfile(), ScreenProfile::Exact);

    // Exclusive: one checked whatever is chosen; the same choice again changes nothing.
    int nChanges = 0;
    connect(pScreen, &CScreenMenu::profileChanged, this, [&nChanges] { ++nChanges; });
    // The first trigger changes Exact to Game Boy Micro. The second finds it already chosen, so
    // the signal must not come again and the count stays at 1.
    items[3]->trigger();
    items[3]->trigger();
    QCOMPARE(nChanges, 1);
    QCOMPARE(pScreen->GetProfile(), ScreenProfile::GameBoyMicro);
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->isChecked(), i == 3);

    // The locale is part of the name, so the English and French rows do not overwrite each other's
    // pictures.
    QVERIFY(SaveScreenshot(*pScreen, QStringLiteral("screen-menu-%1.png").arg(locale)));
    QVERIFY(SaveScreenshot(*pView, QStringLiteral("view-menu-%1.png").arg(locale)));
    fixture.Stop();
}

void ScreenProfileTest::choiceShowsThePreviewAndThumbnailsAndIsKept()
{
    CDialogFixture fixture;
    const std::string strPhoto =
        fixture.MakePhoto(QStringLiteral("yellow.png"), 120, 40, QColor(255, 255, 0));
    {
        CAlbumDlg& dlg = fixture.Start();
        fixture.AddPhoto(strPhoto);
        // The picture under Exact comes first, as the reference: the photo's yellow in the centre
        // and the grey background in the corner. The photo is three times as wide as it is high
        // and does not reach the corner.
        const QImage pc = fixture.PreviewImage();
        const QPoint centre(pc.width() / 2, pc.height() / 2);
        const QPoint corner(2, 2);
        QCOMPARE(Rgb(pc.pixel(centre)), QStringLiteral("255,255,0"));
        QCOMPARE(Rgb(pc.pixel(corner)), QStringLiteral("64,64,64"));
        const QImage pcThumbnail = fixture.Row(0).pixmap().toImage();

        ProfileAction(dlg, ScreenProfile::GameBoyAdvance)->trigger();
        QCOMPARE(dlg.GetPreview()->GetScreenProfile(), ScreenProfile::GameBoyAdvance);
        const QImage shown = fixture.PreviewImage();
        const CScreenModel& advance = CScreenModel::For(ScreenProfile::GameBoyAdvance);
        // Show takes a console colour with five bits a channel, red lowest. Yellow 255,255,0
        // becomes 31,31,0, and 31 + 31 * 32 = 0x03FF. The background's 64 becomes 8 in each
        // channel, and 8 + 8 * 32 + 8 * 1024 = 0x2108.
        QCOMPARE(Rgb(shown.pixel(centre)), Rgb(advance.Show(0x03FF)));
        QCOMPARE(Rgb(shown.pixel(corner)), Rgb(advance.Show(0x2108))); // the background too
        const QImage thumbnail = fixture.Row(0).pixmap().toImage();
        // The middle of a thumbnail lies within the photo, away from the space around it, so its
        // colour is the photo's yellow.
        const QPoint middle(CPhotoListModel::kThumbnailWidth / 2,
                            CPhotoListModel::kThumbnailHeight / 2);
        QCOMPARE(Rgb(pcThumbnail.pixel(middle)), QStringLiteral("255,255,0"));
        QCOMPARE(Rgb(thumbnail.pixel(middle)), Rgb(advance.Show(0x03FF)));
        fixture.Stop();
    }
    // Read after Stop(), when the settings have been written. The stored 1 is the number of Game
    // Boy Advance, its index in kActionNames.
    QCOMPARE(QSettings(fixture.SettingsFile(), QSettings::IniFormat).value("Window/Screen").toInt(),
             1);
    {
        // The same fixture starts again on the settings file of the first run. The photo was never
        // saved in a list, so it has to be added anew.
        CAlbumDlg& dlg = fixture.Start();
        QVERIFY(ProfileAction(dlg, ScreenProfile::GameBoyAdvance)->isChecked());
        QCOMPARE(dlg.GetPreview()->GetScreenProfile(), ScreenProfile::GameBoyAdvance);
        fixture.AddPhoto(strPhoto);
        const QImage shown = fixture.PreviewImage();
        QCOMPARE(Rgb(shown.pixel(shown.width() / 2, shown.height() / 2)),
                 Rgb(CScreenModel::For(ScreenProfile::GameBoyAdvance).Show(0x03FF)));
        // Going back to the default also has to remove the stored value, which is checked after
        // this run has ended.
        ProfileAction(dlg, ScreenProfile::Exact)->trigger();
        const QImage pc = fixture.PreviewImage();
        QCOMPARE(Rgb(pc.pixel(pc.width() / 2, pc.height() / 2)), QStringLiteral("255,255,0"));
        fixture.Stop();
    }
    // Asks for the key itself, because toInt() on a missing value gives 0 and could not be told
    // from a stored 0.
    QVERIFY2(!QSettings(fixture.SettingsFile(), QSettings::IniFormat).contains("Window/Screen"),
             "Exact, the default, is not stored");
}

void ScreenProfileTest::aListWithOriginalGbaScreenShowsItsRecordsColours()
{
    CDialogFixture fixture;
    const std::string strPhoto =
        fixture.MakePhoto(QStringLiteral("yellow.png"), 120, 40, QColor(255, 255, 0));
    const std::string strList = fixture.Dir() + "screen.pl";
    {
        CPhotoList list;
        // The list is made through the model and written to disk, so the window meets the setting
        // only by opening the file.
        list.Add(strPhoto);
        list.SetOriginalGbaScreen(true);
        list.SaveAs(strList);
    }
    CAlbumDlg& dlg = fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    fixture.ClickRow(0);
    // The colour a record holds for yellow under this mapping, worked out with the same function
    // and not written down as a number.
    const std::uint16_t mapped = MappedConsoleColor(255, 255, 0, ColorMapping::OriginalGbaScreen);
    // Makes sure the mapping changes yellow at all; otherwise the checks below would pass with
    // plain records too. The mask drops bit 15, which is not part of the colour.
    QVERIFY((mapped & 0x7FFF) != 0x03FF);
    // The setting belongs to the list and the profile to the window: the record's colour stays the
    // same, and each profile only shows that one colour in its own way.
    for (ScreenProfile profile : kScreenProfiles) {
        ProfileAction(dlg, profile)->trigger();
        const QImage shown = fixture.PreviewImage();
        QCOMPARE(Rgb(shown.pixel(shown.width() / 2, shown.height() / 2)),
                 Rgb(CScreenModel::For(profile).Show(mapped)));
    }
    fixture.Stop();
}

// Photo > Original GBA Screen: the records made again by loads of the photos
// (Pending at once, not encoded on the window's thread), the preview, the
// thumbnail and the gauge from the new records, undone as one edit.
void ScreenProfileTest::originalGbaScreenTurnedOnAndOffInTheWindow()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto(QStringLiteral("yellow.png"), 120, 40, QColor(255, 255, 0)));
    fixture.AddPhoto(fixture.SavePhoto(QStringLiteral("chart.png"), ColourChart()));
    fixture.ClickRow(0);
    QAction* pSetting = fixture.Command(ID_LIST_ORIGINAL_GBA_SCREEN);
    QVERIFY(pSetting->isCheckable());
    const CPhotoList& list = *dlg.GetPhotoList();
    const QPoint middle(CPhotoListModel::kThumbnailWidth / 2,
                        CPhotoListModel::kThumbnailHeight / 2);
    const std::uint16_t mapped = MappedConsoleColor(255, 255, 0, ColorMapping::OriginalGbaScreen);
    // The size with plain records. Each step compares with it, and it must match again when the
    // setting is off.
    const std::uint64_t nPlainBytes = list.GetCartridgeUse().nImageBytes;
    // Taken after both photos were added, so that only edits made by the setting count from here.
    const int nEdits = dlg.GetUndoStack()->count();

    // An action on the window with the state of the setting it must lead to. The steps depend on
    // their order: each starts from the state the one before left behind.
    struct Step {
        bool bOn;
        std::function<void()> run;
    };
    const Step steps[] = {
        {true, [pSetting] { pSetting->trigger(); }},
        {false, [&dlg] { dlg.GetUndoStack()->undo(); }},
        {true, [&dlg] { dlg.GetUndoStack()->redo(); }},
    };
    for (const Step& step : steps) {
        step.run();
        // Checked straight after the step, before WaitIdle() lets the loads finish. An encoding
        // done within the command itself would already have left Pending behind.
        for (const CPhotoItem* pPhoto : dlg.GetListModel()->GetPhotos())
            QCOMPARE(pPhoto->GetStatus(), PictureStatus::Pending);
        fixture.WaitIdle();
        QCOMPARE(list.GetOriginalGbaScreen(), step.bOn);
        QCOMPARE(pSetting->isChecked(), step.bOn);
        const ColorMapping mapping =
            step.bOn ? ColorMapping::OriginalGbaScreen : ColorMapping::Plain;
        for (const CPhotoItem* pPhoto : dlg.GetListModel()->GetPhotos()) {
            QVERIFY(pPhoto->GetPicture() != nullptr);
            // Encodes the loaded picture again with the expected mapping and compares the bytes,
            // so a record left over from the other setting is found.
            QVERIFY(pPhoto->GetRecord().bytes ==
                    PhotoRecord(*pPhoto->GetPicture(), pPhoto->GetLoadPath(), mapping).bytes);
        }
        // The window is still on Exact, so the expected colour differs between the steps only
        // through the mapping of the records.
        const QString strYellow = step.bOn
                                      ? Rgb(CScreenModel::For(ScreenProfile::Exact).Show(mapped))
                                      : QStringLiteral("255,255,0");
        const QImage shown = fixture.PreviewImage();
        QCOMPARE(Rgb(shown.pixel(shown.width() / 2, shown.height() / 2)), strYellow);
        QCOMPARE(Rgb(fixture.Row(0).pixmap().toImage().pixel(middle)), strYellow);
        const CartridgeUse use = list.GetCartridgeUse();
        QCOMPARE(dlg.GetGauge()->text(), CCapacityGauge::Text(0, 2, use));
        QCOMPARE(use.nImageBytes == nPlainBytes, !step.bOn);
    }
    // Turning the setting on adds one edit. Undo and redo only move within the stack, whose count
    // includes undone edits, so it grows by exactly one over all three steps.
    QCOMPARE(dlg.GetUndoStack()->count(), nEdits + 1);
    fixture.Stop();
}

void ScreenProfileTest::screenshots()
{
    // Fixes the language, so the pictures carry the same texts whatever the system's locale is.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.SavePhoto(QStringLiteral("chart.png"), ColourChart()));
    const char* const files[] = {"screen-exact.png", "screen-gba.png", "screen-gba-sp.png",
                                 "screen-micro.png"};
    QImage previous;
    for (ScreenProfile profile : kScreenProfiles) {
        ProfileAction(dlg, profile)->trigger();
        const QImage preview = fixture.PreviewImage();
        // The first profile is compared with a null image and so passes. Each later one must
        // differ from the profile just before it, which shows that the choice reached the preview
        // before the picture is saved.
        QVERIFY(preview != previous);
        previous = preview;
        // The files are indexed by int(profile), so they must stand in the same order as
        // kActionNames.
        QVERIFY(SaveScreenshot(dlg, QLatin1String(files[int(profile)])));
    }
    fixture.Stop();
}

QTEST_MAIN(ScreenProfileTest)
#include "ScreenProfileTest.moc"
