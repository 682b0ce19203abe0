// SPDX-License-Identifier: MIT
// Every edit of the photo list is undone and redone exactly, from any place in
// the window, and the modified flag follows the saved state; the Delete that
// empties the list still leaves it untitled and unmodified, and its undo
// brings the title back. Photos already in the list are asked about once per
// Add or drop. The capacity gauge tells how full the cartridge is, and
// Generate past its end offers the first photos that fit.

#include "DialogFixture.h"
#include "ProgramTitle.h"
#include "app/LanguageTexts.h"
#include "model/CartridgeUse.h"
#include "model/PhotoList.h"
#include "ui/CapacityGauge.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QUndoStack>

namespace {

// Drives the album dialog through CDialogFixture as a user would, and checks the list, the undo
// stack, the title, the gauge and the files on disk after each action. Most edit tests start from
// OpenFour, which opens a saved list of four photos so that the modified flag starts clear; Do
// then performs one Edit and waits until the dialog is idle. Answers to prompts are queued in the
// fixture before the command that asks for them. The viewer file is shared by the tests, so those
// that resize it rely on cleanup to restore it.
enum class Edit {
    Add,
    Drop,
    DeleteOne,
    DeleteSeveral,
    Up,
    Down,
    Drag,
    Colour,
    Fill,
    TurnRight,
    Caption,
    SortByName,
    SortByDate,
    Relink,
    DateTaken,
    OriginalGbaScreen,
};

// Everything an edit may change, row by row, and the list's own settings.
QStringList State(CDialogFixture& fixture)
{
    // One string per photo, with caption, colour as six hex digits, frame mode, turns, crop and
    // path, so two states can be compared whole and a failure shows the row that differs.
    QStringList rows;
    const CPhotoListModel* pModel = fixture.Dlg().GetListModel();
    for (const CPhotoItem* pPhoto : pModel->GetPhotos()) {
        const PhotoFrame& frame = pPhoto->GetFrame();
        rows << QStringLiteral("%1|%2|%3 %4 %5 %6|%7")
                    .arg(QString::fromStdString(pPhoto->GetCaption()))
                    .arg(pPhoto->GetColor(), 6, 16, QLatin1Char('0'))
                    .arg(int(frame.mode))
                    .arg(frame.nQuarterTurns)
                    .arg(frame.nCropX)
                    .arg(frame.nCropY)
                    .arg(QString::fromStdString(pPhoto->GetFullPath()));
    }
    // The list's flags belong to no photo. Without this line, an edit that changes only them would
    // look like no change.
    rows << QStringLiteral("flags %1").arg(fixture.Dlg().GetPhotoList()->GetFlags());
    return rows;
}

// A noisy picture, which compresses to about its raw size.
QImage Noise(int w, int h, quint32 nSeed)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The seed fixes the whole picture, so the record sizes are the same on every run, while
    // different seeds give photos that differ.
    QRandomGenerator random(nSeed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    // RGB32 ignores alpha, but Qt expects the top byte to be 0xff, which the mask above sets.
    return image;
}

void SetDay(const std::string& strPath, int nDay)
{
    // The path is turned into a file name by way of its bytes, since the tests keep paths in
    // std::string and QFile wants a QString.
    QFile file(QFile::decodeName(QByteArray::fromStdString(strPath)));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // setFileTime works only on an open file, hence the open above. A failed check here ends only
    // this helper, not the test that called it.
    QVERIFY(file.setFileTime(QDateTime(QDate(2023, 5, nDay), QTime(12, 0), Qt::UTC),
                             QFileDevice::FileModificationTime));
}

} // namespace

// Makes Edit usable as a QTest column and in QFETCH. The macro specialises a Qt template, so it
// must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class DialogEditsTest : public QObject {
    Q_OBJECT

private slots:
    // The expected messages, menu texts and gauge texts are in English, so the language is set
    // before the first test and does not depend on the machine.
    void initTestCase() { InitProgramGlobalsInEnglish(); }
    // Runs after each test and each data row, also after a failure. It puts back the 192-byte
    // viewer that the size sums below count on, after the tests that write a larger one.
    void cleanup() { WriteViewer(192); }

    void undoAndRedoEveryEdit_data();
    void undoAndRedoEveryEdit();
    void deleteThatEmptiesTheList();
    void photosAlreadyInTheList_data();
    void photosAlreadyInTheList();
    void gaugeText_data();
    void gaugeText();
    void gaugeFollowsTheList();
    void generatePastTheEnd_data();
    void generatePastTheEnd();
    void rowMenuHoldsTheRowCommands();
    void cropWindowMovesInThePreview();
    void findMissingPhotosSaysHowMany();
    void damagedSettingsBlockIsToldOnce();

private:
    // Photos b, d, a, c (in that order) of a list opened from its file, so
    // that nothing is modified; c lies in moved/ when bMoveC, where the list
    // does not look for it.
    void OpenFour(CDialogFixture& fixture, bool bMoveC);
    // Performs one edit by clicks, keys, commands or the view's signals, and returns when the
    // dialog is idle. It expects the four rows of OpenFour, as its row numbers are fixed.
    void Do(CDialogFixture& fixture, Edit edit);
};

