// SPDX-License-Identifier: MIT
// The real prompts on Qt's own dialogs, answered by a timer as a user would:
// the program's title as caption, the buttons of each kind of message, French
// buttons once Qt's translations are in, file dialogs that keep their filters
// and their last file for the run, and the colour dialog's custom colours.

#include "ProgramTitle.h"

#include "app/AppTitle.h"
#include "app/QtTranslations.h"
#include "picture/MagickPictureReader.h"
#include "ui/DialogPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs fnAnswer on the modal dialog that the next call opens.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> fnAnswer)
{
    QTimer::singleShot(0, [fnAnswer] {
        auto* pDialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal dialog is open and when it is of another kind.
        // Ending the program is the way out, since an unanswered dialog would keep the test
        // waiting.
        if (pDialog == nullptr)
            qFatal("no modal dialog of the expected kind");
        fnAnswer(pDialog);
    });
}

// Drops the mnemonic marks, so "Open in &Emulator" becomes "Open in Emulator", and sorts the
// texts, because the order of buttons in a box depends on the platform's style.
QStringList ButtonTexts(QMessageBox* pBox)
{
    QStringList texts;
    for (QAbstractButton* pButton : pBox->buttons())
        texts << pButton->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

// What a message box showed before it was answered.
struct ShownBox
{
    QString strCaption, strText, strDetails;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Records the message box that the next call opens into shown, then clicks
// its button.
void AnswerBox(QMessageBox::StandardButton button, ShownBox& shown)
{
    WhenShown<QMessageBox>([button, &shown](QMessageBox* pBox) {
        // Recorded before the click, which ends the box.
        shown = {pBox->windowTitle(), pBox->text(), pBox->informativeText(), ButtonTexts(pBox),
                 pBox->icon()};
        pBox->button(button)->click();
    });
}

} // namespace

// Each test follows the same pattern: it first arranges an answer with WhenShown() or AnswerBox(),
// then makes one blocking call on the prompts, and then compares the returned value and what the
// dialog showed. Each arranged answer serves one dialog only, so a second call needs a second one.
class QtPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The prompts take their caption from this global. No main dialog is started here, so the
        // test fills it, cutting it to the buffer's size if need be.
        std::snprintf(g_szAppTitle, sizeof g_szAppTitle, "%s",
                      FormatAppTitle(GetProgramVersion()).c_str());
    }

    void question_data();
    void question();
    void frenchButtons();
    void replaceQuestion_data();
    void replaceQuestion();
    void informativeText();
    void messageButtons_data();
    void messageButtons();
    void fileDialogs_data();
    void fileDialogs();
    void fileDialogKeepsLastFile();
    void fileDialogStartsWhereAsked();
    void severalFilesInDialogOrder();
    void colourDialog();
};

void QtPromptsTest::question_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << MessageAnswer::Yes;
    QTest::newRow("No") << int(QMessageBox::No) << MessageAnswer::No;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << MessageAnswer::Cancel;
}

// A question offers three answers and each must come back as its own value; the error message
// afterwards has OK alone and the critical icon.
void QtPromptsTest::question()
{
    QFETCH(int, button);
    QFETCH(MessageAnswer, answer);
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    ShownBox shown;
    AnswerBox(QMessageBox::StandardButton(button), shown);
    const QString strQuestion = QStringLiteral("Photos List Modified\n\nDo You Want To Save It?");
    // The call returns only once the timer has clicked the button, so the checks on the recorded
    // box have to come after it.
    QCOMPARE(prompts.ShowMessage(strQuestion, MessageKind::Question), answer);
    QCOMPARE(shown.strCaption, ProgramTitle());
    QCOMPARE(shown.strText, strQuestion);
    QCOMPARE(shown.buttons, QStringList({"Cancel", "No", "Yes"}));

    // The first answer is used up, so the second box needs its own; it overwrites what was
    // recorded in the same variable.
    AnswerBox(QMessageBox::Ok, shown);
    QCOMPARE(prompts.ShowMessage(QStringLiteral("Error During Generate"), MessageKind::Error),
             MessageAnswer::Ok);
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QStringList({"OK"}));
    QCOMPARE(shown.strCaption, ProgramTitle());
}

