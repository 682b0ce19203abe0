// SPDX-License-Identifier: MIT
// Writes pictures of the main dialog, in English and in French, with three
// photos, for people to look at; and checks that no two controls overlap and
// that every text fits its control. Likewise for the message after Generate
// with its buttons, the boot logo's box and the two Help windows, and of the
// Photo menu. The main dialog in smaller, larger and other fonts too, whose
// controls still keep apart.

#include "DialogFixture.h"

#include "app/CommandTexts.h"
#include "app/LanguageTexts.h"
#include "app/QtTranslations.h"
#include "model/PhotoList.h"
#include "picture/PictureLibrary.h"
#include "ui/AboutDialog.h"
#include "ui/BootLogoChoice.h"
#include "ui/CapacityGauge.h"
#include "ui/HelpMenu.h"
#include "ui/KeysDialog.h"
#include "ui/LastImage.h"
#include "ui/LinkLabel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"
#include "ui/ProgressLine.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// A sky over a sea under a sun, so that the pictures show what the preview does.
QImage Landscape(int w, int h, QColor sky, QColor sea)
{
    // A new QImage has undefined pixels; the gradient fill below covers the whole rectangle before
    // anything else is drawn.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, sky.lighter(150));
    gradient.setColorAt(0.6, sky);
    // Two stops only 0.01 apart make the horizon a nearly sharp edge: in a picture 480 high it
    // lies between y 288 and about 293.
    gradient.setColorAt(0.61, sea);
    gradient.setColorAt(1, sea.darker(150));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 220, 90));
    // Both radii come from the width, so the sun is round whatever the picture's shape: at 640 x
    // 480 its centre is (448, 168) and its radius about 51.
    painter.drawEllipse(QPointF(w * 0.7, h * 0.35), w * 0.08, w * 0.08);
    return image;
}

// The beach and the tower, photos that more than one picture shows.
std::string SaveBeach(CDialogFixture& fixture)
{
    return fixture.SavePhoto(QStringLiteral("photos/beach.png"),
                             Landscape(640, 480, QColor(70, 140, 220), QColor(20, 90, 140)));
}

std::string SaveTower(CDialogFixture& fixture)
{
    return fixture.SavePhoto(QStringLiteral("photos/tower.png"),
                             Landscape(300, 400, QColor(120, 160, 200), QColor(90, 90, 80)));
}

// Every push button of the window wide enough for its text.
void CheckButtonTexts(QWidget* pWindow)
{
    for (QPushButton* pButton : pWindow->findChildren<QPushButton*>()) {
        const QString strText = QString(pButton->text()).remove(QLatin1Char('&'));
        if (pButton->isVisible())
            QVERIFY2(pButton->fontMetrics().horizontalAdvance(strText) + 6 <= pButton->width(),
                     qPrintable(strText));
    }
}

// The picture of the message box the next call opens, then its OK.
void PictureOfNextBox(const QString& strFile, bool& bTaken)
{
    QTimer::singleShot(0, [strFile, &bTaken] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr)
            qFatal("no message box to take a picture of");
        CheckButtonTexts(pBox);
        bTaken = SaveScreenshot(*pBox, strFile);
        pBox->button(QMessageBox::Ok)->click();
    });
}

// Every control of the main dialog inside the client area, none over another,
// every text whole.
void CheckControlsApart(CDialogFixture& fixture)
{
    CAlbumDlg& dlg = fixture.Dlg();
    const QList<QWidget*> controls = {
        fixture.Button("quit"), dlg.GetListView(), fixture.Button("add"), fixture.Button("delete"),
        fixture.Button("up"), fixture.Button("down"), dlg.GetPreview(), fixture.Button("generate"),
        fixture.Button("backgroundColor"), dlg.findChild<QWidget*>(QStringLiteral("linkLabel")),
        dlg.GetGauge()};
    const QRect client = dlg.GetListView()->parentWidget()->rect();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QVERIFY2(client.contains(controls[i]->geometry()), qPrintable(controls[i]->objectName()));
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " / " + controls[j]->objectName()));
        if (auto* pButton = qobject_cast<QPushButton*>(controls[i]))
            QVERIFY2(pButton->fontMetrics().horizontalAdvance(pButton->text()) + 6 <= pButton->width(),
                     qPrintable(pButton->text()));
    }
}