// The order of steps matters: the photos are made, then the list that names them, and only then is
// c moved, so that the list still holds its old path when it is opened.
void DialogEditsTest::OpenFour(CDialogFixture& fixture, bool bMoveC)
{
    std::vector<std::string> photos;
    // This order is sorted neither by name nor by date, in either direction, so both sort commands
    // have to change it.
    const char* const szNames[] = {"b", "d", "a", "c"};
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // The day is 4 less the letter's distance from a: b gets 3, d gets 1, a gets 4 and c gets 2.
    // Oldest first, that is d, c, b, a.
    for (int i = 0; i < 4; ++i) {
        photos.push_back(
            fixture.MakePhoto(QStringLiteral("%1.png").arg(szNames[i]), 300, 400, colours[i]));
        // Taken on days that sort them d, c, b, a.
        SetDay(photos.back(), 4 - (szNames[i][0] - 'a'));
    }
    const std::string strList = fixture.MakeList("four.pl", photos);
    if (bMoveC) {
        QDir dir(QString::fromStdString(fixture.Dir()));
        // QDir::rename creates no folders, so the target has to exist first. The two levels make
        // the search for missing photos go below the chosen folder.
        QVERIFY(dir.mkpath(QStringLiteral("moved/deeper")));
        QVERIFY(dir.rename(QStringLiteral("c.png"), QStringLiteral("moved/deeper/c.png")));
    }
    fixture.Start();
    // The path is queued before the command, because the file prompt takes its answer from this
    // queue while the command runs.
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    QCOMPARE(fixture.RowCount(), 4);
    // The undo test depends on this: only from an unmodified start can it tell whether undo
    // returns to the saved state.
    QVERIFY(!fixture.Dlg().GetPhotoList()->IsModified());
}

// Every case leaves exactly one step on the undo stack, which undoAndRedoEveryEdit counts, also
// where several photos are changed at once.
void DialogEditsTest::Do(CDialogFixture& fixture, Edit edit)
{
    CAlbumDlg& dlg = fixture.Dlg();
    switch (edit) {
    case Edit::Add:
        fixture.AddPhoto(fixture.MakePhoto(QStringLiteral("e.png"), 20, 20, Qt::white));
        break;
    case Edit::Drop:
        // The 1 is the row the photo goes in front of, so e lands between b and d.
        emit dlg.GetListView()->filesDropped(
            {QUrl::fromLocalFile(QString::fromStdString(
                fixture.MakePhoto(QStringLiteral("e.png"), 20, 20, Qt::white)))},
            1);
        fixture.WaitIdle();
        break;
    case Edit::DeleteOne:
        fixture.ClickRow(1);
        fixture.Click("delete");
        break;
    case Edit::DeleteSeveral:
        fixture.ClickRow(0);
        // Rows 0 and 2 are b and a, with d between them kept: the selection need not be one block.
        fixture.ClickRow(2, Qt::ControlModifier);
        fixture.Click("delete");
        break;
    case Edit::Up:
        fixture.ClickRow(2);
        fixture.Click("up");
        break;
    case Edit::Down:
        fixture.ClickRow(0);
        fixture.Click("down");
        break;
    case Edit::Drag:
        // The view's signal stands in for a mouse drag. Rows 0 and 1 go to -1, the end of the
        // list: b, d, a, c becomes a, c, b, d.
        emit dlg.GetListView()->rowsMoveRequested({0, 1}, -1);
        break;
    case Edit::Colour:
        fixture.ClickRow(0);
        fixture.ClickRow(3, Qt::ControlModifier);
        // The colour prompt comes up once for both selected photos, so one answer is queued.
        fixture.m_prompts.m_colors.push_back(RGB(1, 2, 3));
        fixture.Click("backgroundColor");
        break;
    case Edit::Fill:
        fixture.ClickRow(1);
        fixture.Trigger(ID_PHOTO_FILL);
        break;
    case Edit::TurnRight:
        fixture.ClickRow(0);
        fixture.ClickRow(1, Qt::ControlModifier);
        fixture.Trigger(ID_PHOTO_TURN_RIGHT);
        break;
    case Edit::Caption: {
        fixture.ClickRow(1);
        // F2 goes to the list, which opens an editor inside itself; it is found by its object
        // name.
        QTest::keyClick(dlg.GetListView(), Qt::Key_F2);
        auto* pEditor = dlg.GetListView()->findChild<QLineEdit*>(QStringLiteral("captionEditor"));
        QVERIFY(pEditor != nullptr);
        pEditor->selectAll();
        // The field holds what the record will: accents folded, 24 bytes at most.
        for (const QChar c : QString::fromUtf8("Été à Nice, la promenade des Anglais")) {
            // The characters are sent as text in a key event without a key code, because
            // QTest::keyClick takes only plain Latin characters and not É or à.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(pEditor, &press);
        }
        // The kept text is exactly 24 characters long, so the cut comes right after "promenade"
        // and " des Anglais" is refused while typing.
        QCOMPARE(pEditor->text(), QStringLiteral("Ete a Nice, la promenade"));
        // Return commits the caption; until then the photo is unchanged.
        QTest::keyClick(pEditor, Qt::Key_Return);
        break;
    }
    case Edit::SortByName:
        fixture.Trigger(ID_EDIT_SORT_BY_NAME);
        break;
    case Edit::SortByDate:
        fixture.Trigger(ID_EDIT_SORT_BY_DATE);
        break;
    case Edit::Relink:
        // Folders are answered from the same queue as files. c lies one level below this folder,
        // in moved/deeper.
        fixture.m_prompts.m_files.push_back(fixture.Dir() + "moved");
        fixture.Trigger(ID_FILE_FIND_MISSING);
        break;
    case Edit::DateTaken:
        fixture.Trigger(ID_LIST_DATE_TAKEN);
        break;
    case Edit::OriginalGbaScreen:
        fixture.Trigger(ID_LIST_ORIGINAL_GBA_SCREEN);
        break;
    }
    // Pictures may still be loading when a command returns, so states and thumbnails are compared
    // only once everything has settled.
    fixture.WaitIdle();
}

