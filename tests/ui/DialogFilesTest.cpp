// SPDX-License-Identifier: MIT
// The dialog's files: the question before Save As, a save before losing
// changes and Generate replace a file; what Generate tells and where it
// proposes to write, and what its message and the File menu offer for the
// image written; Generate waiting for photos still loading; the boot-logo ROM
// chosen, refused or removed in its box, kept and copied into every image; and
// the folder and window size kept for the next run.

#include "DialogFixture.h"
#include "ProgramTitle.h"
#include "app/CommandTexts.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/kd_format.h"
#include "model/PhotoList.h"
#include "ui/PhotoListView.h"
#include "ui/ProgressLine.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does, so callers that
// care about the difference also check that the file exists.
QByteArray ReadAll(const std::string& strPath)
{
    QFile file(QString::fromStdString(strPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so the file ends up holding exactly these bytes. A failure ends
// the whole test program through qFatal instead of failing one test, because a test whose input
// could not be set up would prove nothing.
void WriteAll(const std::string& strPath, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(strPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", strPath.c_str());
}

// A header as a cartridge carries it: random logo bytes, the fixed byte and
// the complement of bytes 0xA0 to 0xBC, computed here on their own.
QByteArray MakeRom(int nSize, QByteArray* pLogo)
{
    // The header fields are set at fixed offsets up to 0xBD without a check, so nSize must be at
    // least 190. The callers pass 1024 and 4096.
    QByteArray rom(nSize, '\0');
    // bounded(256) gives 0 to 255. The bytes differ from run to run, so a logo found later in an
    // image can only have come from this ROM.
    for (int i = 0; i < nSize; ++i)
        rom[i] = char(QRandomGenerator::global()->bounded(256));
    // Has to be set before the sum below, as 0xB2 lies within the range summed.
    rom[0xB2] = char(0x96);
    int nSum = 0;
    // Sums the 29 bytes from 0xA0 to 0xBC. If all were zero but the 0x96 at 0xB2, the sum would be
    // 0x96, and -0x96 - 0x19 = -0xAF, whose low byte 0x51 would go to 0xBD.
    for (int i = 0xA0; i <= 0xBC; ++i)
        nSum += std::uint8_t(rom[i]);
    rom[0xBD] = char((-nSum - 0x19) & 0xFF);
    // The logo is the 156 bytes at offsets 4 to 159, before the range covered by the complement.
    // Pass null when only a valid ROM is wanted.
    if (pLogo != nullptr)
        *pLogo = rom.mid(4, 156);
    return rom;
}

// The texts of the boot logo's box and messages, written here on their own.
struct LogoWords
{
    // The %1 and %2 in these texts are filled by the tests: %1 takes a ROM's path, and in
    // strUnusable and strRefused %2 takes one of the reasons.
    QString strNone, strChosen, strUnusable, strWhy, strChoose, strRemove, strTaken, strRefused,
        strStays;
    // Entry 0 is empty, so the kind number given to WriteRom indexes the list directly: reasons[2]
    // is the text for a ROM that is too small.
    QStringList reasons; // by kind of broken ROM, 1 to 4
};

// Language 0 is English and any other value gives French. The tests compare these texts whole, so
// a change of wording in the dialog, down to an ampersand or a line break, must be made here too.
LogoWords Words(int nLanguage)
{
    if (nLanguage == 0)
        return {"No boot logo is chosen: the images generated run in emulators only.",
                "The images generated carry the console boot logo of this ROM:\n%1",
                "The boot logo's ROM cannot be used now, and the images generated run in emulators "
                "only:\n%1\n\n%2",
                "A console starts an image only when its header holds the boot logo. Kalidor "
                "copies it from a cartridge ROM of your own.",
                "&Choose ROM...",
                "&Remove",
                "Boot logo taken from:\n%1\n\nThe images generated from now on will start on a "
                "console.",
                "Refused as boot logo:\n%1\n\n%2",
                "The boot logo stays that of:\n%1",
                {"", "It cannot be read.",
                 "It is too small to be a Game Boy Advance ROM (less than 192 bytes).",
                 "It is not a Game Boy Advance ROM (its header lacks the value 0x96 at 0xB2).",
                 "Its header's complement check is wrong: the ROM is damaged."}};
    return {"Aucun logo de démarrage n'est choisi : les images générées ne fonctionnent que dans "
            "les émulateurs.",
            "Les images générées portent le logo de démarrage console de cette ROM :\n%1",
            "La ROM du logo de démarrage ne peut pas servir maintenant, et les images générées ne "
            "fonctionnent que dans les émulateurs :\n%1\n\n%2",
            "Une console ne démarre une image que si son en-tête porte le logo de démarrage. "
            "Kalidor le copie d'une ROM de cartouche qui vous appartient.",
            "&Choisir Une ROM...",
            "&Retirer",
            "Logo de démarrage pris dans :\n%1\n\nLes images générées désormais démarreront sur "
            "une console.",
            "Refusé comme logo de démarrage :\n%1\n\n%2",
            "Le logo de démarrage reste celui de :\n%1",
            {"", "Il ne peut pas être lu.",
             "Il est trop petit pour être une ROM Game Boy Advance (moins de 192 octets).",
             "Ce n'est pas une ROM Game Boy Advance (son en-tête n'a pas la valeur 0x96 en 0xB2).",
             "Le complément de contrôle de son en-tête est faux : la ROM est abîmée."}};
}

// What the boot logo's box was set to before the command.
enum class LogoBefore { None, Rom, RomGone };
// What the user does in the box: OK, Choose ROM... then a file, or Remove.
enum class LogoAct { Ok, Choose, ChooseCancelled, Remove };
// What the choice is afterwards.
enum class LogoAfter { None, Before, New };

// A ROM of kind 0 (good) or broken: 1 missing, 2 too small, 3 without the
// fixed byte, 4 with a wrong complement.
void WriteRom(const std::string& strPath, int nKind)
{
    // Each kind starts from a good ROM and spoils one thing in it, so the reason the dialog gives
    // can be matched to the kind.
    QByteArray rom = MakeRom(4096, nullptr);
    // 191 is one byte under the minimum of 192. The bytes at 0xB2 and 0xBD are still there and
    // still right, which leaves the size as the only ground for refusal.
    if (nKind == 2)
        rom.truncate(191);
    // This also lowers the header's sum by one, so the complement no longer fits either. The test
    // expects the reason for the fixed byte, and so pins that this check comes before the
    // complement's.
    if (nKind == 3)
        rom[0xB2] = char(0x95);
    // Adding one changes the byte whatever its value, since 0xFF wraps to 0x00.
    if (nKind == 4)
        rom[0xBD] = char(rom[0xBD] + 1);
    // For kind 1 nothing is written: the path then names a file that does not exist.
    if (nKind != 1)
        WriteAll(strPath, rom);
}

// The three commands that may replace a file. The first two write the list, to out.pl, and the
// last writes the image, to out.gba.
enum class Saving { SaveAs, SaveBeforeNew, Generate };

} // namespace

// Qt Test runs each private slot as a test, in the order declared. A slot whose name ends in _data
// supplies the rows for the test of the same name, which then runs once per row; initTestCase runs
// once before them all and cleanup after each row.
class DialogFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void askBeforeReplacing_data();
    void askBeforeReplacing();
    void generateRefusesWhatItReads_data();
    void generateRefusesWhatItReads();
    void damagedListIsToldAndAskedBeforeSave_data();
    void damagedListIsToldAndAskedBeforeSave();
    void generateTellsWhatItWrote();
    void generateProposesListName();
    void afterGenerate_data();
    void afterGenerate();
    void generateWaitsForLoads();
    void longGenerateShowsProgress();
    void cancelGivesUpWaitingGenerate();
    void waitingGenerateAfterOpenQuestion();
    void bootLogo_data();
    void bootLogo();
    void bootLogoCopiedAndKept();
    void folderAndSizeKept();
    void commandKeys();
};

void DialogFilesTest::initTestCase()
{
    // The tests that set no language compare English texts, so this has to run before the first
    // dialog is made.
    InitProgramGlobalsInEnglish();
}

// A test that set another language leaves English behind, even when it failed.
void DialogFilesTest::cleanup()
{
    // QCOMPARE and QVERIFY return from the test function when they fail, so a reset written at the
    // end of a test would be skipped.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void DialogFilesTest::askBeforeReplacing_data()
{
    // A row tells which command runs, whether its target file exists already, and the answer to
    // the question about replacing it. In the rows for a new file no question is expected, and
    // replace is not used as an answer.
    QTest::addColumn<Saving>("saving");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("typed"); // the name typed, when not the file's
    const std::pair<const char*, Saving> savings[] = {{"Save As", Saving::SaveAs},
                                                      {"save before New", Saving::SaveBeforeNew},
                                                      {"Generate", Saving::Generate}};
    // Saving a list gives six rows for each of its two commands and Generate gives three, fifteen
    // in all.
    for (const auto& [szName, saving] : savings) {
        QTest::addRow("%s, new file", szName) << saving << false << false << QString();
        QTest::addRow("%s, replaced", szName) << saving << true << true << QString();
        QTest::addRow("%s, kept", szName) << saving << true << false << QString();
        // The rows below are about the change of extension to .pl, which concerns lists and not
        // images.
        if (saving == Saving::Generate)
            continue;
        // A list named out.list is written to out.pl: the question is about out.pl.
        QTest::addRow("%s as out.list, new file", szName) << saving << false << false << "out.list";
        QTest::addRow("%s as out.list, replaced", szName) << saving << true << true << "out.list";
        QTest::addRow("%s as out.list, kept", szName) << saving << true << false << "out.list";
    }
}

// Scripts the answers in advance, runs one command and then reads the recorded prompts. The
// question must be asked exactly when the target exists, must name the file really written, and a
// No must leave the file, the list and the recent files as they were.
void DialogFilesTest::askBeforeReplacing()
{
    QFETCH(Saving, saving);
    QFETCH(bool, exists);
    QFETCH(bool, replace);
    QFETCH(QString, typed);
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 20, 20, Qt::red));
    // strTarget is the path that ends up written and strTyped the one given to the file dialog.
    // They differ only in the out.list rows.
    const std::string strTarget = fixture.Dir() + (saving == Saving::Generate ? "out.gba" : "out.pl");
    const std::string strTyped = typed.isEmpty() ? strTarget : fixture.Dir() + typed.toStdString();
    const QByteArray old("the old file");
    // A text that neither a list nor an image could equal, so finding it again afterwards means
    // that the file was not replaced.
    if (exists)
        WriteAll(strTarget, old);
    CScriptedPrompts& prompts = fixture.m_prompts;
    // Forgets what was recorded while the photo was added, so that only the prompts of the command
    // tested are looked at.
    prompts.m_calls.clear();
    prompts.m_files.push_back(strTyped);
    // An answer is scripted only when the question is due. A question asked for a new file would
    // find none and show in m_nUnscripted.
    if (exists)
        prompts.m_replaces.push_back(replace);
    switch (saving) {
    case Saving::SaveAs:
        fixture.Trigger(ID_FILE_SAVE_AS);
        break;
    case Saving::SaveBeforeNew:
        // The photo added makes the list modified, so New first asks whether to save. Yes leads on
        // to the file dialog, since the list is still untitled.
        prompts.m_answers.push_back(MessageAnswer::Yes);
        fixture.Trigger(ID_FILE_NEW);
        break;
    case Saving::Generate:
        fixture.Click("generate");
        break;
    }

    QCOMPARE(prompts.m_nUnscripted, 0);
    // Other prompts, such as the file dialog, are passed over. The comparison after the loop then
    // checks both that there is a single question and that it names the final path, out.pl even
    // when out.list was typed.
    QStringList replaceQuestions;
    for (const PromptCall& call : prompts.m_calls) {
        if (call.kind == PromptCall::Replace)
            replaceQuestions << call.strText;
    }
    QCOMPARE(replaceQuestions, exists ? QStringList{QString::fromStdString(strTarget)} : QStringList{});
    const bool bWritten = !exists || replace;
    QCOMPARE(ReadAll(strTarget) != old, bWritten);
    // The name as typed must not be left behind as a second file.
    if (strTyped != strTarget)
        QVERIFY(!QFile::exists(QString::fromStdString(strTyped)));
    if (saving == Saving::Generate) {
        // Declining the question ends Generate silently: neither a success nor an error is told.
        QCOMPARE(prompts.Messages(), bWritten ? QStringList{"Generate Over"} : QStringList{});
        return;
    }
    // A list not written stays as it was: untitled, modified, the command not done.
    QCOMPARE(bool(dlg.GetPhotoList()->IsModified()), !bWritten);
    // Only a New that went through empties the list. Save As keeps its one photo either way, and
    // so does a New whose save was declined.
    QCOMPARE(fixture.RowCount(), saving == Saving::SaveBeforeNew && bWritten ? 0 : 1);
    // The list enters the recent files only once it has been written.
    QCOMPARE(dlg.GetRecentCount(), bWritten ? 1 : 0);
}

void DialogFilesTest::generateRefusesWhatItReads_data()
{
    QTest::addColumn<QString>("chosen"); // the name chosen for the image
    QTest::addColumn<QString>("file");   // the file it would replace
    QTest::addColumn<QString>("cause");  // the start of the message's details
    QTest::newRow("the list's own file") << "trip.pl"
                                         << "trip.pl"
                                         << "The file chosen is this list's own file";
    // The path chosen differs from the list's, and so does its extension. The refusal must come
    // from recognising the same file behind the link, and it is the list's content that is checked
    // afterwards.
    QTest::newRow("a link to the list's file") << "link.gba"
                                               << "trip.pl"
                                               << "The file chosen is this list's own file";
    QTest::newRow("a photo") << "b.png"
                             << "b.png"
                             << "The file chosen is a photo of the list";
    // The viewer lies in the program's folder and not in the fixture's, so empty names stand for
    // it and the test puts in its full path.
    QTest::newRow("the viewer") << ""
                                << ""
                                << "The file chosen is the viewer KD.BIN";
}

// The image would take the place of what it is made from: refused with its
// reason before any question of replacing, and nothing is written.
void DialogFilesTest::generateRefusesWhatItReads()
{
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QFETCH(QString, cause);
    CDialogFixture fixture;
    const std::string strList =
        fixture.MakeList("trip.pl", {fixture.MakePhoto("a.png", 20, 20, Qt::red),
                                     fixture.MakePhoto("b.png", 20, 20, Qt::blue)});
    // Made in each row, though only the link row chooses it.
    QFile::link(QString::fromStdString(strList),
                QString::fromStdString(fixture.Dir()) + "link.gba");
    const std::string strViewer = std::string(g_szAppDir) + "KD.BIN";
    const std::string strChosen =
        chosen.isEmpty() ? strViewer : fixture.Dir() + chosen.toStdString();
    const std::string strFile = file.isEmpty() ? strViewer : fixture.Dir() + file.toStdString();
    // Taken before the dialog starts, to be compared byte for byte at the end.
    const QByteArray before = ReadAll(strFile);
    fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    // Lets the photos finish loading, so that Generate acts at once and its refusal is already
    // recorded when the checks run.
    fixture.WaitIdle();
    fixture.m_prompts.m_calls.clear();
    fixture.m_prompts.m_files.push_back(strChosen);
    fixture.Click("generate");

    QCOMPARE(fixture.m_prompts.m_nUnscripted, 0);
    // No answer to a replace question was scripted, so the check above together with this one
    // shows that the refusal came first and alone.
    QCOMPARE(fixture.m_prompts.Messages(), QStringList{"Error During Generate"});
    QVERIFY2(fixture.m_prompts.m_calls.back().strDetails.startsWith(cause),
             qPrintable(fixture.m_prompts.m_calls.back().strDetails));
    QCOMPARE(ReadAll(strFile), before);
}

void DialogFilesTest::damagedListIsToldAndAskedBeforeSave_data()
{
    // Both kinds of damage hit the second of two records, so one photo can still be read in each
    // row.
    QTest::addColumn<int>("damage"); // 0: cut in the second record, 1: a zero for its length
    QTest::addColumn<bool>("replace");
    QTest::newRow("cut short, kept") << 0 << false;
    QTest::newRow("cut short, replaced") << 0 << true;
    QTest::newRow("zero too early, kept") << 1 << false;
    QTest::newRow("zero too early, replaced") << 1 << true;
}

// A list opened damaged says where and how many photos were read, and Save
// asks before it replaces the file, which it would cut to what was read.
void DialogFilesTest::damagedListIsToldAndAskedBeforeSave()
{
    QFETCH(int, damage);
    QFETCH(bool, replace);
    CDialogFixture fixture;
    const std::string strList =
        fixture.MakeList("trip.pl", {fixture.MakePhoto("a.png", 20, 20, Qt::red),
                                     fixture.MakePhoto("b.png", 20, 20, Qt::blue)});
    QByteArray bytes = ReadAll(strList);
    // Offset of the second record. The first one takes a 4-byte length, the path made of the
    // folder and the 5 characters of a.png, and 4 more bytes. With a folder of 20 characters that
    // is 4 + 20 + 5 + 4 = 33.
    const qsizetype nRecord = 4 + qsizetype(fixture.Dir().size()) + 5 + 4;
    // Keeps the second record's length and the first 6 bytes of its path, so the file ends inside
    // the path. With the record at 33, 43 bytes remain.
    if (damage == 0)
        bytes.truncate(nRecord + 10);
    else
        bytes.replace(nRecord, 4, QByteArray(4, '\0'));
    WriteAll(strList, bytes);
    CAlbumDlg& dlg = fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);

    // The photo before the damage is kept in the list; the rest of the file costs one message, not
    // the whole list.
    QCOMPARE(fixture.RowNames(), QStringList{"a"});
    QCOMPARE(fixture.m_prompts.Messages().size(), 1);
    const QString strTold = fixture.m_prompts.Messages()[0];
    QVERIFY2(damage == 0
                 ? strTold.startsWith(QStringLiteral("This list file is damaged at byte %1: "
                                                     "only the photos before the damage "
                                                     "could be read (1).")
                                          .arg(nRecord))
                 : strTold.startsWith(QStringLiteral("The end of this list file, from byte "
                                                     "%1 on, is damaged")
                                          .arg(nRecord + 4)),
             qPrintable(strTold));
    QCOMPARE(fixture.m_prompts.m_calls.back().messageKind, MessageKind::Error);

    // Changes the list so that there is something to save. The modified state checked further down
    // comes from this change.
    fixture.m_prompts.m_colors.push_back(RGB(1, 2, 3));
    fixture.Click("backgroundColor");
    fixture.m_prompts.m_calls.clear();
    fixture.m_prompts.m_answers.push_back(replace ? MessageAnswer::Yes : MessageAnswer::No);
    fixture.Trigger(ID_FILE_SAVE);
    QCOMPARE(fixture.m_prompts.m_nUnscripted, 0);
    QVERIFY(!fixture.m_prompts.m_calls.empty());
    // The question must be the first prompt of the Save, before anything is written.
    QCOMPARE(fixture.m_prompts.m_calls.front().messageKind, MessageKind::Question);
    QCOMPARE(fixture.m_prompts.m_calls.front().strText,
             QStringLiteral("%1 was damaged when it was opened: replacing it loses what could not "
                            "be read of it.\n\nReplace it?")
                 .arg(QString::fromStdString(strList)));
    // After a No the damaged file is still there byte for byte. After a Yes it must differ from
    // the damaged bytes.
    QCOMPARE(ReadAll(strList) == bytes, !replace);
    QCOMPARE(bool(dlg.GetPhotoList()->IsModified()), !replace);
    if (!replace)
        return;
    // Saved whole, the file is the list's: the next Save asks nothing.
    fixture.m_prompts.m_colors.push_back(RGB(4, 5, 6));
    // A second change, with no answer scripted this time: the question, if asked again, would
    // appear among the messages compared below.
    fixture.Click("backgroundColor");
    fixture.m_prompts.m_calls.clear();
    fixture.Trigger(ID_FILE_SAVE);
    QCOMPARE(fixture.m_prompts.Messages(), QStringList{"Photos List Saved"});
}

