// SPDX-License-Identifier: MIT
// The Help menu's two windows in each language: the console's keys as the
// viewer has them, and About with the version, the licence and the link,
// which opens through the desktop; each window shown again, not doubled.

#include "DialogFixture.h"

#include "app/CommandTexts.h"
#include "app/QtTranslations.h"
#include "app/Version.h"
#include "ui/AboutDialog.h"
#include "ui/KeysDialog.h"
#include "ui/LinkLabel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

// Finds a Help menu action by its command number rather than its text, so the same call works in
// English and in French. Help is taken to be the last menu in the bar.
QAction* HelpCommand(CAlbumDlg& dlg, int nCommand)
{
    const QList<QAction*> bar = dlg.findChild<QMenuBar*>()->actions();
    for (QAction* pAction : bar.constLast()->menu()->actions()) {
        // An action without data reads as 0 here, so the search only works for command numbers
        // other than 0.
        if (pAction->data().toInt() == nCommand)
            return pAction;
    }
    // Ends the test program, so callers can use the result without a null check.
    qFatal("no Help command %d", nCommand);
}

// Returns a label's text by object name. A missing label gives a placeholder such as "<no label
// key3>", so the comparison fails and names the label instead of the test crashing on a null
// pointer.
QString LabelText(QWidget* pWindow, const QString& strName)
{
    auto* pLabel = pWindow->findChild<QLabel*>(strName);
    return pLabel != nullptr ? pLabel->text() : QStringLiteral("<no label %1>").arg(strName);
}

} // namespace

// Each test function runs once per language row. A row sets the default locale, starts the dialog,
// triggers the Help command and reads the window that opens. A row that fails leaves its function
// early, so whatever must be undone between rows belongs in cleanup().
class HelpWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramGlobals(); }
    // Runs after each row, failed ones too, so that one row's locale does not reach the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void keys_data();
    void keys();
    void about_data();
    void about();
};

// The two lists run in parallel: entry i of "keys" stands beside entry i of "does". Entry 0 is the
// heading line, so six keys make seven entries.
void HelpWindowsTest::keys_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("does");
    QTest::newRow("English")
        << "en_US" << "The Console's Keys"
        << QStringList{"Key", "Right or R", "Left or L", "Down", "Up", "A", "Start"}
        << QStringList{"Does",
                       "next photo (after the last, the first); held, it pages on after half a "
                       "second, up to 5 photos a second",
                       "previous photo (before the first, the last); held, likewise",
                       "ten photos on, around the end",
                       "ten photos back, around the start",
                       "show or hide the caption: title, date and \"n / N\"; it follows the paging",
                       "slideshow on or off, a photo every 5 seconds; any key stops it"};
    QTest::newRow("French")
        << "fr_FR" << "Les Touches De La Console"
        << QStringList{"Touche", "Droite ou R", "Gauche ou L", "Bas", "Haut", "A", "Start"}
        << QStringList{"Effet",
                       "photo suivante (après la dernière, la première) ; maintenue, elle fait "
                       "défiler après une demi-seconde, jusqu'à 5 photos par seconde",
                       "photo précédente (avant la première, la dernière) ; maintenue, de même",
                       "dix photos plus loin, en repartant du début après la fin",
                       "dix photos en arrière, en repartant de la fin avant le début",
                       "montre ou cache la légende : titre, date et « n / N » ; elle suit le "
                       "défilement",
                       "diaporama en marche ou arrêté, une photo toutes les 5 secondes ; toute "
                       "touche l'arrête"};
}