void DialogEditsTest::undoAndRedoEveryEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("names"); // the rows after the edit

    // For edits that leave names and order alone. Their effect shows in State instead: Relink, for
    // one, changes only a path.
    const QStringList same = {"b", "d", "a", "c"};
    QTest::newRow("add") << Edit::Add << QStringList{"b", "d", "a", "c", "e"};
    QTest::newRow("drop") << Edit::Drop << QStringList{"b", "e", "d", "a", "c"};
    QTest::newRow("delete one") << Edit::DeleteOne << QStringList{"b", "a", "c"};
    QTest::newRow("delete several") << Edit::DeleteSeveral << QStringList{"d", "c"};
    QTest::newRow("up") << Edit::Up << QStringList{"b", "a", "d", "c"};
    QTest::newRow("down") << Edit::Down << QStringList{"d", "b", "a", "c"};
    QTest::newRow("drag") << Edit::Drag << QStringList{"a", "c", "b", "d"};
    QTest::newRow("colour") << Edit::Colour << same;
    QTest::newRow("fill") << Edit::Fill << same;
    QTest::newRow("turn right") << Edit::TurnRight << same;
    // The name shown in a row is the caption, so this edit changes row 1 from d to the new text.
    QTest::newRow("caption") << Edit::Caption
                             << QStringList{"b", "Ete a Nice, la promenade", "a", "c"};
    QTest::newRow("sort by name") << Edit::SortByName << QStringList{"a", "b", "c", "d"};
    QTest::newRow("sort by date") << Edit::SortByDate << QStringList{"d", "c", "b", "a"};
    QTest::newRow("relink") << Edit::Relink << same;
    QTest::newRow("date taken") << Edit::DateTaken << same;
    QTest::newRow("original gba screen") << Edit::OriginalGbaScreen << same;
}

// Takes the state before and after the edit, then requires undo to give the first again and redo
// the second, string for string.
void DialogEditsTest::undoAndRedoEveryEdit()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, names);
    CDialogFixture fixture;
    // Only Relink needs a missing photo; the others start with all four files in place.
    OpenFour(fixture, edit == Edit::Relink);
    CAlbumDlg& dlg = fixture.Dlg();
    const QStringList before = State(fixture);
    const QString strTitle = dlg.windowTitle();

    // Each row's thumbnail shows the screen around the photo in its colour.
    const auto corner = [&fixture] {
        // Reads row 0, whichever photo is there. A 300 x 400 photo at Fit leaves the sides of the
        // screen free, so pixel 0, 0 shows the background and not the picture.
        return QColor(fixture.Row(0).pixmap().toImage().pixel(0, 0));
    };
    // The background a photo has before anyone chooses a colour, a dark grey.
    QCOMPARE(corner(), QColor(64, 64, 64));
    Do(fixture, edit);
    QCOMPARE(fixture.RowNames(), names);
    if (edit == Edit::Colour)
        QCOMPARE(corner(), QColor(1, 2, 3));
    const QStringList after = State(fixture);
    // Guards the test itself: an edit that did nothing would pass the undo comparison below.
    QVERIFY(after != before);
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
    // One command is one step, even when it changed two photos or reordered the whole list.
    QCOMPARE(dlg.GetUndoStack()->count(), 1);

    // From a button that has the focus, not the list: the keys are the window's.
    fixture.Button("quit")->setFocus();
    QTest::keyClick(fixture.Button("quit"), Qt::Key_Z, Qt::ControlModifier);
    fixture.WaitIdle();
    QCOMPARE(State(fixture), before);
    QCOMPARE(fixture.RowNames(), QStringList({"b", "d", "a", "c"}));
    QCOMPARE(corner(), QColor(64, 64, 64));
    // Back at the state the file holds: nothing to save.
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
    // Opening the list is not a step, so after one undo there is nothing left to take back.
    QVERIFY(!fixture.Command(ID_EDIT_UNDO)->isEnabled());
    QCOMPARE(dlg.windowTitle(), strTitle);

    // Redo is sent to whatever holds the focus after the undo, which again must not matter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    fixture.WaitIdle();
    QCOMPARE(State(fixture), after);
    QCOMPARE(fixture.RowNames(), names);
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QVERIFY(!fixture.Command(ID_EDIT_REDO)->isEnabled());
    // The pictures are the photos' own again, loaded and framed as they say.
    for (const CPhotoItem* pPhoto : dlg.GetListModel()->GetPhotos())
        QVERIFY(pPhoto->GetStatus() != PictureStatus::Pending);
    // Stays 0 only if no prompt came up for which the test had queued no answer.
    QCOMPARE(fixture.m_prompts.m_nUnscripted, 0);
}

