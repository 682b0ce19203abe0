// The dialog's files: the question before Save As, a save before losing
// changes and Generate replace a file; what Generate tells and where it
// proposes to write; Generate waiting for photos still loading; the boot-logo
// ROM chosen in the File menu, checked, kept and copied into every image; and
// the folder and window size kept for the next run.

#include "DialogFixture.h"

#include "cartridge/kd_format.h"
#include "model/PhotoList.h"
#include "ui/PhotoListView.h"
#include "ui/ProgressLine.h"

#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

namespace {

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
// Tests that care whether a file exists ask QFile::exists.
QByteArray ReadAll(const std::string& strPath)
{
    QFile file(QString::fromStdString(strPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends the whole program on failure, because a test whose input file is missing proves nothing,
// and QVERIFY would leave only this helper and let the test go on.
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
    // nSize must be at least 190, since bytes up to 0xBD are written below.
    QByteArray rom(nSize, '\0');
    for (int i = 0; i < nSize; ++i)
        rom[i] = char(QRandomGenerator::global()->bounded(256));
    // The fixed byte lies inside the summed range, so it has to be set before the sum is taken.
    rom[0xB2] = char(0x96);
    int nSum = 0;
    for (int i = 0xA0; i <= 0xBC; ++i)
        nSum += std::uint8_t(rom[i]);
    // Only the low byte of the negative sum less 0x19 is kept. If 0x96 were the only byte not
    // zero, -0x96 - 0x19 is -0xAF, which gives 0x51.
    rom[0xBD] = char((-nSum - 0x19) & 0xFF);
    // The logo is bytes 4 to 159, which end just before the summed range at 0xA0, so its content
    // never affects the complement. Callers that don't need it pass null.
    if (pLogo != nullptr)
        *pLogo = rom.mid(4, 156);
    return rom;
}

// The ways to reach a file that may already exist. SaveBeforeNew gets there through the question
// about unsaved changes, the others directly.
enum class Saving { SaveAs, SaveBeforeNew, Generate };

} // namespace

// Each test runs a real CAlbumDlg inside a CDialogFixture. Answers to file dialogs and questions
// are queued in m_prompts before the command is triggered, and what the dialog asked or told is
// then read from m_calls in order. Click is used where the finished result is checked, Press where
// the dialog is to be looked at while still busy, followed by WaitIdle to let it finish. Start and
// Stop bracket one run of the program, so a second Start on the same fixture shows what was kept
// in the settings file.
class DialogFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void askBeforeReplacing_data();
    void askBeforeReplacing();
    void generateTellsWhatItWrote();
    void generateProposesListName();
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

// Runs once before the other tests. They compare message texts word for word, so the language must
// be fixed before a dialog is made.
void DialogFilesTest::initTestCase()
{
    InitProgramGlobalsInEnglish();
}

void DialogFilesTest::askBeforeReplacing_data()
{
    QTest::addColumn<Saving>("saving");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("replace");
    const std::pair<const char*, Saving> savings[] = {{"Save As", Saving::SaveAs},
                                                      {"save before New", Saving::SaveBeforeNew},
                                                      {"Generate", Saving::Generate}};
    // Three rows for each command, nine in all. A new file with the answer "replace" is left out,
    // since no question is asked there.
    for (const auto& [szName, saving] : savings) {
        QTest::addRow("%s, new file", szName) << saving << false << false;
        QTest::addRow("%s, replaced", szName) << saving << true << true;
        QTest::addRow("%s, kept", szName) << saving << true << false;
    }
}

void DialogFilesTest::askBeforeReplacing()
{
    QFETCH(Saving, saving);
    QFETCH(bool, exists);
    QFETCH(bool, replace);
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // Adding a photo also marks the list as modified, which New needs in order to ask about
    // saving.
    fixture.AddPhoto(fixture.MakePhoto("a.png", 20, 20, Qt::red));
    const std::string strTarget = fixture.Dir() + (saving == Saving::Generate ? "out.gba" : "out.pl");
    const QByteArray old("the old file");
    if (exists)
        WriteAll(strTarget, old);
    CScriptedPrompts& prompts = fixture.m_prompts;
    // Drops whatever was asked during the setup, so the counts below cover only the command under
    // test.
    prompts.m_calls.clear();
    prompts.m_files.push_back(strTarget);
    // An answer is queued just where a question is expected; a question about a new file would
    // find none.
    if (exists)
        prompts.m_replaces.push_back(replace);
    switch (saving) {
    case Saving::SaveAs:
        fixture.Trigger(ID_FILE_SAVE_AS);
        break;
    case Saving::SaveBeforeNew:
        // Yes to saving an untitled list leads on to the file dialog, which takes the target
        // queued above.
        prompts.m_answers.push_back(MessageAnswer::Yes);
        fixture.Trigger(ID_FILE_NEW);
        break;
    case Saving::Generate:
        fixture.Click("generate");
        break;
    }

    QCOMPARE(prompts.m_nUnscripted, 0);
    // Only the replace questions are picked out, so the test can demand exactly one, naming the
    // full path, for an existing file and none for a new one.
    QStringList replaceQuestions;
    for (const PromptCall& call : prompts.m_calls) {
        if (call.kind == PromptCall::Replace)
            replaceQuestions << call.strText;
    }
    QCOMPARE(replaceQuestions, exists ? QStringList{QString::fromStdString(strTarget)} : QStringList{});
    // The file is kept only when it existed and the answer was no.
    const bool bWritten = !exists || replace;
    QCOMPARE(ReadAll(strTarget) != old, bWritten);
    // A refused Generate ends silently: there is no result message, not even one saying that
    // nothing was written.
    if (saving == Saving::Generate) {
        QCOMPARE(prompts.Messages(), bWritten ? QStringList{"Generate Over"} : QStringList{});
        return;
    }
    // A list not written stays as it was: untitled, modified, the command not done.
    QCOMPARE(bool(dlg.GetPhotoList()->IsModified()), !bWritten);
    // New may empty the list only after the save went through. In the row "save before New, kept"
    // the photo must still be there, or the user would lose it by declining to replace a file.
    QCOMPARE(fixture.RowCount(), saving == Saving::SaveBeforeNew && bWritten ? 0 : 1);
    // A file enters the recent list by being written, not by being chosen.
    QCOMPARE(dlg.GetRecentCount(), bWritten ? 1 : 0);
}

void DialogFilesTest::generateTellsWhatItWrote()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // The broken photo stands between two good ones, so the run must go on past it: two are
    // written and one is counted as left out.
    fixture.AddPhotos({fixture.MakePhoto("a.png", 20, 20, Qt::red),
                       fixture.MakeBrokenPhoto("bad.png"),
                       fixture.MakePhoto("b.png", 20, 20, Qt::red)});
    const std::string strRom = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    fixture.Click("generate");

    const PromptCall& result = fixture.m_prompts.m_calls.back();
    QCOMPARE(result.strText, QStringLiteral("Generate Over"));
    QCOMPARE(result.messageKind, MessageKind::Information);
    // The details are one text with a fact on each line; the first three lines are fixed in
    // wording and order.
    const QStringList details = result.strDetails.split(QLatin1Char('\n'));
    QCOMPARE(details.mid(0, 3),
             QStringList({QStringLiteral("File written: %1").arg(QString::fromStdString(strRom)),
                          "Photos in the image: 2", "Photos without picture, left out: 1"}));
    // No boot logo chosen: the image is for emulators, and the way to a console is told.
    QVERIFY(result.strDetails.contains(QStringLiteral("runs in emulators")));
    QVERIFY(result.strDetails.contains(QStringLiteral("File > Console Boot Logo...")));
    QCOMPARE(dlg.GetPhotoList()->IsModified(), 1); // Generate changes nothing of the list
}

void DialogFilesTest::generateProposesListName()
{
    CDialogFixture fixture;
    // The list lies in a folder of its own, so the proposal has to take over the path and not just
    // the name.
    const std::string strList =
        fixture.MakeList("lists/trip.pl", {fixture.MakePhoto("lists/a.png", 20, 20, Qt::red)});
    fixture.Start();
    fixture.Click("generate"); // cancelled: an untitled list proposes nothing
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, std::string());
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    fixture.Click("generate");
    QCOMPARE(fixture.m_prompts.m_calls.back().fileDialog, FileDialogId::GenerateRom);
    // The list's path with its ending exchanged: lists/trip.pl gives lists/trip.gba.
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, fixture.Dir() + "lists/trip.gba");
}