void DialogFilesTest::generateTellsWhatItWrote()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // One photo in three cannot be decoded. It must be counted as left out without making Generate
    // fail.
    fixture.AddPhotos({fixture.MakePhoto("a.png", 20, 20, Qt::red),
                       fixture.MakeBrokenPhoto("bad.png"),
                       fixture.MakePhoto("b.png", 20, 20, Qt::red)});
    const std::string strRom = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    fixture.Click("generate");

    const PromptCall& result = fixture.m_prompts.m_calls.back();
    QCOMPARE(result.strText, QStringLiteral("Generate Over"));
    QCOMPARE(result.messageKind, MessageKind::Information);
    // The details are one text with line breaks. The first three lines are compared exactly and in
    // order, the advice after them only by the phrases that matter.
    const QStringList details = result.strDetails.split(QLatin1Char('\n'));
    QCOMPARE(details.mid(0, 3),
             QStringList({QStringLiteral("File written: %1").arg(QString::fromStdString(strRom)),
                          "Photos in the image: 2", "Photos without picture, left out: 1"}));
    // No boot logo chosen: the image is for emulators, and the way to a console is told.
    QVERIFY(result.strDetails.contains(QStringLiteral("runs in emulators")));
    QVERIFY(result.strDetails.contains(QStringLiteral("File > Console Boot Logo...")));
    // The photos were added and not saved. Writing an image is not saving the list, so it must
    // still count as modified.
    QCOMPARE(dlg.GetPhotoList()->IsModified(), 1); // Generate changes nothing of the list
}