void QtPromptsTest::frenchButtons()
{
    // Held in a variable for the whole test: letting go of the translator would remove it, and the
    // buttons would be English again.
    std::unique_ptr<QTranslator> pTranslator = InstallQtTranslations(1);
    QVERIFY(pTranslator != nullptr);
    // English is what Qt shows by itself, so there is no translator to install and null is the
    // expected result.
    QVERIFY(InstallQtTranslations(0) == nullptr);
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    ShownBox shown;
    AnswerBox(QMessageBox::No, shown);
    QCOMPARE(prompts.ShowMessage(QString::fromUtf8("Liste Photos Modifiée"), MessageKind::Question),
             MessageAnswer::No);
    QCOMPARE(shown.buttons, QStringList({"Annuler", "Non", "Oui"}));
}

// The expected sentences are Qt's own wording, not the program's, so they have to match the Qt
// translation in use. Yes and No are both tried in English; the French row checks the words.
void QtPromptsTest::replaceQuestion_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    const QString strEnglish = QStringLiteral("trip.gba already exists.\nDo you want to replace it?");
    const QString strFrench = QString::fromUtf8("Le fichier trip.gba existe déjà\nVoulez-vous l'écraser ?");
    QTest::newRow("en, Yes") << 0 << int(QMessageBox::Yes) << strEnglish << QStringList{"No", "Yes"};
    QTest::newRow("en, No") << 0 << int(QMessageBox::No) << strEnglish << QStringList{"No", "Yes"};
    QTest::newRow("fr, Oui") << 1 << int(QMessageBox::Yes) << strFrench << QStringList{"Non", "Oui"};
}

void QtPromptsTest::replaceQuestion()
{
    QFETCH(int, language);
    QFETCH(int, button);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    // Qt's own question, in the language of Qt's installed translation.
    const std::unique_ptr<QTranslator> pTranslator = InstallQtTranslations(language);
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    ShownBox shown;
    AnswerBox(QMessageBox::StandardButton(button), shown);
    // Only Yes may give true. The full path goes in, but the question must name just the file:
    // "/lists/trip.gba" is shown as "trip.gba".
    QCOMPARE(prompts.AskReplace("/lists/trip.gba"), button == int(QMessageBox::Yes));
    QCOMPARE(shown.strText, text);
    QCOMPARE(shown.strCaption, QString::fromUtf8(g_szAppTitle));
    QCOMPARE(shown.buttons, buttons);
}

// The third argument must land in the box's informative text and leave the main text unchanged.
void QtPromptsTest::informativeText()
{
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    ShownBox shown;
    AnswerBox(QMessageBox::Ok, shown);
    QCOMPARE(prompts.ShowMessage(QStringLiteral("Generate Over"), MessageKind::Information,
                                 QStringLiteral("File written: /a.gba")),
             MessageAnswer::Ok);
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.strText, QStringLiteral("Generate Over"));
    QCOMPARE(shown.strDetails, QStringLiteral("File written: /a.gba"));
}

void QtPromptsTest::messageButtons_data()
{
    QTest::addColumn<int>("press"); // an own button's index, -1 OK, -2 the Escape key
    QTest::newRow("first own") << 0;
    QTest::newRow("second own") << 1;
    QTest::newRow("OK") << -1;
    QTest::newRow("Escape") << -2;
}