// The dialog font, or another face, at another size.
QFont FontOf(const QString& strFamily, int nPoints)
{
    QFont font = DialogFont();
    if (!strFamily.isEmpty())
        font.setFamily(strFamily);
    font.setPointSize(nPoints);
    return font;
}

enum class Window { GenerateOver, BootLogo, Keys, About };

} // namespace

class ScreenshotTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramGlobals(); }
    void window_data();
    void window();
    void windowFonts_data();
    void windowFonts();
    void portraitFramings_data();
    void portraitFramings();
    void selectionAfterBackgroundColor();
    void smallWindows_data();
    void smallWindows();
    void dropNote_data();
    void dropNote();
};

void ScreenshotTest::window_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << "en_US" << "kalidor-en.png";
    QTest::newRow("French") << "fr_FR" << "kalidor-fr.png";
}

void ScreenshotTest::window()
{
    QFETCH(QString, locale);
    QFETCH(QString, file);
    QLocale::setDefault(QLocale(locale));

    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(SaveBeach(fixture));
    fixture.AddPhoto(SaveTower(fixture));
    fixture.AddPhoto(fixture.SavePhoto(QStringLiteral("photos/sunset.png"),
                                       Landscape(480, 320, QColor(230, 120, 40), QColor(60, 40, 90))));
    fixture.ClickRow(0);
    QCOMPARE(fixture.RowCount(), 3);

    CheckControlsApart(fixture);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(SaveScreenshot(dlg, file));

    // The Photo menu, open, for the first photo (at Fit) of a list with
    // Original GBA Screen on: each check where it belongs.
    fixture.Trigger(ID_LIST_ORIGINAL_GBA_SCREEN);
    QMenu* pPhotoMenu = dlg.GetMenu(MenuId::Photo);
    pPhotoMenu->popup(dlg.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(pPhotoMenu));
    QVERIFY(SaveScreenshot(*pPhotoMenu, QStringLiteral("photo-menu-%1.png").arg(locale)));
    pPhotoMenu->hide();
    fixture.Stop();
    QLocale::setDefault(QLocale::c());
}

void ScreenshotTest::windowFonts_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("file");
    QTest::newRow("dialog font, 8 pt") << DialogFont() << QString();
    QTest::newRow("dialog face, 6 pt") << FontOf(QString(), 6) << "kalidor-font-6pt.png";
    QTest::newRow("dialog face, 7 pt") << FontOf(QString(), 7) << QString();
    QTest::newRow("serif, 7 pt") << FontOf(QStringLiteral("DejaVu Serif"), 7)
                                 << "kalidor-font-serif-7pt.png";
    QTest::newRow("serif, 12 pt") << FontOf(QStringLiteral("DejaVu Serif"), 12) << QString();
}

// Whatever the font, the preview shows the whole screen at zoom 1 at least and
// lies over no control: the preview's size is in pixels, the template's in the
// font's units.
void ScreenshotTest::windowFonts()
{
    QFETCH(QFont, font);
    QFETCH(QString, file);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start(font);
    QCOMPARE(dlg.font(), font);
    fixture.AddPhoto(fixture.SavePhoto(QStringLiteral("photos/beach.png"),
                                       Landscape(640, 480, QColor(70, 140, 220), QColor(20, 90, 140))));
    fixture.ClickRow(0);

    const CPreviewWnd* pPreview = dlg.GetPreview();
    QVERIFY(pPreview->GetScale() >= 1);
    QVERIFY(pPreview->contentsRect().contains(pPreview->GetScreenRect()));
    QCOMPARE(pPreview->GetScreenRect().size(), QSize(240, 160) * pPreview->GetScale());
    CheckControlsApart(fixture);
    if (QTest::currentTestFailed())
        return;
    if (!file.isEmpty())
        QVERIFY(SaveScreenshot(dlg, file));
    fixture.Stop();
    QLocale::setDefault(QLocale::c());
}

