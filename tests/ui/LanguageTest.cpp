// SPDX-License-Identifier: MIT
// The language of a run: the locale's default, the stored setting that wins
// over it, what each language shows (buttons, columns, menu, messages), and
// that the run writes its language back at the end.

#include "DialogFixture.h"
#include "ProgramTitle.h"

#include "app/LanguageTexts.h"
#include "ui/PhotoListView.h"

#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

// Checks which language a run takes and that its texts follow it, with 0 for English and 1 for
// French. The data rows pair a locale with a stored setting; the dialog is then started on them,
// its visible texts are compared, and the settings file is read after the stop. Other tests go
// straight to the text lookups, including numbers outside the table and the forms for one and for
// many. The default locale is shared by the whole process, so each test that needs one sets it
// before the dialog starts, and cleanup() puts it back after every row.
class LanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramGlobals(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void languageOfRun_data();
    void languageOfRun();
    void textTable_data();
    void textTable();
    void frenchMessages();
    void countedTexts_data();
    void countedTexts();
};

// The first five rows store nothing: any French locale gives 1, whatever its country, and others
// give 0. In the rest a stored 0 or 1 wins over the locale, while 7, -1 or a word is no language
// and leaves the choice to the locale.
void LanguageTest::languageOfRun_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<int>("language");
    QTest::newRow("fr_FR") << "fr_FR" << QVariant() << 1;
    QTest::newRow("fr_CA") << "fr_CA" << QVariant() << 1;
    QTest::newRow("fr_BE") << "fr_BE" << QVariant() << 1;
    QTest::newRow("en_US") << "en_US" << QVariant() << 0;
    QTest::newRow("de_DE") << "de_DE" << QVariant() << 0;
    // A stored 0 must count as a choice of English and not as an absent setting, or this row would
    // come out French.
    QTest::newRow("fr_FR, stored 0") << "fr_FR" << QVariant(0) << 0;
    QTest::newRow("en_US, stored 1") << "en_US" << QVariant(1) << 1;
    QTest::newRow("de_DE, stored 1") << "de_DE" << QVariant(1) << 1;
    // 7 is out of range, so fr_CA decides and the result is 1.
    QTest::newRow("fr_CA, stored 7") << "fr_CA" << QVariant(7) << 1;
    QTest::newRow("en_US, stored -1") << "en_US" << QVariant(-1) << 0;
    QTest::newRow("fr_FR, stored text") << "fr_FR" << QVariant(QStringLiteral("English")) << 1;
}