void DialogEditsTest::deleteThatEmptiesTheList()
{
    CDialogFixture fixture;
    OpenFour(fixture, false);
    CAlbumDlg& dlg = fixture.Dlg();
    const QString strTitled = dlg.windowTitle();
    // The title ends with the list's file name without its extension, from four.pl.
    QVERIFY(strTitled.endsWith(QStringLiteral(" (four)")));
    fixture.ClickRow(0);
    fixture.Trigger(ID_EDIT_SELECT_ALL);
    fixture.Click("delete");
    // As a Delete of the only photo always did: untitled, not modified.
    QCOMPARE(fixture.RowCount(), 0);
    QCOMPARE(dlg.GetPhotoList()->GetTitle(), std::string());
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QVERIFY(!fixture.Command(ID_FILE_SAVE_AS)->isEnabled());
    QCOMPARE(dlg.windowTitle(), ProgramTitle());

    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(fixture.RowNames(), QStringList({"b", "d", "a", "c"}));
    QCOMPARE(dlg.windowTitle(), strTitled);
    // Here undo ends modified, unlike in undoAndRedoEveryEdit, although the rows match the file.
    // Emptying the list made the empty list the unmodified state, and undo moves away from it; the
    // redo below returns to it.
    QVERIFY(dlg.GetPhotoList()->IsModified());
    // The path must return with the title, so that a later Save goes to the file the list came
    // from.
    QCOMPARE(QString::fromStdString(dlg.GetPhotoList()->GetFilePath()),
             QString::fromStdString(fixture.Dir() + "four.pl"));
    // Undo selects the rows it brought back.
    QCOMPARE(fixture.SelectedRows(), QList<int>({0, 1, 2, 3}));

    fixture.Trigger(ID_EDIT_REDO);
    QCOMPARE(fixture.RowCount(), 0);
    QCOMPARE(dlg.windowTitle(), ProgramTitle());
    QVERIFY(!dlg.GetPhotoList()->IsModified());
}

void DialogEditsTest::photosAlreadyInTheList_data()
{
    QTest::addColumn<bool>("drop");
    // The answer is kept as an int so that -1 can stand for "no question", which MessageAnswer has
    // no value for.
    QTest::addColumn<int>("answer"); // MessageAnswer; -1: no question expected
    QTest::addColumn<bool>("twice"); // two of those added are in the list already
    QTest::addColumn<QStringList>("names");

    QTest::newRow("Add, leave them out")
        << false << int(MessageAnswer::Yes) << true << QStringList{"b", "d", "a", "c", "e"};
    // Added again, the photos go to the end in the order they were given: a, e, c.
    QTest::newRow("Add, add them again") << false << int(MessageAnswer::No) << true
                                         << QStringList{"b", "d", "a", "c", "a", "e", "c"};
    // Cancel drops the whole operation, the new photo e included.
    QTest::newRow("Add, cancel") << false << int(MessageAnswer::Cancel) << true
                                 << QStringList{"b", "d", "a", "c"};
    QTest::newRow("Add, none there")
        << false << -1 << false << QStringList{"b", "d", "a", "c", "e"};
    // The drop is at row 0, so the one photo left over, e, comes first.
    QTest::newRow("drop, leave them out")
        << true << int(MessageAnswer::Yes) << true << QStringList{"e", "b", "d", "a", "c"};
}

void DialogEditsTest::photosAlreadyInTheList()
{
    QFETCH(bool, drop);
    QFETCH(int, answer);
    QFETCH(bool, twice);
    QFETCH(QStringList, names);
    CDialogFixture fixture;
    OpenFour(fixture, false);
    const std::string strNew = fixture.MakePhoto(QStringLiteral("e.png"), 20, 20, Qt::white);
    // The same files, named another way.
    std::vector<std::string> paths = {fixture.Dir() + "moved/../a.png", strNew,
                                      fixture.Dir() + "c.png"};
    // The path moved/../a.png can be opened only if moved exists, because POSIX systems look the
    // folder up before going back. OpenFour makes it only when it moves c.
    QDir().mkpath(QString::fromStdString(fixture.Dir() + "moved"));
    if (!twice)
        paths = {strNew};
    // With -1 nothing is queued, so an unexpected question would show in the unscripted count at
    // the end.
    if (answer >= 0)
        fixture.m_prompts.m_answers.push_back(MessageAnswer(answer));
    if (drop) {
        QList<QUrl> dropped;
        for (const std::string& strPath : paths)
            dropped << QUrl::fromLocalFile(QString::fromStdString(strPath));
        emit fixture.Dlg().GetListView()->filesDropped(dropped, 0);
        fixture.WaitIdle();
    }
    else {
        fixture.AddPhotos(paths);
    }
    QCOMPARE(fixture.RowNames(), names);
    // Asked once for the whole operation, or not at all.
    const QStringList expected =
        answer >= 0 ? QStringList{"2 of these photos are already in the list.\n\nLeave them out?"}
                    : QStringList();
    // The count of 2 is a and c. That a is among them, though spelled with moved/.., shows that
    // files are compared and not path texts.
    QCOMPARE(fixture.m_prompts.Messages(), expected);
    QCOMPARE(fixture.m_prompts.m_nUnscripted, 0);
}