void ScreenshotTest::portraitFramings_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size"); // of the framed picture
    for (const QString& strLocale : {QStringLiteral("en_US"), QStringLiteral("fr_FR")}) {
        const QString strLanguage = strLocale.left(2);
        QTest::addRow("fit, %s", qPrintable(strLanguage))
            << strLocale << QList<int>() << "kalidor-portrait-fit-" + strLanguage + ".png" << QSize(120, 160);
        QTest::addRow("fill, %s", qPrintable(strLanguage))
            << strLocale << QList<int>{ID_PHOTO_FILL} << "kalidor-portrait-fill-" + strLanguage + ".png"
            << QSize(240, 160);
        QTest::addRow("turned right, %s", qPrintable(strLanguage))
            << strLocale << QList<int>{ID_PHOTO_TURN_RIGHT}
            << "kalidor-portrait-turned-" + strLanguage + ".png" << QSize(213, 160);
    }
}

// A phone's portrait photo (3:4) as Fit, Fill and turned show it, with the
// rows' thumbnails on their colours and the capacity gauge under the list.
void ScreenshotTest::portraitFramings()
{
    QFETCH(QString, locale);
    QFETCH(QList<int>, commands);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QLocale::setDefault(QLocale(locale));

    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(SaveBeach(fixture));
    fixture.m_prompts.m_colors.push_back(RGB(200, 60, 60));
    fixture.Click("backgroundColor");
    fixture.AddPhoto(fixture.SavePhoto(QStringLiteral("photos/harbour.png"),
                                       Landscape(756, 1008, QColor(120, 170, 230), QColor(30, 80, 120))));
    fixture.m_prompts.m_colors.push_back(RGB(40, 90, 60));
    fixture.Click("backgroundColor");
    for (const int nCommand : commands)
        fixture.Trigger(nCommand);
    fixture.ClickRow(1);
    const PPL_Picture* pPicture = dlg.GetPhotoList()->GetCurrent()->GetPicture();
    QVERIFY(pPicture != nullptr);
    QCOMPARE(QSize(pPicture->width, pPicture->height), size);
    QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());

    QVERIFY(SaveScreenshot(dlg, file));
    fixture.Stop();
    QLocale::setDefault(QLocale::c());
}

// After Background Color on two rows, the button keeps the focus and the two
// rows stay in sight, each thumbnail on its new colour.
void ScreenshotTest::selectionAfterBackgroundColor()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhotos({SaveTower(fixture), SaveBeach(fixture),
                       fixture.SavePhoto(QStringLiteral("photos/mill.png"),
                                         Landscape(200, 400, QColor(230, 120, 40), QColor(60, 40, 90)))});
    fixture.ClickRow(0);
    fixture.ClickRow(2, Qt::ControlModifier);
    fixture.m_prompts.m_colors.push_back(RGB(230, 200, 40));
    fixture.Click("backgroundColor");
    QCOMPARE(fixture.FocusName(), QStringLiteral("backgroundColor"));
    QCOMPARE(fixture.SelectedRows(), QList<int>({0, 2}));
    QVERIFY(SaveScreenshot(dlg, QStringLiteral("kalidor-selection-en.png")));
    fixture.Stop();
    QLocale::setDefault(QLocale::c());
}

void ScreenshotTest::dropNote_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("width"); // 0: the window's first width
    QTest::addColumn<QString>("file");
    for (const char* szLanguage : {"en", "fr"}) {
        const QString strLocale = QString::fromLatin1(szLanguage) +
                                  (QLatin1String(szLanguage) == QLatin1String("en") ? "_US" : "_FR");
        QTest::addRow("%s, first width", szLanguage)
            << strLocale << 0 << QStringLiteral("kalidor-drop-note-%1.png").arg(QLatin1String(szLanguage));
        QTest::addRow("%s, 1000 px", szLanguage)
            << strLocale << 1000
            << QStringLiteral("kalidor-drop-note-1000-%1.png").arg(QLatin1String(szLanguage));
    }
}