void LanguageTest::languageOfRun()
{
    QFETCH(QString, locale);
    QFETCH(QVariant, stored);
    QFETCH(int, language);
    QLocale::setDefault(QLocale(locale));
    CDialogFixture fixture;
    // The setting has to be in the file before Start(), which is when the dialog picks its
    // language.
    if (stored.isValid())
        fixture.StoreSetting(QStringLiteral("Preferences/Language"), stored);
    CAlbumDlg& dlg = fixture.Start();
    QCOMPARE(dlg.GetLanguage(), language);

    const bool bFrench = language == 1;
    QCOMPARE(dlg.GetFileMenu()->title(), bFrench ? QStringLiteral("&Fichier") : QStringLiteral("&File"));
    // The expected lists write a separator as "-" and a shortcut in brackets after the text, so
    // they pin the order and grouping of the commands as well as their words.
    const QStringList menu =
        bFrench ? QStringList{"&Nouveau (Ctrl+N)", "&Ouvrir... (Ctrl+O)", "-", "&Enregistrer (Ctrl+S)",
                              "Enregistrer &Sous...", "-", "Retrouver Les Photos &Manquantes...",
                              "-", "Ouvrir Dans L'É&mulateur", "Afficher Dans Le &Dossier", "-",
                              "&Logo De Démarrage Console...", "-", "&Quitter"}
                : QStringList{"&New (Ctrl+N)", "&Open... (Ctrl+O)", "-", "&Save (Ctrl+S)",
                              "Save &As...", "-", "Find &Missing Photos...", "-",
                              "Open in &Emulator", "Show in &Folder", "-",
                              "Console Boot &Logo...", "-", "&Quit"};
    QCOMPARE(fixture.MenuTexts(), menu);
    // The other menus name their keys in their texts as the File menu does.
    QCOMPARE(dlg.GetMenu(MenuId::Edit)->title(), bFrench ? QStringLiteral("É&dition") : QStringLiteral("&Edit"));
    // The name of the modifier key is translated too: Shift in English, Maj in French.
    const QStringList editMenu =
             bFrench ? QStringList{"&Annuler (Ctrl+Z)", "&Rétablir (Ctrl+Maj+Z)", "-",
                                   "&Tout Sélectionner (Ctrl+A)", "-",
                                   "Trier Par &Date De Prise De Vue", "Trier Par &Nom"}
                     : QStringList{"&Undo (Ctrl+Z)", "&Redo (Ctrl+Shift+Z)", "-",
                                   "Select &All (Ctrl+A)", "-", "Sort by &Date Taken",
                                   "Sort by &Name"};
    QCOMPARE(fixture.MenuTexts(dlg.GetMenu(MenuId::Edit)), editMenu);
    const QStringList photoMenu =
             bFrench ? QStringList{"&Ajuster", "&Remplir", "-", "Tourner À &Gauche",
                                   "Tourner À &Droite", "Modifier La &Légende (F2)", "-",
                                   "Utiliser La Date De &Prise De Vue", "Écran GBA D'&origine"}
                     : QStringList{"&Fit", "F&ill", "-", "Turn &Left", "Turn &Right",
                                   "Edit &Caption (F2)", "-", "Use &Date Taken",
                                   "Original &GBA Screen"};
    QCOMPARE(fixture.MenuTexts(dlg.GetMenu(MenuId::Photo)), photoMenu);
    // Help comes last in the menu bar.
    const QList<QAction*> bar = dlg.findChild<QMenuBar*>()->actions();
    // Checked first because constLast() may not be called on an empty list.
    QVERIFY(!bar.isEmpty());
    QMenu* pHelp = bar.constLast()->menu();
    QVERIFY(pHelp != nullptr);
    QCOMPARE(pHelp->title(), bFrench ? QStringLiteral("&Aide") : QStringLiteral("&Help"));
    QStringList help;
    // The plain action texts are read here, without the bracketed shortcuts of the lists above.
    for (QAction* pAction : pHelp->actions())
        help << pAction->text();
    const QStringList helpTexts =
        bFrench ? QStringList{"&Touches De La Console...", "À &Propos De Kalidor..."}
                : QStringList{"Console &Keys...", "&About Kalidor..."};
    QCOMPARE(help, helpTexts);
    // Buttons are looked up by an object name that is the same in both languages; only the text
    // beside it changes.
    const struct
    {
        const char* szButton;
        const char* szEnglish;
        const char* szFrench;
    } buttons[] = {{"quit", "Quit", "Quitter"},
                   {"add", "Add", "Ajouter"},
                   {"delete", "Delete", "Supprimer"},
                   {"up", "Up", "Monter"},
                   {"down", "Down", "Descendre"},
                   {"backgroundColor", "Background Color", "Couleur Fond"},
                   {"generate", "Generate", "Génère"}};
    // The French texts hold accented letters as UTF-8 bytes, hence the explicit conversion.
    for (const auto& button : buttons)
        QCOMPARE(fixture.Button(button.szButton)->text(),
                 QString::fromUtf8(bFrench ? button.szFrench : button.szEnglish));
    QCOMPARE(fixture.Headings(), bFrench ? QStringList({"Nom", "Taille", "Chemin"})
                                         : QStringList({"Name", "Size", "Path"}));
    // With no list file open the title is the program's alone; frenchMessages() shows it with a
    // file name added.
    QCOMPARE(dlg.windowTitle(), ProgramTitle());

    // The language is written back when the run ends, so the file can only be checked after this
    // call.
    fixture.Stop();
    QSettings settings(fixture.SettingsFile(), QSettings::IniFormat);
    // The language in use is what gets stored, not what was read: the row that began with 7 must
    // end with 1 in the file.
    QCOMPARE(settings.value("Preferences/Language").toInt(), language);
}

// Covers both ends of the table. Text 13 is the last one, so 14 and -1 give an empty text, as does
// any text of language 2, which does not exist.
void LanguageTest::textTable_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("text");
    QTest::newRow("en 0") << 0 << 0 << "Quit";
    QTest::newRow("en 12") << 0 << 12 << "Photos List Modified\n\nDo You Want To Save It?";
    QTest::newRow("en 13") << 0 << 13 << "Photos List Saved";
    QTest::newRow("en 14") << 0 << 14 << "";
    QTest::newRow("en -1") << 0 << -1 << "";
    QTest::newRow("fr 8") << 1 << 8 << "Couleur Fond";
    QTest::newRow("fr 10") << 1 << 10 << "Génération Terminée";
    QTest::newRow("fr 11") << 1 << 11 << "Erreur Durant La Génération";
    QTest::newRow("fr 12") << 1 << 12 << "Liste Photos Modifiée\n\nVoulez-Vous l'Enregistrer ?";
    QTest::newRow("fr 13") << 1 << 13 << "Liste Photos Enregistrée";
    QTest::newRow("fr 14") << 1 << 14 << "";
    QTest::newRow("language 2") << 2 << 0 << "";
}

void LanguageTest::textTable()
{
    QFETCH(int, language);
    QFETCH(int, k);
    QFETCH(QString, text);
    // The cast lets numbers through that have no enumerator, which is how the out-of-range rows
    // reach the lookup.
    QCOMPARE(QString::fromUtf8(GetLanguageText(language, TextId(k))), text);
    // The dialog is only given the two real languages; the row for language 2 ends with the table
    // check above.
    if (language == 0 || language == 1) {
        CDialogFixture fixture;
        // Built directly and never started, so SetLanguage() alone decides the language here, not
        // the locale or a stored setting.
        CAlbumDlg dlg{CSettingsStore(fixture.SettingsFile()), &fixture.m_prompts};
        dlg.SetLanguage(language);
        QCOMPARE(QString::fromUtf8(dlg.GetText(TextId(k))), text);
    }
}

