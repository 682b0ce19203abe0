// Writes pictures of the main dialog, in English and in French, with three
// photos, for people to look at; and checks that no two controls overlap and
// that every text fits its control.

#include "DialogFixture.h"

#include "app/LanguageTexts.h"
#include "ui/LinkLabel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"

#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QTest>

class ScreenshotTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramGlobals(); }
    void window_data();
    void window();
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
    fixture.AddPhoto(fixture.MakePhoto(QStringLiteral("photos/beach.png"), 640, 480, Qt::darkCyan));
    fixture.AddPhoto(fixture.MakePhoto(QStringLiteral("photos/city.png"), 300, 400, Qt::darkYellow));
    fixture.AddPhoto(fixture.MakePhoto(QStringLiteral("photos/sunset.png"), 480, 320, QColor(230, 120, 40)));
    fixture.ClickRow(0);
    QCOMPARE(fixture.RowCount(), 3);

    // Every control inside the client area, none over another, every text whole.
    const QList<QWidget*> controls = {
        fixture.Button("quit"), dlg.GetListView(), fixture.Button("add"), fixture.Button("delete"),
        fixture.Button("up"), fixture.Button("down"), dlg.GetPreview(), fixture.Button("generate"),
        fixture.Button("backgroundColor"), dlg.findChild<QWidget*>(QStringLiteral("linkLabel"))};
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

    const QString strDir = QStringLiteral(KALIDOR_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(strDir));
    QVERIFY(dlg.grab().save(strDir + QLatin1Char('/') + file));
    fixture.Stop();
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