void DialogFilesTest::generateProposesListName()
{
    CDialogFixture fixture;
    // The list lies in a subfolder, so that a proposal built from the list's own path can be told
    // from one built from the fixture's folder.
    const std::string strList =
        fixture.MakeList("lists/trip.pl", {fixture.MakePhoto("lists/a.png", 20, 20, Qt::red)});
    fixture.Start();
    fixture.Click("generate"); // cancelled: an untitled list proposes nothing
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, std::string());
    // With the list titled, the proposal is its path with .pl replaced by .gba: lists/trip.pl
    // gives lists/trip.gba. The second Generate is cancelled as well, for no file is scripted for
    // it.
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    fixture.Click("generate");
    QCOMPARE(fixture.m_prompts.m_calls.back().fileDialog, FileDialogId::GenerateRom);
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, fixture.Dir() + "lists/trip.gba");
}

void DialogFilesTest::afterGenerate_data()
{
    // Five rows for each language. The OK rows open nothing from the message, but the File menu
    // commands run later in each row also depend on the opens column.
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("press"); // in the message: -1 OK, 0 Open in Emulator, 1 Show in Folder
    QTest::addColumn<bool>("opens"); // whether the desktop opens what it is asked to
    for (int nLanguage : {0, 1}) {
        const char* szLanguage = nLanguage == 0 ? "en" : "fr";
        QTest::addRow("%s, OK", szLanguage) << nLanguage << -1 << true;
        QTest::addRow("%s, Open in Emulator", szLanguage) << nLanguage << 0 << true;
        QTest::addRow("%s, Show in Folder", szLanguage) << nLanguage << 1 << true;
        QTest::addRow("%s, Open in Emulator, no handler", szLanguage) << nLanguage << 0 << false;
        QTest::addRow("%s, Show in Folder, no handler", szLanguage) << nLanguage << 1 << false;
    }
}