void DialogEditsTest::gaugeText_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("photos");
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("fitting");
    QTest::addColumn<QString>("text");

    // 1048576 bytes, the unit of every size below.
    const qulonglong nMiB = 1 << 20;
    // 208 bytes show as 0.0: even an empty list has a size, but it is far below a tenth.
    QTest::newRow("empty") << 0 << 0 << qulonglong(16 + 192) << int(CartridgeLevel::Fits) << 0
                           << QString::fromUtf8("0 photos · 0.0 of 32 MiB");
    QTest::newRow("one") << 0 << 1 << qulonglong(nMiB / 2) << int(CartridgeLevel::Fits) << 1
                         << QString::fromUtf8("1 photo · 0.5 of 32 MiB");
    // The tenths are cut off, not rounded: 21.45 shows as 21.4, as 38.25 shows as 38.2 further
    // down.
    QTest::newRow("the issue's 312")
        << 0 << 312 << qulonglong(21.45 * nMiB) << int(CartridgeLevel::Fits) << 312
        << QString::fromUtf8("312 photos · 21.4 of 32 MiB");
    // French uses the singular for 0 as well as for 1, a decimal comma, and Mio for MiB.
    QTest::newRow("French, none") << 1 << 0 << qulonglong(16 + 192) << int(CartridgeLevel::Fits)
                                  << 0 << QString::fromUtf8("0 photo · 0,0 sur 32 Mio");
    QTest::newRow("French, one") << 1 << 1 << qulonglong(nMiB / 2) << int(CartridgeLevel::Fits)
                                 << 1 << QString::fromUtf8("1 photo · 0,5 sur 32 Mio");
    // When only one photo fits, the sentence has a form of its own; "the first 1 photos" would be
    // wrong in both languages.
    QTest::newRow("too large, one fits")
        << 0 << 2 << qulonglong(33 * nMiB) << int(CartridgeLevel::TooLarge) << 1
        << QString::fromUtf8("2 photos · 33.0 of 32 MiB — too large: only 1 photo fits");
    QTest::newRow("trop grande, une tient")
        << 1 << 2 << qulonglong(33 * nMiB) << int(CartridgeLevel::TooLarge) << 1
        << QString::fromUtf8("2 photos · 33,0 sur 32 Mio — trop grande : seule 1 photo tient");
    QTest::newRow("French") << 1 << 312 << qulonglong(21.45 * nMiB) << int(CartridgeLevel::Fits)
                            << 312 << QString::fromUtf8("312 photos · 21,4 sur 32 Mio");
    // A byte short of the end still reads below 32.
    QTest::newRow("nearly full") << 0 << 800 << qulonglong(32 * nMiB - 1)
                                 << int(CartridgeLevel::NearlyFull) << 800
                                 << QString::fromUtf8("800 photos · 31.9 of 32 MiB — nearly full: "
                                                      "flash cartridges write into the last 8 KiB");
    QTest::newRow("too large") << 0 << 953 << qulonglong(38.25 * nMiB)
                               << int(CartridgeLevel::TooLarge) << 800
                               << QString::fromUtf8("953 photos · 38.2 of 32 MiB — too large: the "
                                                    "first 800 photos fit");
    QTest::newRow("trop grande") << 1 << 953 << qulonglong(38.25 * nMiB)
                                 << int(CartridgeLevel::TooLarge) << 800
                                 << QString::fromUtf8(
                                        "953 photos · 38,2 sur 32 Mio — trop grande : "
                                        "les 800 premières photos tiennent");
}

void DialogEditsTest::gaugeText()
{
    QFETCH(int, language);
    QFETCH(int, photos);
    QFETCH(qulonglong, bytes);
    QFETCH(int, level);
    QFETCH(int, fitting);
    QFETCH(QString, text);
    // The use is filled in by hand, so texts for hundreds of photos and over 32 MiB need no such
    // photos.
    CartridgeUse use;
    use.nImageBytes = bytes;
    use.level = CartridgeLevel(level);
    use.nFitting = std::size_t(fitting);
    QCOMPARE(CCapacityGauge::Text(language, std::size_t(photos), use), text);
}