void DialogFilesTest::generateWaitsForLoads()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    std::vector<std::string> photos;
    for (int i = 0; i < 5; ++i)
        photos.push_back(fixture.MakePhoto(QStringLiteral("p%1.png").arg(i), 200, 100, Qt::red));
    // Starts the loading without waiting for it, so Generate is pressed while photos are still
    // pending.
    fixture.StartAdding(photos);
    const std::string strRom = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    fixture.Press("generate");

    // Nothing is written while a photo is still loading.
    QVERIFY(dlg.IsBusy());
    QVERIFY(!QFile::exists(QString::fromStdString(strRom)));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
    QVERIFY(dlg.GetProgressLine()->isVisible());
    QVERIFY(dlg.GetProgressLine()->GetCancelButton()->isVisible());
    // The one queued file name was used up by the first press, so another file dialog would be
    // counted as unscripted.
    fixture.Press("generate"); // a second Generate while one waits asks nothing
    QCOMPARE(fixture.m_prompts.m_nUnscripted, 0);

    // Nothing more is pressed: once the photos have arrived the waiting Generate goes on by
    // itself, with the file name given at the start.
    fixture.WaitIdle();
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Generate Over"}));
    QVERIFY(fixture.m_prompts.m_calls.back().strDetails.contains(QStringLiteral("Photos in the image: 5")));
    const QByteArray rom = ReadAll(strRom);
    QCOMPARE(rom.count("PHOTOS"), 1);
    // The same photos go straight through CPhotoList, without the dialog. Equal sizes show that
    // the image was not written with only part of the list.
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
    // The recorder must not outlive the label it reads from. In the test it is declared after the
    // fixture and so is destroyed first.
    explicit CPaintedTexts(QLabel* pLabel) : m_pLabel(pLabel) { pLabel->installEventFilter(this); }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // A paint event reaches the filter before the label draws, so text() is what is about to
        // be shown. Repaints of the same text are recorded once, and the empty check comes first
        // because constLast() needs an element.
        if (pWatched == m_pLabel && pEvent->type() == QEvent::Paint &&
            (m_texts.isEmpty() || m_texts.constLast() != m_pLabel->text()))
            m_texts << m_pLabel->text();
        // False passes the event on; true would keep the label from being painted.
        return false;
    }
    // In the order of painting. A text that was set but replaced before a paint is not in here,
    // which is why painting is watched and not the setting of the text.
    QStringList m_texts;