// Follows one image through its life: nothing written yet, a failed Generate, the image just
// written with its message's buttons, the same actions from the File menu, and the image deleted.
// The steps build on one another and cannot be reordered.
void DialogFilesTest::afterGenerate()
{
    QFETCH(int, language);
    QFETCH(int, press);
    QFETCH(bool, opens);
    const bool bFrench = language == 1;
    // Set before the dialog is started, so that its menus and messages are made in this language.
    // cleanup puts English back.
    QLocale::setDefault(QLocale(bFrench ? QLocale::French : QLocale::English));
    CDialogFixture fixture;
    fixture.m_desktop.m_bSucceeds = opens;
    fixture.Start();
    CScriptedPrompts& prompts = fixture.m_prompts;
    // Asks the actions anew at each call, so the same lambda serves before and after the image is
    // written.
    const auto enabled = [&fixture] {
        return QList<bool>{fixture.Command(ID_FILE_OPEN_IN_EMULATOR)->isEnabled(),
                           fixture.Command(ID_FILE_SHOW_IN_FOLDER)->isEnabled()};
    };

    // Nothing to open before an image is written, nor after a Generate that failed
    // (an empty list's, which asks for no file).
    QCOMPARE(enabled(), QList<bool>({false, false}));
    fixture.Click("generate");
    QCOMPARE(prompts.Messages(),
             QStringList{bFrench ? "Erreur Durant La Génération" : "Error During Generate"});
    QCOMPARE(enabled(), QList<bool>({false, false}));

    fixture.AddPhoto(fixture.MakePhoto("a.png", 20, 20, Qt::red));
    const std::string strRom = fixture.Dir() + "album.gba";
    prompts.m_calls.clear();
    prompts.m_files.push_back(strRom);
    // Nothing is scripted for -1, which stands for a plain OK.
    if (press >= 0)
        prompts.m_buttons.push_back(std::size_t(press));
    fixture.Click("generate");
    // From here m_calls holds the file dialog at index 0 and the result message at index 1.
    QCOMPARE(prompts.m_nUnscripted, 0);

    // The message keeps its text and OK, with the two buttons beside it.
    const PromptCall& box = prompts.m_calls.at(1);
    // box refers to an element of m_calls, which is cleared further down, so its checks must stay
    // above that point.
    QCOMPARE(box.strText,
             bFrench ? QStringLiteral("Génération Terminée") : QStringLiteral("Generate Over"));
    QCOMPARE(box.messageKind, MessageKind::Information);
    QVERIFY(box.strDetails.contains(QString::fromStdString(strRom)));
    QStringList buttons;
    for (const MessageButton& button : box.buttons) {
        buttons << button.strText;
        QVERIFY(button.bEnabled);
    }
    const QStringList buttonTexts =
        bFrench ? QStringList{"Ouvrir Dans L'É&mulateur", "Afficher Dans Le &Dossier"}
                : QStringList{"Open in &Emulator", "Show in &Folder"};
    QCOMPARE(buttons, buttonTexts);

    const QString strImage = QString::fromStdString(strRom);
    // Dir() ends with a separator, which is dropped to get the folder as the desktop is given it:
    // /tmp/x/ becomes /tmp/x.
    const QString strFolder = QString::fromStdString(fixture.Dir()).chopped(1);
    const QString strOpenImage = "open " + QUrl::fromLocalFile(strImage).toString();
#ifdef _WIN32
    // On Windows the Explorer is started with the image selected. Elsewhere the folder itself is
    // opened by its URL and the image is not pointed out.
    const QString strShowFolder =
        "start explorer.exe /select, " + QDir::toNativeSeparators(strImage);
#else
    const QString strShowFolder = "open " + QUrl::fromLocalFile(strFolder).toString();
#endif
    const QString strNoHandler =
        bFrench ? QStringLiteral("Le bureau n'a pas pu ouvrir :\n%1")
                : QStringLiteral("The desktop could not open:\n%1");
    const QString strGone =
        bFrench ? QStringLiteral("Cette image n'est plus là :\n%1")
                : QStringLiteral("This image is no longer there:\n%1");
    // Indexed by press + 1, so that the -1 of OK picks the empty entry, 0 the image and 1 the
    // folder. The failures below follow the same order.
    const QStringList desktopCalls[] = {{}, {strOpenImage}, {strShowFolder}};
    QCOMPARE(fixture.m_desktop.m_calls, desktopCalls[press + 1]);
    const QStringList failures[] = {{}, {strNoHandler.arg(QDir::toNativeSeparators(strImage))},
                                    {strNoHandler.arg(QDir::toNativeSeparators(strFolder))}};
    // Skips the result message itself. When the desktop fails, the message names what was to be
    // opened: the image for one button and its folder for the other.
    QCOMPARE(prompts.Messages().mid(1), opens ? QStringList() : failures[press + 1]);

    // The File menu offers both for the image written last.
    QCOMPARE(enabled(), QList<bool>({true, true}));
    // Starts the records afresh, as the row may already have opened something from the message.
    fixture.m_desktop.m_calls.clear();
    prompts.m_calls.clear();
    fixture.Trigger(ID_FILE_OPEN_IN_EMULATOR);
    fixture.Trigger(ID_FILE_SHOW_IN_FOLDER);
    QCOMPARE(fixture.m_desktop.m_calls, QStringList({strOpenImage, strShowFolder}));
    // Both commands were triggered, so without a handler both failures are told, in the order of
    // the commands.
    QCOMPARE(prompts.Messages(), opens ? QStringList() : failures[1] + failures[2]);

    // An image gone since is told as gone, and nothing is opened.
    QVERIFY(QFile::remove(strImage));
    // The commands stay available after the file is deleted; they find out that it is gone when
    // they are triggered.
    fixture.m_desktop.m_calls.clear();
    prompts.m_calls.clear();
    fixture.Trigger(ID_FILE_OPEN_IN_EMULATOR);
    fixture.Trigger(ID_FILE_SHOW_IN_FOLDER);
    QCOMPARE(fixture.m_desktop.m_calls, QStringList());
    // Show in Folder names the missing image too, although the folder is still there, which makes
    // two equal messages.
    QCOMPARE(prompts.Messages(), QStringList(2, strGone.arg(QDir::toNativeSeparators(strImage))));
    QCOMPARE(prompts.m_calls.back().messageKind, MessageKind::Error);
}