// The gauge counts what Generate writes: the same bytes, after every edit.
void DialogEditsTest::gaugeFollowsTheList()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    CCapacityGauge* pGauge = dlg.GetGauge();
    QCOMPARE(pGauge->text(), QString::fromUtf8("0 photos · 0.0 of 32 MiB"));
    // Noise hardly compresses, so every photo takes up real space and deleting one clearly lowers
    // the sum.
    fixture.AddPhotos({fixture.SavePhoto(QStringLiteral("n1.png"), Noise(240, 160, 1)),
                       fixture.SavePhoto(QStringLiteral("n2.png"), Noise(240, 160, 2)),
                       fixture.SavePhoto(QStringLiteral("n3.png"), Noise(200, 100, 3))});
    // A copy, kept for the whole test: it is compared with the generated file and again with the
    // list after Delete and Undo.
    const CartridgeUse use = dlg.GetPhotoList()->GetCartridgeUse();
    QCOMPARE(pGauge->text(), CCapacityGauge::Text(0, 3, use));
    QCOMPARE(pGauge->GetLevel(), CartridgeLevel::Fits);

    const std::string strRom = fixture.Dir() + "all.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    fixture.Click("generate");
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Generate Over"}));
    // The file on disk has to match the gauge's figure to the byte, not just to the tenth of a MiB
    // it shows.
    QCOMPARE(quint64(QFileInfo(QString::fromStdString(strRom)).size()), use.nImageBytes);

    fixture.ClickRow(0);
    fixture.Click("delete");
    QCOMPARE(pGauge->text(), CCapacityGauge::Text(0, 2, dlg.GetPhotoList()->GetCartridgeUse()));
    QVERIFY(dlg.GetPhotoList()->GetCartridgeUse().nImageBytes < use.nImageBytes);
    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(pGauge->text(), CCapacityGauge::Text(0, 3, use));

    // A viewer that leaves less than 8 KiB after the photos: the warning's colour.
    WriteViewer(qint64(kCartridgeBytes - (use.nImageBytes - 192) - 100));
    // The three photos are the same again after this redo and undo, but the edits make the gauge
    // read the new viewer's size. All but the viewer is nImageBytes - 192, so the image now ends
    // 100 bytes before the cartridge does, well inside the last 8 KiB.
    fixture.Trigger(ID_EDIT_REDO);
    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(pGauge->GetLevel(), CartridgeLevel::NearlyFull);
    QVERIFY(pGauge->text().contains(QStringLiteral("nearly full")));
    // The surrounding widget's text colour is the reference, so the check holds under any theme.
    const QColor normal = dlg.GetListView()->parentWidget()->palette().color(QPalette::WindowText);
    QVERIFY(pGauge->palette().color(QPalette::WindowText) != normal);
}

void DialogEditsTest::generatePastTheEnd_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("write the first that fit") << int(MessageAnswer::Yes) << true;
    // No and Cancel have the same outcome here: no file at all.
    QTest::newRow("write nothing") << int(MessageAnswer::No) << false;
    QTest::newRow("cancel") << int(MessageAnswer::Cancel) << false;
}

void DialogEditsTest::generatePastTheEnd()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhotos({fixture.SavePhoto(QStringLiteral("n1.png"), Noise(240, 160, 1)),
                       fixture.SavePhoto(QStringLiteral("n2.png"), Noise(240, 160, 2)),
                       fixture.SavePhoto(QStringLiteral("n3.png"), Noise(240, 160, 3))});
    // A reference to the model's own list. It stays usable because the test neither adds nor
    // removes rows after this.
    const std::vector<CPhotoItem*>& photos = dlg.GetListModel()->GetPhotos();
    const std::uint64_t nFirst = photos[0]->GetRecordBytes();
    // What remains of the image without the viewer and the three records: the part that belongs to
    // no single photo.
    const std::uint64_t nHead = dlg.GetPhotoList()->GetCartridgeUse().nImageBytes - 192 - nFirst -
                                photos[1]->GetRecordBytes() - photos[2]->GetRecordBytes();
    // Room for the first photo and half the second.
    const std::uint64_t nViewer =
        kCartridgeBytes - nHead - nFirst - photos[1]->GetRecordBytes() / 2;
    // With this viewer the first photo ends half a record before the cartridge does, and the
    // second runs over by the other half. If the second record had 40000 bytes, 20000 would fit
    // and 20000 would not.
    WriteViewer(qint64(nViewer));
    fixture.m_prompts.m_colors.push_back(RGB(9, 9, 9));
    fixture.Click("backgroundColor"); // an edit: the gauge looks again
    QCOMPARE(dlg.GetGauge()->GetLevel(), CartridgeLevel::TooLarge);
    QVERIFY(
        dlg.GetGauge()->text().endsWith(QString::fromUtf8("too large: only 1 photo fits")));

    const std::string strRom = fixture.Dir() + "first.gba";
    fixture.m_prompts.m_files.push_back(strRom);
    // The file name and the answer are in separate queues, so the test does not depend on which is
    // asked for first.
    fixture.m_prompts.m_answers.push_back(MessageAnswer(answer));
    fixture.Click("generate");
    const QStringList messages = fixture.m_prompts.Messages();
    QVERIFY(!messages.isEmpty());
    // On failure the text that was really shown is printed.
    QVERIFY2(messages[0].contains(QStringLiteral("only the first of the 3 photos fits")),
             qPrintable(messages[0]));
    // The question is the last prompt when nothing is written. When the file is written, "Generate
    // Over" follows it, so the question is the last but one.
    QCOMPARE(
        fixture.m_prompts.m_calls[fixture.m_prompts.m_calls.size() - (written ? 2 : 1)].messageKind,
        MessageKind::Question);
    QCOMPARE(QFileInfo::exists(QString::fromStdString(strRom)), written);
    if (written) {
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], QStringLiteral("Generate Over"));
        // Viewer, common part and first record make up the whole file: the second photo is left
        // out entirely, with no half of it behind the first.
        QCOMPARE(quint64(QFileInfo(QString::fromStdString(strRom)).size()),
                 nViewer + nHead + nFirst);
    }
    else {
        QCOMPARE(messages.size(), 1);
    }
}