// Checks a message with extra buttons beside OK. The result is the index of the extra button
// pressed, or nothing when the box is closed by OK or Escape.
void QtPromptsTest::messageButtons()
{
    QFETCH(int, press);
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    // The third button is made disabled by its second field; the first two leave that field out
    // and are expected to be enabled.
    const std::vector<MessageButton> own = {{QStringLiteral("Open in &Emulator")},
                                            {QStringLiteral("Show in &Folder")},
                                            {QStringLiteral("&Remove"), false}};
    ShownBox shown;
    bool bOkIsDefault = false;
    QList<bool> enabled;
    WhenShown<QMessageBox>([&](QMessageBox* pBox) {
        shown = {pBox->windowTitle(), pBox->text(), pBox->informativeText(), ButtonTexts(pBox),
                 pBox->icon()};
        // With OK as the default, pressing Enter does not set off one of the extra actions.
        bOkIsDefault = pBox->defaultButton() == pBox->button(QMessageBox::Ok);
        QList<QAbstractButton*> buttons;
        for (const MessageButton& button : own) {
            const QList<QAbstractButton*> all = pBox->buttons();
            // The extra buttons are not standard ones and cannot be asked for by role, so they are
            // matched by text, with the mnemonic mark still in it.
            const auto it =
                std::find_if(all.begin(), all.end(), [&button](QAbstractButton* pButton) {
                    return pButton->text() == button.strText;
                });
            // A button that is not found still gets an entry, which keeps the position in this
            // list equal to the index in own.
            buttons << (it == all.end() ? nullptr : *it);
            enabled << (it != all.end() && (*it)->isEnabled());
        }
        // The last branch serves press -2, and also an own button that was not found: Escape then
        // closes the box, so the test can go on and fail in its comparisons.
        if (press >= 0 && buttons[press] != nullptr)
            buttons[press]->click();
        else if (press == -1)
            pBox->button(QMessageBox::Ok)->click();
        else
            QTest::keyClick(pBox, Qt::Key_Escape);
    });
    const std::optional<std::size_t> nPressed =
        prompts.ShowMessageWithButtons(QStringLiteral("Generate Over"), MessageKind::Information,
                                       QStringLiteral("File written: /a.gba"), own);
    // Index 0 is a real answer and must differ from no answer: press 0 gives an optional holding
    // 0, while -1 and -2 give an empty one.
    QCOMPARE(nPressed, press >= 0 ? std::optional<std::size_t>(std::size_t(press)) : std::nullopt);
    QCOMPARE(shown.strCaption, ProgramTitle());
    QCOMPARE(shown.strText, QStringLiteral("Generate Over"));
    QCOMPARE(shown.strDetails, QStringLiteral("File written: /a.gba"));
    QCOMPARE(shown.icon, QMessageBox::Information);
    // In the sorted list "OK" comes before "Open in Emulator" because the capital K sorts before
    // the small p.
    QCOMPARE(shown.buttons, QStringList({"OK", "Open in Emulator", "Remove", "Show in Folder"}));
    QCOMPARE(enabled, QList<bool>({true, true, false}));
    QVERIFY(bOkIsDefault);
}

// One row per kind of file dialog. A suffix is expected only for the three that save, where it
// completes a name typed without one; the rows that open leave it empty.
void QtPromptsTest::fileDialogs_data()
{
    QTest::addColumn<FileDialogId>("which");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("open");
    // The classic patterns first, then those of phones and cameras; HEIC, HEIF
    // and AVIF where this machine's GraphicsMagick has their coder.
    QString strPhotoPatterns = QStringLiteral(
        "*.tga *.bmp *.sgi *.rgb *.rgba *.int *.inta *.lbm *.iff *.pbm *.bbm *.bk* *.gif *.pcx "
        "*.tif *.jpg *.jpe *.png *.ico *.ras *.cur *.tbm *.img *.jpeg *.jfif *.webp *.tiff");
    // The order of this list matters, since the patterns are compared as one string. A format with
    // a decoder adds its name in small letters: HEIC adds " *.heic".
    for (const char* szFormat : {"HEIC", "HEIF", "AVIF"}) {
        if (HasMagickDecoder(szFormat))
            strPhotoPatterns += QStringLiteral(" *.") + QString::fromLatin1(szFormat).toLower();
    }
    QTest::newRow("Add") << FileDialogId::AddPhoto
                         << QStringList{QStringLiteral("Image Files (%1)").arg(strPhotoPatterns)}
                         << "" << true;
    // The description has brackets of its own, which must stay in the visible text; the pattern is
    // in the last pair.
    QTest::newRow("Open") << FileDialogId::OpenList
                          << QStringList{"Photos List Files (*.pl*) (*.pl)"} << "" << true;
    QTest::newRow("Save As") << FileDialogId::SaveListAs
                             << QStringList{"Photos List Files (*.pl) (*.pl)"} << "pl" << false;
    QTest::newRow("save before losing") << FileDialogId::SaveModifiedList
                                        << QStringList{"Photos List Files (*.pl)"} << "pl" << false;
    QTest::newRow("Generate") << FileDialogId::GenerateRom << QStringList{"ROM Files (*.gba)"}
                              << "gba" << false;
    QTest::newRow("boot logo") << FileDialogId::BootLogoRom
                               << QStringList{"ROM Files (*.gba *.agb *.bin)"} << "" << true;
}