private:
    QLabel* m_pLabel;
};

void DialogFilesTest::longGenerateShowsProgress()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    std::vector<std::string> photos;
    for (int i = 0; i < 25; ++i)
        photos.push_back(fixture.MakePhoto(QStringLiteral("p%1.png").arg(i), 240, 160, QColor(i, 9, 9)));
    fixture.AddPhotos(photos);
    // Installed after the photos are loaded, so texts shown during loading are not recorded.
    // findChild gives null if the object name changes, and the constructor uses the pointer at
    // once, so the name must match the one in the progress line.
    CPaintedTexts painted(dlg.GetProgressLine()->findChild<QLabel*>(QStringLiteral("progressText")));
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "album.gba");
    fixture.Click("generate");

    // Shown while the image was written, before the result, and gone after.
    QVERIFY(painted.m_texts.size() >= 2);
    // The first and the last text must have been painted; those in between may be skipped.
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
    // Cancel is pressed while both the loading and the Generate behind it are still open; one
    // click has to end both.
    QTest::mouseClick(dlg.GetProgressLine()->GetCancelButton(), Qt::LeftButton);
    fixture.WaitIdle();
    QVERIFY(!dlg.IsBusy());
    // The photo that was still loading is given up too, so the list is empty again.
    QCOMPARE(fixture.RowCount(), 0);
    QVERIFY(!QFile::exists(QString::fromStdString(strRom)));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
}

void DialogFilesTest::waitingGenerateAfterOpenQuestion()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.StartAdding({fixture.MakePhoto("a.png", 20, 20, Qt::red),
                         fixture.MakePhoto("b.png", 20, 20, Qt::red)});
    const std::string strRom = fixture.Dir() + "album.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    fixture.Press("generate");

    // Another command's question is up when the last photo arrives.
    QDialog question(&dlg);
    // Starts as true so that the test fails if the check in the timer never gets as far as setting
    // it.
    bool bWrittenDuringQuestion = true;
    // exec() below blocks this function, so the check has to run from inside its event loop; a
    // timer of zero fires once that loop is running.
    QTimer::singleShot(0, &question, [&] {
        // Walks the linked list of photos; one Pending item is enough to say no.
        const auto allLoaded = [&dlg] {
            for (const CPhotoItem* p = dlg.GetPhotoList()->GetFirst(); p != nullptr; p = p->GetNext())
                if (p->GetStatus() == PictureStatus::Pending)
                    return false;
            return true;
        };
        QVERIFY(QTest::qWaitFor(allLoaded, 20000));
        // Gives a Generate that wrongly starts behind the question time to write its file or show
        // its message, so that the check does not pass merely by being early.
        QTest::qWait(200);
        bWrittenDuringQuestion = QFile::exists(QString::fromStdString(strRom)) ||
                                 !fixture.m_prompts.Messages().isEmpty();
        question.accept();
    });
    question.exec();
    QVERIFY(!bWrittenDuringQuestion);
    // With the question closed, the waiting Generate must resume without another press.
    fixture.WaitIdle();
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Generate Over"}));
    QVERIFY(QFile::exists(QString::fromStdString(strRom)));
}