void DialogEditsTest::rowMenuHoldsTheRowCommands()
{
    CDialogFixture fixture;
    OpenFour(fixture, false);
    CAlbumDlg& dlg = fixture.Dlg();
    // The caller owns the menu that CreateRowMenu returns, hence the unique_ptr.
    std::unique_ptr<QMenu> pMenu(dlg.CreateRowMenu());
    QCOMPARE(
        fixture.MenuTexts(pMenu.get()),
        QStringList({"&Fit", "F&ill", "-", "Turn &Left", "Turn &Right", "-", "Edit &Caption (F2)",
                     "Background Color", "-", "Up", "Down", "-", "Delete"}));
    // A right click on a row opens it; below the rows nothing opens.
    CPhotoListView* pView = dlg.GetListView();
    // Sends a context menu event to the list's viewport and returns whether a row menu came up,
    // closing it again. Only a visible menu counts, so one that merely exists is not taken for it.
    const auto rightClick = [pView](const QPoint& pos) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pView->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(pView->viewport(), &event);
        QMenu* pShown = nullptr;
        for (QMenu* pOpen : pView->window()->findChildren<QMenu*>(QStringLiteral("rowMenu")))
            if (pOpen->isVisible())
                pShown = pOpen;
        if (pShown != nullptr)
            pShown->close();
        return pShown != nullptr;
    };
    QVERIFY(rightClick(pView->visualRect(pView->model()->index(1, 0)).center()));
    // Five pixels above the lower edge lies below the fourth row, in the empty part of the list.
    QVERIFY(!rightClick(QPoint(10, pView->viewport()->height() - 5)));

    // Its commands act on the selected rows.
    fixture.ClickRow(1);
    fixture.ClickRow(2, Qt::ControlModifier);
    // The last entry is Delete. The menu was made before these rows were selected, so its commands
    // must look at the selection when they are triggered.
    pMenu->actions().last()->trigger();
    fixture.WaitIdle();
    QCOMPARE(fixture.RowNames(), QStringList({"b", "c"}));
}