void DialogFilesTest::generateWaitsForLoads()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    std::vector<std::string> photos;
    for (int i = 0; i < 5; ++i)
        photos.push_back(fixture.MakePhoto(QStringLiteral("p%1.png").arg(i), 200, 100, Qt::red));
    // StartAdding returns with the loads still running, unlike AddPhoto and AddPhotos, after which
    // the photos are ready.
    fixture.StartAdding(photos);
    const std::string strRom = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    // Press is used where the dialog must be looked at before the command is over; the test calls
    // WaitIdle itself when it wants the end.
    fixture.Press("generate");

    // Nothing is written while a photo is still loading.
    QVERIFY(dlg.IsBusy());
    QVERIFY(!QFile::exists(QString::fromStdString(strRom)));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
    QVERIFY(dlg.GetProgressLine()->isVisible());
    QVERIFY(dlg.GetProgressLine()->GetCancelButton()->isVisible());
    // Only one file was scripted and the first Generate took it, so a second file dialog would be
    // counted as unscripted.
    fixture.Press("generate"); // a second Generate while one waits asks nothing
    QCOMPARE(fixture.m_prompts.m_nUnscripted, 0);

    fixture.WaitIdle();
    // A single message shows that the two presses led to one image.
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Generate Over"}));
    QVERIFY(fixture.m_prompts.m_calls.back().strDetails.contains(QStringLiteral("Photos in the image: 5")));
    const QByteArray rom = ReadAll(strRom);
    QCOMPARE(rom.count("PHOTOS"), 1);
    // Builds a reference image straight from the list model, without the dialog and its waiting,
    // from the same photos in the same order. The two files are compared by size.
    CPhotoList written;
    for (const std::string& strPhoto : photos)
        written.Add(strPhoto);
    const std::string strExpected = fixture.Dir() + "expected.gba";
    QVERIFY(written.GenerateRom(strExpected, 0));
    QCOMPARE(rom.size(), ReadAll(strExpected).size());
}