// Each kind breaks one thing in a ROM that is otherwise good, and the reason is the exact text
// shown to the user.
void DialogFilesTest::bootLogo_data()
{
    QTest::addColumn<int>("kind"); // 0 a good ROM, else how it is broken
    QTest::addColumn<QString>("reason");
    QTest::newRow("a ROM") << 0 << QString();
    QTest::newRow("no such file") << 1 << "It cannot be read.";
    QTest::newRow("too small") << 2 << "It is too small to be a Game Boy Advance ROM (less than 192 bytes).";
    QTest::newRow("no fixed byte") << 3 << "It is not a Game Boy Advance ROM (its header lacks the value 0x96 at 0xB2).";
    QTest::newRow("bad complement") << 4 << "Its header's complement check is wrong: the ROM is damaged.";
}

void DialogFilesTest::bootLogo()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    CDialogFixture fixture;
    // A good ROM is chosen first, so that each refusal has an earlier choice to fall back on.
    const std::string strGood = fixture.Dir() + "mine.gba";
    WriteAll(strGood, MakeRom(4096, nullptr));
    const std::string strOther = fixture.Dir() + "other.gba";
    QByteArray rom = MakeRom(4096, nullptr);
    // One byte below the limit of 192. The header up to 0xBD is still whole, so only the size is
    // wrong.
    if (kind == 2)
        rom.truncate(191);
    // Changing this byte also makes the complement wrong by one, yet the reason expected is the
    // missing fixed byte, so that check has to come before the complement.
    if (kind == 3)
        rom[0xB2] = char(0x95);
    if (kind == 4)
        rom[0xBD] = char(rom[0xBD] + 1);
    // For kind 1 the file is never made, and its path leads nowhere.
    if (kind != 1)
        WriteAll(strOther, rom);
    CAlbumDlg& dlg = fixture.Start();
    QCOMPARE(fixture.Command(ID_FILE_BOOT_LOGO)->text(), QStringLiteral("Console Boot &Logo..."));
    fixture.m_prompts.m_files.push_back(strGood);
    fixture.Trigger(ID_FILE_BOOT_LOGO);
    QCOMPARE(dlg.GetBootLogoRom(), strGood);
    QCOMPARE(fixture.m_prompts.m_calls.back().fileDialog, FileDialogId::BootLogoRom);

    // A refusal adds an error message after the file dialog. The dialog is then the last call but
    // one, while for a good ROM it is the last, hence the 2 or 1 below.
    fixture.m_prompts.m_files.push_back(strOther);
    fixture.Trigger(ID_FILE_BOOT_LOGO);
    // The dialog opens at the ROM chosen before.
    QCOMPARE(fixture.m_prompts.m_calls.at(fixture.m_prompts.m_calls.size() - (kind ? 2 : 1)).strStart, strGood);
    if (kind == 0) {
        QCOMPARE(dlg.GetBootLogoRom(), strOther);
        QCOMPARE(fixture.m_prompts.Messages(), QStringList());
        return;
    }
    // A refused file leaves the earlier choice in force instead of clearing it.
    QCOMPARE(dlg.GetBootLogoRom(), strGood);
    const PromptCall& refusal = fixture.m_prompts.m_calls.back();
    QCOMPARE(refusal.messageKind, MessageKind::Error);
    QCOMPARE(refusal.strText,
             QStringLiteral("This file was not taken as boot logo, the previous choice stays:\n%1\n\n%2")
                 .arg(QString::fromStdString(strOther), reason));
}