// A 300 x 400 photo at Fill covers the screen at 240 x 320: its window moves
// down and up over 160 rows, centred at first.
void DialogEditsTest::cropWindowMovesInThePreview()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    QImage portrait(300, 400, QImage::Format_RGB32);
    // Green rises from 0 in the top row to 255 in the bottom one, so the green of a pixel tells
    // how far down the picture it comes from.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            portrait.setPixel(x, y, qRgb(0, y * 255 / 399, 0));
    fixture.AddPhoto(fixture.SavePhoto(QStringLiteral("tall.png"), portrait));
    CPhotoItem* pPhoto = dlg.GetPhotoList()->GetCurrent();
    CPreviewWnd* pPreview = dlg.GetPreview();
    const QPoint centre = pPreview->GetScreenRect().center();
    // Turns the stored crop position into rows. The spare rows are 320 - 160 = 160, so the centre
    // is row 80.
    const auto cropRows = [pPhoto] { return CropPixels(pPhoto->GetFrame().nCropY, 160); };

    // At Fit nothing moves.
    QTest::mouseClick(pPreview, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::keyClick(pPreview, Qt::Key_Down);
    // The one step is the Add; neither the click nor the key made another.
    QCOMPARE(dlg.GetUndoStack()->count(), 1);

    fixture.Trigger(ID_PHOTO_FILL);
    QCOMPARE(pPhoto->GetFrame().nCropY, PhotoFrame::kCropCentre);
    QCOMPARE(pPhoto->GetPicture()->height, 160);
    const int nGreenAtTop = qGreen(fixture.PreviewImage().pixel(120, 0));

    // The picture follows the mouse: dragged up 40 rows, the window goes 40 down.
    QTest::mousePress(pPreview, Qt::LeftButton, Qt::NoModifier, centre);
    // Mouse distances are in window pixels, so 40 photo rows are 40 times the preview's scale.
    QTest::mouseMove(pPreview, centre - QPoint(0, 40 * pPreview->GetScale()));
    QCOMPARE(pPreview->GetShift(), QPoint(0, -40));
    // During the drag only the preview's shift changes; the release turns it into a new crop, and
    // the shift goes back to zero.
    QTest::mouseRelease(pPreview, Qt::LeftButton, Qt::NoModifier,
                        centre - QPoint(0, 40 * pPreview->GetScale()));
    fixture.WaitIdle();
    // From the centre at 80, 40 rows down.
    QCOMPARE(cropRows(), 120);
    QCOMPARE(pPreview->GetShift(), QPoint());
    // 40 of 320 rows are about 32 steps of green, so asking for more than 20 leaves room for
    // colour rounding.
    QVERIFY(qGreen(fixture.PreviewImage().pixel(120, 0)) > nGreenAtTop + 20);

    // The keys move the window itself; Shift by 8; never past the picture.
    pPreview->setFocus();
    QTest::keyClick(pPreview, Qt::Key_Up);
    QTest::keyClick(pPreview, Qt::Key_Down, Qt::ShiftModifier);
    fixture.WaitIdle();
    // From 120, Up gives 119 and Shift+Down adds 8, which makes 127.
    QCOMPARE(cropRows(), 127);
    QTest::mousePress(pPreview, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(pPreview, centre - QPoint(0, 150 * pPreview->GetScale()));
    // The release comes at the starting point, yet the crop is expected at the far end: the last
    // move decides, not where the button is let go. 127 + 150 would be 277, which is held at 160,
    // or kCropOne.
    QTest::mouseRelease(pPreview, Qt::LeftButton, Qt::NoModifier, centre);
    fixture.WaitIdle();
    QCOMPARE(pPhoto->GetFrame().nCropY, PhotoFrame::kCropOne);
    // At 240 x 320 the photo is just as wide as the screen, so there is nothing to move sideways.
    QCOMPARE(pPhoto->GetFrame().nCropX, PhotoFrame::kCropCentre);

    // Moves one after the other are one step of Undo, back to the centre.
    QCOMPARE(dlg.GetUndoStack()->count(), 3);
    // The three steps are the Add, the Fill and all moves together. This undo therefore takes back
    // both drags and both keys, but leaves Fill in place.
    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(pPhoto->GetFrame().nCropY, PhotoFrame::kCropCentre);
    QCOMPARE(pPhoto->GetFrame().mode, FrameMode::Fill);
}

void DialogEditsTest::findMissingPhotosSaysHowMany()
{
    CDialogFixture fixture;
    OpenFour(fixture, true);
    CAlbumDlg& dlg = fixture.Dlg();
    // b is gone for good; c lies two folders down.
    QVERIFY(QFile::remove(QString::fromStdString(fixture.Dir() + "b.png")));
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "moved");
    fixture.Trigger(ID_FILE_FIND_MISSING);
    QCOMPARE(fixture.m_prompts.m_calls.back().kind, PromptCall::Message);
    // The 1 counts the missing photos that were found, which is c; b is missing as well but has no
    // file anywhere.
    QCOMPARE(fixture.m_prompts.Messages().constLast(),
             QStringLiteral("Photos without a file found in %1: 1")
                 .arg(QDir::toNativeSeparators(QString::fromStdString(fixture.Dir() + "moved"))));
    const CPhotoItem* pC = dlg.GetListModel()->PhotoAt(3);
    QCOMPARE(QString::fromStdString(pC->GetFullPath()),
             QString::fromStdString(fixture.Dir() + "moved/deeper/c.png"));
    QCOMPARE(pC->GetStatus(), PictureStatus::Loaded);
    // Column 2 shows the photo's folder, which must follow the new path.
    QCOMPARE(fixture.Row(3)->text(2), QString::fromStdString(fixture.Dir() + "moved/deeper/"));

    // A folder that holds none of them: nothing changes, and it is said.
    const int nEdits = dlg.GetUndoStack()->count();
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "moved/deeper");
    fixture.Trigger(ID_FILE_FIND_MISSING);
    // A search without a find leaves no step on the undo stack, so Undo never appears to do
    // nothing.
    QCOMPARE(dlg.GetUndoStack()->count(), nEdits);
    QCOMPARE(
        fixture.m_prompts.Messages().constLast(),
        QStringLiteral("Photos without a file found in %1: 0")
            .arg(QDir::toNativeSeparators(QString::fromStdString(fixture.Dir() + "moved/deeper"))));
}

void DialogEditsTest::damagedSettingsBlockIsToldOnce()
{
    CDialogFixture fixture;
    const std::string strList =
        fixture.MakeList("tail.pl", {fixture.MakePhoto("a.png", 20, 20, Qt::red),
                                     fixture.MakePhoto("b.png", 20, 20, Qt::blue)});
    QFile file(QString::fromStdString(strList));
    QVERIFY(file.open(QIODevice::Append));
    // These bytes come after the end of a complete list, where only a settings block may stand.
    file.write("not a settings block");
    file.close();
    fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    // The damage is behind the photo records, so both photos still open.
    QCOMPARE(fixture.RowNames(), QStringList({"a", "b"}));
    QCOMPARE(fixture.m_prompts.Messages().size(), 1);
    // Where the damage begins: after the two records and the terminator.
    const qsizetype nAt = 2 * (4 + qsizetype(fixture.Dir().size()) + 5 + 4) + 4;
    // Each record is 4 bytes, the path and 4 more bytes, and the terminator is 4. The 5 is the
    // length of "a.png". With a folder path of 20 bytes that gives 2 * (4 + 20 + 5 + 4) + 4 = 70,
    // the byte the message has to name.
    QVERIFY2(fixture.m_prompts.Messages()[0].startsWith(
                 QStringLiteral("The end of this list file, from byte %1 on, is damaged, or was "
                                "written by a newer Kalidor: the photos read (2) open")
                     .arg(nAt)),
             qPrintable(fixture.m_prompts.Messages()[0]));
    // It is reported as an error even though the list opened, since part of the file was not read.
    QCOMPARE(fixture.m_prompts.m_calls.back().messageKind, MessageKind::Error);
}

// These tests show widgets, so they need a full QApplication and a display platform, which the
// guiless main does not provide.
QTEST_MAIN(DialogEditsTest)
#include "DialogEditsTest.moc"