// The note after a drop, however long, shows whole under the list: wrapped
// onto the lines it needs, above the gauge, beside nothing it covers.
void ScreenshotTest::dropNote()
{
    QFETCH(QString, locale);
    QFETCH(int, width);
    QFETCH(QString, file);
    QLocale::setDefault(QLocale(locale));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    if (width > 0)
        dlg.resize(width, dlg.height());
    fixture.AddPhoto(SaveBeach(fixture));
    const auto url = [](const std::string& strPath) {
        return QUrl::fromLocalFile(QString::fromStdString(strPath));
    };
    emit dlg.GetListView()->filesDropped({url(fixture.MakeBrokenPhoto("bad.png")),
                                          url(SaveTower(fixture)),
                                          url(fixture.MakeBrokenPhoto("notes.txt")),
                                          url(fixture.MakeBrokenPhoto("clip.mp4"))},
                                         -1);
    fixture.WaitIdle();
    QCoreApplication::processEvents();
    if (width > 0)
        QCOMPARE(dlg.width(), width);

    const QWidget* pLine = dlg.GetProgressLine();
    const auto* pText = pLine->findChild<QLabel*>(QStringLiteral("progressText"));
    QVERIFY(pLine->isVisible());
    QVERIFY(pText->text().contains(QStringLiteral("; ")));
    // The room the text takes, on the lines the label gives it.
    const QRect room = pText->contentsRect();
    const QRect needed = pText->fontMetrics().boundingRect(
        QRect(0, 0, room.width(), 10000), pText->wordWrap() ? int(Qt::TextWordWrap) : 0,
        pText->text());
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             qPrintable(pText->text()));
    QVERIFY(pLine->rect().contains(pText->geometry()));
    QVERIFY(!pLine->geometry().intersects(dlg.GetGauge()->geometry()));
    QVERIFY(!pLine->geometry().intersects(dlg.GetListView()->geometry()));
    QVERIFY(pLine->parentWidget()->rect().contains(pLine->geometry()));
    CheckControlsApart(fixture);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(SaveScreenshot(dlg, file));
    fixture.Stop();
    QLocale::setDefault(QLocale::c());
}

void ScreenshotTest::smallWindows_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("file");
    for (const auto& [szLocale, szLanguage] :
         {std::pair{"en_US", "en"}, std::pair{"fr_FR", "fr"}}) {
        const auto row = [szLocale, szLanguage](const char* szName, Window window) {
            QTest::addRow("%s, %s", szLanguage, szName)
                << QString::fromLatin1(szLocale) << window
                << QStringLiteral("%1-%2.png")
                       .arg(QLatin1String(szName), QLatin1String(szLanguage));
        };
        row("generate-over", Window::GenerateOver);
        row("boot-logo", Window::BootLogo);
        row("keys", Window::Keys);
        row("about", Window::About);
    }
}

void ScreenshotTest::smallWindows()
{
    QFETCH(QString, locale);
    QFETCH(Window, window);
    QFETCH(QString, file);
    QLocale::setDefault(QLocale(locale));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    const int nLanguage = dlg.GetLanguage();
    // Qt's own buttons in the language, as the program installs them at start.
    const std::unique_ptr<QTranslator> pTranslator = InstallQtTranslations(nLanguage);
    CQtDialogPrompts prompts(&dlg);
    bool bTaken = false;
    switch (window) {
    case Window::GenerateOver: {
        CLastImage image(nLanguage, prompts, fixture.m_desktop, nullptr);
        const QString strDetails =
            QString::fromUtf8(GetMoreText(nLanguage, MoreTextId::GenerateDetails))
                .arg(QStringLiteral("/home/anna/Pictures/summer.gba"))
                .arg(3)
                .arg(0);
        PictureOfNextBox(file, bTaken);
        image.ShowWritten("/home/anna/Pictures/summer.gba",
                          QString::fromUtf8(GetLanguageText(nLanguage, TextId::GenerateOver)),
                          strDetails);
        break;
    }
    case Window::BootLogo:
        PictureOfNextBox(file, bTaken);
        AskBootLogo(prompts, nLanguage, std::string(), fixture.Dir());
        break;
    case Window::Keys:
    case Window::About: {
        CHelpMenu menu(nLanguage, fixture.m_desktop, &dlg);
        QWidget* pShown = nullptr;
        if (window == Window::Keys) {
            menu.ShowKeys();
            pShown = ShownChild<CKeysDialog>(dlg);
        }
        else {
            menu.ShowAbout();
            pShown = ShownChild<CAboutDialog>(dlg);
        }
        QVERIFY(pShown != nullptr);
        CheckButtonTexts(pShown);
        bTaken = SaveScreenshot(*pShown, file);
        break;
    }
    }
    QVERIFY(bTaken);
    QCOMPARE(fixture.m_desktop.m_calls, QStringList());
    fixture.Stop();
}

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