void DialogFilesTest::bootLogoCopiedAndKept()
{
    CDialogFixture fixture;
    QByteArray logo;
    const std::string strOwned = fixture.Dir() + "owned.gba";
    WriteAll(strOwned, MakeRom(1024, &logo));
    fixture.Start();
    fixture.m_prompts.m_files.push_back(strOwned);
    fixture.Trigger(ID_FILE_BOOT_LOGO);
    fixture.Click("quit");
    // Ends the first run. The path must be in the settings file by now, as the next Start has
    // nothing else to take it from.
    fixture.Stop();
    QCOMPARE(QSettings(fixture.SettingsFile(), QSettings::IniFormat).value("Window/BootLogoRom").toString(),
             QString::fromStdString(strOwned));

    // The next run copies it into every image.
    CAlbumDlg& dlg = fixture.Start();
    QCOMPARE(dlg.GetBootLogoRom(), strOwned);
    fixture.AddPhoto(fixture.MakePhoto("a.png", 20, 20, Qt::red));
    // Two images in one run show that the logo is used again and not spent on the first.
    for (const char* szName : {"one.gba", "two.gba"}) {
        const std::string strRom = fixture.Dir() + szName;
        fixture.m_prompts.m_files.push_back(strRom);
        fixture.Click("generate");
        const QByteArray image = ReadAll(strRom);
        QCOMPARE(image.mid(KD_LOGO_OFFSET, KD_LOGO_BYTES), logo);
        int nSum = 0;
        // The sum is taken afresh over the written image, since its header differs from that of
        // the chosen ROM and needs a complement of its own.
        for (int i = 0xA0; i <= 0xBC; ++i)
            nSum += std::uint8_t(image[i]);
        QCOMPARE(std::uint8_t(image[0xBD]), std::uint8_t((-nSum - 0x19) & 0xFF));
        // The counterpart to generateTellsWhatItWrote: with a boot logo chosen, the hint about
        // emulators must be gone.
        QVERIFY(!fixture.m_prompts.m_calls.back().strDetails.contains(QStringLiteral("emulators")));
    }
}

void DialogFilesTest::folderAndSizeKept()
{
    CDialogFixture fixture;
    const std::string strPhoto = fixture.MakePhoto("holiday/a.png", 20, 20, Qt::red);
    CAlbumDlg& first = fixture.Start();
    const QSize firstSize = first.size();
    fixture.Click("add"); // cancelled: no folder yet
    QCOMPARE(fixture.m_prompts.m_calls.back().strStart, std::string());
    fixture.AddPhoto(strPhoto);
    // Taken before the resize, so the layout is checked by how far things move and not by fixed
    // positions.
    const QRect list = first.GetListView()->geometry();
    const QRect quit = fixture.Button("quit")->geometry();
    first.resize(firstSize + QSize(300, 200));
    // A window system may carry out a resize later, so this polls until the new size is there; the
    // geometry checks below would otherwise see the old layout.
    QTRY_COMPARE(first.size(), firstSize + QSize(300, 200));
    // The list takes half the new width and all the new height; Quit stays in the corner.
    QCOMPARE(first.GetListView()->geometry(), QRect(list.topLeft(), list.size() + QSize(150, 200)));
    QCOMPARE(fixture.Button("quit")->geometry(), quit.translated(300, 200));
    // The added photo left the list modified, so Quit asks about saving; No lets the run end
    // without a list file.
    fixture.m_prompts.m_answers.push_back(MessageAnswer::No);
    fixture.Click("quit");
    fixture.Stop();

    CAlbumDlg& second = fixture.Start();
    QCOMPARE(second.size(), firstSize + QSize(300, 200));
    fixture.Click("add");
    // The folder of the photo added in the first run, without a trailing separator. Opening a list
    // below starts in the same folder, so one memory serves both dialogs.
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
    // These must have no key at all; a platform binding for Save As, for example, is deliberately
    // not expected.
    for (int nCommand : {ID_FILE_SAVE_AS, ID_FILE_BOOT_LOGO, ID_FILE_QUIT})
        QVERIFY(fixture.Command(nCommand)->shortcuts().isEmpty());
    // One action per command, whether reached from the menu or by its number.
    fixture.m_prompts.m_files.push_back(std::nullopt);
    // The key goes to the Quit button, not to the menu, so the shortcut must work wherever the
    // focus is in the window. The empty entry queued above cancels the dialog it opens.
    QTest::keyClick(fixture.Button("quit"), Qt::Key_O, Qt::ControlModifier);
    // Exactly one: two actions sharing the key would be ambiguous to Qt and trigger neither, and a
    // command run twice would ask twice.
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(1));
    QCOMPARE(fixture.m_prompts.m_calls[0].fileDialog, FileDialogId::OpenList);
}

// Unlike the shell's tests these need widgets, so the main function makes a QApplication.
QTEST_MAIN(DialogFilesTest)
#include "DialogFilesTest.moc"