void HelpWindowsTest::keys()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, does);
    // Must come before the dialog starts, because the language of the run is chosen from the
    // default locale.
    QLocale::setDefault(QLocale(locale));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    HelpCommand(dlg, ID_HELP_KEYS)->trigger();
    auto* pKeys = ShownChild<CKeysDialog>(dlg);
    QVERIFY(pKeys != nullptr);
    QCOMPARE(pKeys->windowTitle(), title);
    QStringList shownKeys;
    QStringList shownDoes;
    // Both columns are gathered whole before they are compared, so a failure reports the first
    // differing entry. With seven entries this reads key0 to key6 and does0 to does6.
    for (int i = 0; i < keys.size(); ++i) {
        shownKeys << LabelText(pKeys, QStringLiteral("key%1").arg(i));
        shownDoes << LabelText(pKeys, QStringLiteral("does%1").arg(i));
    }
    QCOMPARE(shownKeys, keys);
    QCOMPARE(shownDoes, does);
    // No line beyond the expected ones: with seven entries there must be no key7. The loop above
    // could not notice an extra line.
    QVERIFY(pKeys->findChild<QLabel*>(QStringLiteral("key%1").arg(keys.size())) == nullptr);
    // Not modal: the main window goes on answering while it is open.
    QVERIFY(!pKeys->isModal());

    // Asked again, the same window comes back; closed, it is made anew.
    HelpCommand(dlg, ID_HELP_KEYS)->trigger();
    // Hidden children are counted too, so a second window left behind unseen would fail here.
    QCOMPARE(dlg.findChildren<CKeysDialog*>().size(), 1);
    QVERIFY(pKeys->isVisible());
    // The button is found by its standard role, not its text, which differs with the language.
    pKeys->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    QVERIFY(!pKeys->isVisible());
    HelpCommand(dlg, ID_HELP_KEYS)->trigger();
    // The pointer from the first opening is used again after the close, so the test relies on the
    // closed window still existing and being the one shown.
    QVERIFY(pKeys->isVisible());
    // Opening and closing the window must not have raised a single prompt.
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(0));
}

// In the "version" column %1 stands for the program's version and %2 for Qt's; about() fills them
// in, so the rows hold no version number.
void HelpWindowsTest::about_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("licence");
    QTest::newRow("English") << "en_US" << "About Kalidor" << "Version %1, with Qt %2" << "Close"
                             << "is free software under the MIT licence";
    QTest::newRow("French") << "fr_FR" << "À Propos De Kalidor" << "Version %1, avec Qt %2"
                            << "Fermer" << "est un logiciel libre sous licence MIT";
}

void HelpWindowsTest::about()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QFETCH(QString, version);
    QFETCH(QString, close);
    QFETCH(QString, licence);
    QLocale::setDefault(QLocale(locale));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // Qt's own buttons in the language, as the program installs them at start.
    const std::unique_ptr<QTranslator> pTranslator = InstallQtTranslations(dlg.GetLanguage());
    HelpCommand(dlg, ID_HELP_ABOUT)->trigger();
    auto* pAbout = ShownChild<CAboutDialog>(dlg);
    QVERIFY(pAbout != nullptr);
    QCOMPARE(pAbout->windowTitle(), title);
    const QString strVersion = QStringLiteral("%1.%2.%3")
                                   .arg(KALIDOR_VERSION_MAJOR)
                                   .arg(KALIDOR_VERSION_MINOR)
                                   .arg(KALIDOR_VERSION_PATCH);
    // Both places are filled in one call, so text put in for %1 is not searched for %2.
    QCOMPARE(LabelText(pAbout, QStringLiteral("version")),
             version.arg(strVersion, QString::fromLatin1(qVersion())));
    QCOMPARE(pAbout->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->text(),
             close);
    bool bLicence = false;
    for (QLabel* pLabel : pAbout->findChildren<QLabel*>())
        bLicence = bLicence || (pLabel->text().startsWith(QStringLiteral("Copyright (C) 2026"))
                                && pLabel->text().contains(licence));
    QVERIFY(bLicence);

    // The main dialog's link, opened through the desktop.
    auto* pLink = pAbout->findChild<CLinkLabel*>();
    QVERIFY(pLink != nullptr);
    QCOMPARE(pLink->GetLinkText(), QStringLiteral("Orvanta"));
    QCOMPARE(pLink->GetLinkURL(), QStringLiteral(KALIDOR_LINK_URL));
    QTest::mouseClick(pLink, Qt::LeftButton);
    // The whole list is compared, so the click must have opened the link exactly once and asked
    // nothing else of the desktop.
    QCOMPARE(fixture.m_desktop.m_calls, QStringList{QStringLiteral("open " KALIDOR_LINK_URL)});
    QVERIFY(pLink->IsVisited());

    HelpCommand(dlg, ID_HELP_ABOUT)->trigger();
    // About was not closed before the command was triggered again, so the window already open must
    // be the only one.
    QCOMPARE(dlg.findChildren<CAboutDialog*>().size(), 1);
    fixture.Stop();
}

QTEST_MAIN(HelpWindowsTest)
#include "HelpWindowsTest.moc"