// Records the texts a label shows each time it is painted.
class CPaintedTexts : public QObject
{
public:
    // Declare it after the fixture that owns the label, so that it is destroyed first. Qt then
    // drops the filter by itself.
    explicit CPaintedTexts(QLabel* pLabel) : m_pLabel(pLabel) { pLabel->installEventFilter(this); }
    // A text is added only when it differs from the last one recorded, so repaints do not count:
    // A, A, B is kept as A, B. Returning false lets the label go on and paint.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == m_pLabel && pEvent->type() == QEvent::Paint &&
            (m_texts.isEmpty() || m_texts.constLast() != m_pLabel->text()))
            m_texts << m_pLabel->text();
        return false;
    }
    // In the order painted. A text that was set but replaced before any paint does not appear.
    QStringList m_texts;

private:
    // Not owned.
    QLabel* m_pLabel;
};

void DialogFilesTest::longGenerateShowsProgress()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    std::vector<std::string> photos;
    // Each photo has a slightly different red value, so no two are the same picture.
    for (int i = 0; i < 25; ++i)
        photos.push_back(fixture.MakePhoto(QStringLiteral("p%1.png").arg(i), 240, 160, QColor(i, 9, 9)));
    fixture.AddPhotos(photos);
    // Attached after the photos are loaded, so that the texts of the loading are not recorded and
    // the first entry belongs to the writing.
    CPaintedTexts painted(dlg.GetProgressLine()->findChild<QLabel*>(QStringLiteral("progressText")));
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "album.gba");
    fixture.Click("generate");

    // Shown while the image was written, before the result, and gone after.
    QVERIFY(painted.m_texts.size() >= 2);
    // Only the first and the last text are fixed. How many of those between are painted is left
    // open, as long as at least two texts were seen.
    QCOMPARE(painted.m_texts.constFirst(), QStringLiteral("Writing 1 of 25 photos"));
    QCOMPARE(painted.m_texts.constLast(), QStringLiteral("Writing 25 of 25 photos"));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Generate Over"}));
    QVERIFY(!dlg.GetProgressLine()->isVisible());
}

void DialogFilesTest::cancelGivesUpWaitingGenerate()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.StartAdding({fixture.MakePhoto("a.png", 20, 20, Qt::red)});
    const std::string strRom = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    fixture.Press("generate");
    // One click on Cancel has to stop the loading and also drop the Generate that waits for it.
    QTest::mouseClick(dlg.GetProgressLine()->GetCancelButton(), Qt::LeftButton);
    fixture.WaitIdle();
    QVERIFY(!dlg.IsBusy());
    // The photo whose load was cancelled does not stay in the list, and the Generate given up
    // tells nothing, not even an error.
    QCOMPARE(fixture.RowCount(), 0);
    QVERIFY(!QFile::exists(QString::fromStdString(strRom)));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
}

void DialogFilesTest::waitingGenerateAfterOpenQuestion()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // The loads are still running when Generate is pressed, so it has to wait for them.
    fixture.StartAdding({fixture.MakePhoto("a.png", 20, 20, Qt::red),
                         fixture.MakePhoto("b.png", 20, 20, Qt::red)});
    const std::string strRom = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    fixture.Press("generate");

    // Another command's question is up when the last photo arrives.
    QDialog question(&dlg);
    // Starts as true so that the check after the dialog passes only when the callback really took
    // its measure.
    bool bWrittenDuringQuestion = true;
    // exec() below blocks in an event loop of its own, so the check has to be queued beforehand.
    // The timer fires once that loop runs, with the question already open.
    QTimer::singleShot(0, &question, [&] {
        // True once no photo in the list is pending any more. A photo that failed to load counts
        // as arrived too.
        const auto allLoaded = [&dlg] {
            for (const CPhotoItem* p = dlg.GetPhotoList()->GetFirst(); p != nullptr; p = p->GetNext())
                if (p->GetStatus() == PictureStatus::Pending)
                    return false;
            return true;
        };
        QVERIFY(QTest::qWaitFor(allLoaded, 20000));
        // Gives a Generate that wrongly starts under the question the time to write its file or
        // show its message before the look below.
        QTest::qWait(200);
        bWrittenDuringQuestion = QFile::exists(QString::fromStdString(strRom)) ||
                                 !fixture.m_prompts.Messages().isEmpty();
        question.accept();
    });
    question.exec();
    QVERIFY(!bWrittenDuringQuestion);
    // With the question closed, the waiting Generate must go on by itself, without being pressed
    // again.
    fixture.WaitIdle();
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Generate Over"}));
    QVERIFY(QFile::exists(QString::fromStdString(strRom)));
}