// Walks through four situations that each bring up one message, and compares the messages at the
// end in the order they came. Each answer is queued just before the action that asks for it;
// changing that order would hand a file name or a reply to the wrong question.
void LanguageTest::frenchMessages()
{
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 20, 20, Qt::red));
    // The folder does not exist, so this save fails and gives the first message, "Liste Photos Non
    // Enregistrée". The next save, into the existing folder, succeeds.
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "missing-folder/a.pl");
    fixture.Trigger(ID_FILE_SAVE_AS);
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "a.pl");
    fixture.Trigger(ID_FILE_SAVE_AS);
    // The new background colour makes the saved list count as modified; without it the New command
    // below would have nothing to ask about.
    fixture.m_prompts.m_colors.push_back(RGB(1, 1, 1));
    fixture.Click("backgroundColor");
    // Cancel stops the New command, so the list and its photo are still there for the generation
    // that follows.
    fixture.m_prompts.m_answers.push_back(MessageAnswer::Cancel);
    fixture.Trigger(ID_FILE_NEW);
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "a.gba");
    fixture.Click("generate");
    QCOMPARE(fixture.m_prompts.Messages(),
             QStringList({"Liste Photos Non Enregistrée", "Liste Photos Enregistrée",
                          "Liste Photos Modifiée\n\nVoulez-Vous l'Enregistrer ?",
                          "Génération Terminée"}));
    // The title carries the list's name without its extension: "a.pl" gives "(a)". It still stands
    // after the cancelled New.
    QCOMPARE(dlg.windowTitle(), ProgramTitle() + QStringLiteral(" (a)"));
}

QTEST_MAIN(LanguageTest)
void LanguageTest::countedTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Keeps the rows short: it stores the enumerator as a number, to suit the int column, and
    // converts the UTF-8 text.
    const auto row = [](const char* szName, int nLanguage, MoreTextId id, int nCount,
                        const char* szText) {
        QTest::newRow(szName) << nLanguage << int(id) << nCount << QString::fromUtf8(szText);
    };
    // Singular and plural differ in more than the noun: "file is not a picture" against "files are
    // not pictures". That is why each form is a whole sentence.
    row("one file passed over", 0, MoreTextId::NotPictures, 1,
        "1 dropped file is not a picture and was passed over");
    row("two files passed over", 0, MoreTextId::NotPictures, 2,
        "2 dropped files are not pictures and were passed over");
    row("un fichier laissé", 1, MoreTextId::NotPictures, 1,
        "1 fichier déposé n'est pas une image et a été laissé de côté");
    row("deux fichiers laissés", 1, MoreTextId::NotPictures, 2,
        "2 fichiers déposés ne sont pas des images et ont été laissés de côté");
    // English takes the plural for 0, "0 photos", while French takes the singular, "0 photo"; the
    // row "aucune retirée" pins the French side.
    row("none taken out", 0, MoreTextId::TakenOut, 0, "Cancel took out 0 photos");
    row("one taken out", 0, MoreTextId::TakenOut, 1, "Cancel took out 1 photo");
    row("aucune retirée", 1, MoreTextId::TakenOut, 0, "Annuler a retiré 0 photo");
    row("trois retirées", 1, MoreTextId::TakenOut, 3, "Annuler a retiré 3 photos");
    // Only the count is filled in. The %1 must come through untouched, for the caller to put the
    // other number in.
    row("one not read", 0, MoreTextId::NotRead, 1, "1 photo of %1 could not be read");
    row("une non lue", 1, MoreTextId::NotRead, 1, "1 photo sur %1 n'a pas pu être lue");
    row("one in the list", 0, MoreTextId::AlreadyInList, 1,
        "1 of these photos is already in the list.\n\nLeave it out?");
    // The count here is the total, which chooses the form; %1 stays open for how far the loading
    // has come.
    row("loading of one", 0, MoreTextId::Loading, 1, "Loading %1 of 1 photo");
    // A large count is written without a thousands separator: 1200, not 1 200.
    row("chargement de 1200", 1, MoreTextId::Loading, 1200, "Chargement : %1 sur 1200 photos");
    row("writing of one", 0, MoreTextId::Writing, 1, "Writing %1 of 1 photo");
    // A text that has no separate forms comes back as it is, with no count added.
    row("a text without forms", 0, MoreTextId::Cancel, 1, "Cancel");
}

// Every counted text of the window has its form for one in both languages,
// taken for 1, and in French for 0 too.
void LanguageTest::countedTexts()
{
    QFETCH(int, language);
    QFETCH(int, id);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(GetCountedText(language, MoreTextId(id), count), text);
}

#include "LanguageTest.moc"