void QtPromptsTest::fileDialogs()
{
    QFETCH(FileDialogId, which);
    QFETCH(QStringList, filters);
    QFETCH(QString, suffix);
    QFETCH(bool, open);
    // The conversion to Qt's form is checked by itself first, so that a wrong filter can be told
    // from a dialog that was not given it.
    QCOMPARE(QtNameFilters(GetFileDialogSetup(which).szFilter), filters);

    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    WhenShown<QFileDialog>([&](QFileDialog* pDialog) {
        QCOMPARE(pDialog->nameFilters(), filters);
        QCOMPARE(pDialog->defaultSuffix(), suffix);
        QCOMPARE(pDialog->acceptMode(), open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Saving must accept a name that does not exist yet. Of the dialogs that open, only the
        // one for adding photos takes several files.
        QCOMPARE(pDialog->fileMode(), !open                               ? QFileDialog::AnyFile
                                      : which == FileDialogId::AddPhoto ? QFileDialog::ExistingFiles
                                                                        : QFileDialog::ExistingFile);
        // The save dialogs leave out Qt's own overwrite question; asking is a separate prompt, the
        // one replaceQuestion() tests.
        QCOMPARE(pDialog->testOption(QFileDialog::DontConfirmOverwrite), !open);
        pDialog->reject();
    });
    // A cancelled dialog gives no value at all, rather than an empty file name.
    QCOMPARE(prompts.AskFileName(which, std::string()), std::nullopt);
}

// All three dialogs are opened through the same prompts object, which is where the test expects
// the last file to be remembered.
void QtPromptsTest::fileDialogKeepsLastFile()
{
    QTemporaryDir dir;
    const QString strChosen = dir.filePath(QStringLiteral("holiday.pl"));
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    WhenShown<QFileDialog>([&](QFileDialog* pDialog) {
        pDialog->selectFile(strChosen);
        // accept() is protected in QFileDialog but public in QDialog. As it is virtual, the file
        // dialog's own version still runs.
        static_cast<QDialog*>(pDialog)->accept();
    });
    QCOMPARE(prompts.AskFileName(FileDialogId::SaveListAs, std::string()), strChosen.toStdString());

    QStringList preselected;
    WhenShown<QFileDialog>([&](QFileDialog* pDialog) {
        preselected = pDialog->selectedFiles();
        pDialog->reject();
    });
    // No starting path is given, so the preselected file can only come from the earlier choice.
    QCOMPARE(prompts.AskFileName(FileDialogId::SaveListAs, std::string()), std::nullopt);
    QCOMPARE(preselected, QStringList({strChosen}));

    // Another dialog has a memory of its own.
    WhenShown<QFileDialog>([&](QFileDialog* pDialog) {
        preselected = pDialog->selectedFiles();
        pDialog->reject();
    });
    prompts.AskFileName(FileDialogId::GenerateRom, std::string());
    QVERIFY(!preselected.contains(strChosen));
}

void QtPromptsTest::fileDialogStartsWhereAsked()
{
    QTemporaryDir dir;
    // The folder must really exist for the dialog to be able to open in it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("photos")));
    const QString strFolder = dir.filePath(QStringLiteral("photos"));
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    QString strDirectory;
    WhenShown<QFileDialog>([&](QFileDialog* pDialog) {
        strDirectory = pDialog->directory().absolutePath();
        pDialog->reject();
    });
    prompts.AskFileName(FileDialogId::OpenList, strFolder.toStdString());
    QCOMPARE(strDirectory, strFolder);

    // A file name to propose: the dialog opens on it.
    const QString strProposal = strFolder + QStringLiteral("/trip.gba");
    // The proposed file does not exist; the dialog must show its name all the same, together with
    // the folder.
    QStringList selected;
    WhenShown<QFileDialog>([&](QFileDialog* pDialog) {
        selected = pDialog->selectedFiles();
        pDialog->reject();
    });
    prompts.AskFileName(FileDialogId::GenerateRom, strProposal.toStdString());
    QCOMPARE(selected, QStringList({strProposal}));
}

// The files are picked in the order c, a, which is not alphabetical, so a result that had been
// sorted would show. The file b.png is there but not picked, and must stay out.
void QtPromptsTest::severalFilesInDialogOrder()
{
    QTemporaryDir dir;
    for (const char* szName : {"c.png", "a.png", "b.png"}) {
        // The files are created empty: the dialog for adding photos accepts existing files only,
        // and nothing here reads them.
        QFile file(dir.filePath(QString::fromLatin1(szName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    WhenShown<QFileDialog>([&](QFileDialog* pDialog) {
        // The folder is set first because the names on the next line carry no path. They are
        // written as a user would type several files, each in quotes.
        pDialog->setDirectory(dir.path());
        pDialog->selectFile(QStringLiteral("\"c.png\" \"a.png\""));
        static_cast<QDialog*>(pDialog)->accept();
    });
    const std::vector<std::string> chosen = prompts.AskFileNames(FileDialogId::AddPhoto, std::string());
    QCOMPARE(chosen, std::vector<std::string>({dir.filePath(QStringLiteral("c.png")).toStdString(),
                                               dir.filePath(QStringLiteral("a.png")).toStdString()}));

    // Cancelled: nothing.
    WhenShown<QFileDialog>([](QFileDialog* pDialog) { pDialog->reject(); });
    QVERIFY(prompts.AskFileNames(FileDialogId::AddPhoto, std::string()).empty());
}

// Follows a colour both ways: the one passed in must be the dialog's current colour at the start,
// and the one chosen must come back.
void QtPromptsTest::colourDialog()
{
    QWidget owner;
    CQtDialogPrompts prompts(&owner);
    QColor initial;
    QColor custom;
    WhenShown<QColorDialog>([&](QColorDialog* pDialog) {
        initial = pDialog->currentColor();
        // Read while the dialog is open, by which time the first custom colour must be white.
        custom = QColorDialog::customColor(0);
        pDialog->setCurrentColor(QColor(10, 20, 30));
        pDialog->accept();
    });
    // The three parts of the chosen colour differ, so a swap of red and blue on the way back would
    // show: 10, 20, 30 must not become 30, 20, 10.
    QCOMPARE(prompts.AskColor(RGB(64, 64, 64)), std::optional<COLORREF>(RGB(10, 20, 30)));
    QCOMPARE(initial, QColor(64, 64, 64));
    QCOMPARE(custom, QColor(Qt::white));

    WhenShown<QColorDialog>([](QColorDialog* pDialog) { pDialog->reject(); });
    // Cancelling gives no colour, not the one passed in, so the caller can tell it from choosing
    // the same colour again.
    QCOMPARE(prompts.AskColor(RGB(1, 2, 3)), std::nullopt);
}

QTEST_MAIN(QtPromptsTest)
#include "QtPromptsTest.moc"