void DialogFilesTest::bootLogo_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<LogoBefore>("before");
    QTest::addColumn<LogoAct>("act");
    QTest::addColumn<int>("kind"); // of the ROM chosen: 0 good, else how it is broken
    QTest::addColumn<LogoAfter>("after");
    for (int nLanguage : {0, 1}) {
        const char* szLanguage = nLanguage == 0 ? "en" : "fr";
        // Puts the values in the order of the columns above. Thirteen rows for each language; the
        // kind of the ROM affects the outcome only when the act is Choose.
        const auto row = [szLanguage, nLanguage](const char* szName, LogoBefore before, LogoAct act,
                                                 int nKind, LogoAfter after) {
            QTest::addRow("%s, %s", szLanguage, szName)
                << nLanguage << before << act << nKind << after;
        };
        row("none, OK", LogoBefore::None, LogoAct::Ok, 0, LogoAfter::None);
        row("none, chosen", LogoBefore::None, LogoAct::Choose, 0, LogoAfter::New);
        row("none, file dialog cancelled", LogoBefore::None, LogoAct::ChooseCancelled, 0,
            LogoAfter::None);
        row("none, missing file refused", LogoBefore::None, LogoAct::Choose, 1, LogoAfter::None);
        row("none, too small refused", LogoBefore::None, LogoAct::Choose, 2, LogoAfter::None);
        row("none, no fixed byte refused", LogoBefore::None, LogoAct::Choose, 3, LogoAfter::None);
        row("none, bad complement refused", LogoBefore::None, LogoAct::Choose, 4, LogoAfter::None);
        row("ROM, another chosen", LogoBefore::Rom, LogoAct::Choose, 0, LogoAfter::New);
        row("ROM, too small refused", LogoBefore::Rom, LogoAct::Choose, 2, LogoAfter::Before);
        row("ROM, bad complement refused", LogoBefore::Rom, LogoAct::Choose, 4, LogoAfter::Before);
        row("ROM, removed", LogoBefore::Rom, LogoAct::Remove, 0, LogoAfter::None);
        row("ROM, OK", LogoBefore::Rom, LogoAct::Ok, 0, LogoAfter::Before);
        row("ROM gone since, removed", LogoBefore::RomGone, LogoAct::Remove, 0, LogoAfter::None);
    }
}

// Starts with the setting of an earlier choice, opens the box, acts in it as the row says, and
// checks in turn the box's texts and buttons, the message that follows, the choice in the dialog
// and the choice saved.
void DialogFilesTest::bootLogo()
{
    QFETCH(int, language);
    QFETCH(LogoBefore, before);
    QFETCH(LogoAct, act);
    QFETCH(int, kind);
    QFETCH(LogoAfter, after);
    QLocale::setDefault(QLocale(language == 0 ? QLocale::English : QLocale::French));
    const LogoWords words = Words(language);
    CDialogFixture fixture;
    const std::string strBefore = fixture.Dir() + "mine.gba";
    if (before == LogoBefore::Rom)
        WriteRom(strBefore, 0);
    // Stored before the start, because the dialog takes its choice from the settings then. For
    // RomGone the path is stored but the file was not written above.
    if (before != LogoBefore::None)
        fixture.StoreSetting(QStringLiteral("Window/BootLogoRom"),
                             QString::fromStdString(strBefore));
    const std::string strChosen = fixture.Dir() + "other.gba";
    // With kind 1 this writes nothing, so the file chosen is missing.
    WriteRom(strChosen, kind);
    CAlbumDlg& dlg = fixture.Start();
    QCOMPARE(dlg.GetBootLogoRom(), before == LogoBefore::None ? std::string() : strBefore);

    CScriptedPrompts& prompts = fixture.m_prompts;
    // Positions of the two buttons in the box; the checks of the button texts below hold them to
    // this order.
    const std::size_t kChoose = 0;
    const std::size_t kRemove = 1;
    // An empty optional is a plain OK, with neither of the box's own buttons pressed.
    if (act == LogoAct::Ok)
        prompts.m_buttons.push_back(std::nullopt);
    else
        prompts.m_buttons.push_back(act == LogoAct::Remove ? kRemove : kChoose);
    if (act == LogoAct::Choose)
        prompts.m_files.push_back(strChosen);
    // Here an empty optional is a file dialog closed without a file.
    if (act == LogoAct::ChooseCancelled)
        prompts.m_files.push_back(std::nullopt);
    fixture.Trigger(ID_FILE_BOOT_LOGO);
    QCOMPARE(prompts.m_nUnscripted, 0);

    // The box tells the choice as it is, and offers Remove only when there is one.
    const PromptCall& box = prompts.m_calls.at(0);
    const QString strBeforeShown = QString::fromStdString(strBefore);
    switch (before) {
    case LogoBefore::None:
        QCOMPARE(box.strText, words.strNone);
        break;
    case LogoBefore::Rom:
        QCOMPARE(box.strText, words.strChosen.arg(strBeforeShown));
        break;
    case LogoBefore::RomGone:
        // The box checks the stored ROM again each time it opens, so a file deleted since is told
        // with the reason for kind 1.
        QCOMPARE(box.strText, words.strUnusable.arg(strBeforeShown, words.reasons[1]));
        break;
    }
    QCOMPARE(box.messageKind, MessageKind::Information);
    QCOMPARE(box.strDetails, words.strWhy);
    QCOMPARE(box.strCaption, ProgramTitle());
    QCOMPARE(box.buttons.size(), std::size_t(2));
    QCOMPARE(box.buttons[0].strText, words.strChoose);
    QCOMPARE(box.buttons[1].strText, words.strRemove);
    QVERIFY(box.buttons[0].bEnabled);
    // A ROM that is gone can still be removed: the button depends on there being a choice, not on
    // its being usable.
    QCOMPARE(box.buttons[1].bEnabled, before != LogoBefore::None);

    // The messages due after the box itself. It stays empty for OK, Remove and a cancelled file
    // dialog, which change or keep the choice without a word.
    QStringList expected;
    if (act == LogoAct::Choose || act == LogoAct::ChooseCancelled) {
        const PromptCall& file = prompts.m_calls.at(1);
        QCOMPARE(file.kind, PromptCall::File);
        QCOMPARE(file.fileDialog, FileDialogId::BootLogoRom);
        // The dialog opens at the ROM chosen before.
        QCOMPARE(file.strStart, before == LogoBefore::None ? std::string() : strBefore);
    }
    const QString strChosenShown = QString::fromStdString(strChosen);
    if (act == LogoAct::Choose && kind == 0)
        expected << words.strTaken.arg(strChosenShown);
    // A refusal names the ROM and the reason, then tells what still holds. With mine.gba chosen
    // before and a ROM of kind 2, that is reasons[2] followed by the text that the logo stays that
    // of mine.gba.
    if (act == LogoAct::Choose && kind != 0)
        expected << words.strRefused.arg(strChosenShown, words.reasons[kind]) + "\n\n" +
                        (before == LogoBefore::None ? words.strNone
                                                    : words.strStays.arg(strBeforeShown));
    QCOMPARE(prompts.Messages().mid(1), expected);
    if (!expected.isEmpty())
        QCOMPARE(prompts.m_calls.back().messageKind,
                 kind == 0 ? MessageKind::Information : MessageKind::Error);

    // A refused ROM never replaces the earlier choice, so the result is nothing, the path before,
    // or the new path.
    const std::string strAfter = after == LogoAfter::None     ? std::string()
                                 : after == LogoAfter::Before ? strBefore
                                                              : strChosen;
    QCOMPARE(dlg.GetBootLogoRom(), strAfter);
    // The dialog is ended before its settings file is read, so the value seen is the one the next
    // run would find.
    fixture.Stop();
    const QSettings settings(fixture.SettingsFile(), QSettings::IniFormat);
    // No choice is compared as an empty string, which QSettings also gives for a key that is not
    // there.
    QCOMPARE(settings.value("Window/BootLogoRom").toString(), QString::fromStdString(strAfter));
}

void DialogFilesTest::bootLogoCopiedAndKept()
{
    CDialogFixture fixture;
    QByteArray logo;
    const std::string strOwned = fixture.Dir() + "owned.gba";
    // Keeps the random logo aside, to look for it in the images of the second run.
    WriteAll(strOwned, MakeRom(1024, &logo));
    fixture.Start();
    fixture.m_prompts.m_buttons.push_back(0); // Choose ROM...
    fixture.m_prompts.m_files.push_back(strOwned);
    fixture.Trigger(ID_FILE_BOOT_LOGO);
    // Quits without a question to script, as the list is empty and unchanged.
    fixture.Click("quit");
    fixture.Stop();
    QCOMPARE(QSettings(fixture.SettingsFile(), QSettings::IniFormat).value("Window/BootLogoRom").toString(),
             QString::fromStdString(strOwned));

    // The next run copies it into every image.
    CAlbumDlg& dlg = fixture.Start();
    QCOMPARE(dlg.GetBootLogoRom(), strOwned);
    fixture.AddPhoto(fixture.MakePhoto("a.png", 20, 20, Qt::red));
    // Two images from one run show that the logo is copied each time and not only into the first.
    for (const char* szName : {"one.gba", "two.gba"}) {
        const std::string strRom = fixture.Dir() + szName;
        fixture.m_prompts.m_files.push_back(strRom);
        fixture.Click("generate");
        const QByteArray image = ReadAll(strRom);
        // The length must match as well as the bytes: logo holds 156 of them, so KD_LOGO_BYTES has
        // to be the same.
        QCOMPARE(image.mid(KD_LOGO_OFFSET, KD_LOGO_BYTES), logo);
        // Computed from the image's own header and not compared with the ROM's byte, as only the
        // logo is taken over and the other header bytes may differ.
        int nSum = 0;
        for (int i = 0xA0; i <= 0xBC; ++i)
            nSum += std::uint8_t(image[i]);
        QCOMPARE(std::uint8_t(image[0xBD]), std::uint8_t((-nSum - 0x19) & 0xFF));
        // With a logo in the image, the advice expected by generateTellsWhatItWrote must be gone.
        QVERIFY(!fixture.m_prompts.m_calls.back().strDetails.contains(QStringLiteral("emulators")));
    }
}

void DialogFilesTest::folderAndSizeKept()
{
    CDialogFixture fixture;
    const std::string strPhoto = fixture.MakePhoto("holiday/a.png", 20, 20, Qt::red);
    CAlbumDlg& first = fixture.Start();
    // The sizes are checked relative to the first one, so the test does not depend on the fonts or
    // style in use.
    const QSize firstSize = first.size();
    fixture.Click("add"); // cancelled: no folder yet
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, std::string());
    fixture.AddPhoto(strPhoto);
    const QRect list = first.GetListView()->geometry();
    const QRect quit = fixture.Button("quit")->geometry();
    first.resize(firstSize + QSize(300, 200));
    // A window system may apply a resize only after some events, so the size is waited for before
    // the layout is looked at.
    QTRY_COMPARE(first.size(), firstSize + QSize(300, 200));
    // The list takes half the new width and all the new height; Quit stays in the corner.
    QCOMPARE(first.GetListView()->geometry(), QRect(list.topLeft(), list.size() + QSize(150, 200)));
    QCOMPARE(fixture.Button("quit")->geometry(), quit.translated(300, 200));
    // The photo added leaves the list modified, so Quit asks about saving. No lets it close
    // without a file.
    fixture.m_prompts.m_answers.push_back(MessageAnswer::No);
    fixture.Click("quit");
    fixture.Stop();

    CAlbumDlg& second = fixture.Start();
    // The second dialog reads the size that the first one left in the settings.
    QCOMPARE(second.size(), firstSize + QSize(300, 200));
    fixture.Click("add");
    // The folder kept is the one of the photo added, not the one of a list, and both the Add and
    // the Open dialogs start from it.
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, fixture.Dir() + "holiday");
    fixture.Trigger(ID_FILE_OPEN);
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, fixture.Dir() + "holiday");
}

void DialogFilesTest::commandKeys()
{
    CDialogFixture fixture;
    fixture.Start();
    // The standard keys of the platform; the commands without one in their
    // text have none.
    QCOMPARE(fixture.Command(ID_FILE_NEW)->shortcuts(), QKeySequence::keyBindings(QKeySequence::New));
    QCOMPARE(fixture.Command(ID_FILE_OPEN)->shortcuts(), QKeySequence::keyBindings(QKeySequence::Open));
    QCOMPARE(fixture.Command(ID_FILE_SAVE)->shortcuts(), QKeySequence::keyBindings(QKeySequence::Save));
    for (int nCommand : {ID_FILE_SAVE_AS, ID_FILE_BOOT_LOGO, ID_FILE_QUIT})
        QVERIFY(fixture.Command(nCommand)->shortcuts().isEmpty());
    // One action per command, whether reached from the menu or by its number.
    fixture.m_prompts.m_files.push_back(std::nullopt);
    // The key is sent to the Quit button, so the shortcut has to work wherever the focus is in the
    // window. The empty file scripted above cancels the dialog it opens.
    QTest::keyClick(fixture.Button("quit"), Qt::Key_O, Qt::ControlModifier);
    // Exactly one prompt: with a second action bound to the same key, Qt would find the shortcut
    // ambiguous and trigger neither.
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(1));
    QCOMPARE(fixture.m_prompts.m_calls[0].fileDialog, FileDialogId::OpenList);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DialogFilesTest)
#include "DialogFilesTest.moc"
