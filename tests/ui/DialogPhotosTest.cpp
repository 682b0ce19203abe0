// SPDX-License-Identifier: MIT
// The dialog with many photos: several files in one Add, drops and dragged
// blocks from the list view, Fit or Fill checked for the current photo, Delete, Up, Down and Background Color on a
// selection of several photos and on one (as a single photo always did), and
// the loads on worker threads: rows at once, pictures as they come, Cancel,
// and one line about the files that could not be read.

#include "DialogFixture.h"
#include "DragEvents.h"

#include "model/PhotoList.h"
#include "model/PhotoListFile.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"
#include "ui/ProgressLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The dialog's drop signals carry URLs, while the fixture hands out plain paths. fromStdString
// reads the path as UTF-8, and fromLocalFile gives the URL its file scheme.
QUrl UrlOf(const std::string& strPath)
{
    return QUrl::fromLocalFile(QString::fromStdString(strPath));
}

// QColor::name gives "#rrggbb" in lower-case hex and leaves alpha out, so expected colours must be
// written that way. The point has to lie inside the image.
QString ColorAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)).name();
}

// Reads column 0 through the model, which is what the user sees. The tests set it against
// ListNames, so a row model and a photo list that have drifted apart show up as a difference.
QStringList RowNames(CDialogFixture& fixture)
{
    QStringList names;
    for (int i = 0; i < fixture.RowCount(); ++i)
        names << fixture.Row(i)->text(0);
    return names;
}

// Follows the photo list's own chain from GetFirst until GetNext gives null, without going through
// the model. An empty list gives no names.
QStringList ListNames(const CPhotoList& list)
{
    QStringList names;
    for (const CPhotoItem* pPhoto = list.GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext())
        names << QString::fromStdString(pPhoto->GetTitle());
    return names;
}

// Photos a to e, loaded, the list not modified, the rows given selected by
// clicks (the last one clicked current).
void StartWithFive(CDialogFixture& fixture, const QList<int>& selected)
{
    // The dialog has to be running before the photos can be added, because AddPhotos works through
    // its Add button. That Add also leaves one call in m_prompts.m_calls, which
    // commandsOnSelection counts on.
    CAlbumDlg& dlg = fixture.Start();
    std::vector<std::string> paths;
    for (const char* szName : {"a", "b", "c", "d", "e"})
        paths.push_back(fixture.MakePhoto(QStringLiteral("%1.png").arg(szName), 40, 30, Qt::red));
    fixture.AddPhotos(paths);
    // The Add has marked the list modified. Clearing the flag here lets a test tell whether its
    // own command changed the list; UpdateMenuState then brings Save into line with a flag that
    // was set directly on the list.
    dlg.GetPhotoList()->SetModified(0);
    dlg.UpdateMenuState();
    // The plain first click replaces the selection that the Add left behind, and the Ctrl clicks
    // extend it. For {3, 1} that gives rows 1 and 3 selected with row 1 current, so the order in
    // the list matters as well as its contents.
    for (qsizetype i = 0; i < selected.size(); ++i)
        fixture.ClickRow(selected[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
}

// Drops the files onto the list view below its rows, as a file manager does,
// and hands the view's request to the dialog; returns before the dialog has
// anything back from its worker.
void DropOnList(CAlbumDlg& dlg, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QWidget* pViewport = dlg.GetListView()->viewport();
    // Two pixels above the bottom edge lies below five short rows. With enough rows to fill the
    // view the same point would fall on a row, so this helper suits short lists only.
    const QPoint pos(pViewport->width() / 2, pViewport->height() - 2);
    SendDrag(pViewport, data, pos, Qt::CopyAction | Qt::MoveAction);
    // Delivers the queued calls addressed to the list view and no others. The view's request
    // reaches the dialog, but results queued for other objects stay waiting, so a caller can check
    // the state before the worker's answer arrives.
    QCoreApplication::sendPostedEvents(dlg.GetListView(), QEvent::MetaCall);
}

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data supplies the table for the
// test of the same name. Each test builds its own CDialogFixture, so photos, settings and scripted
// answers do not pass from one to the next; only the program globals set in initTestCase are
// shared. Most checks made before WaitIdle rely on the event loop not having run since the action.
class DialogPhotosTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void severalFilesInOneAdd();
    void pathsTooLongAreRefused();
    void commandsOnSelection_data();
    void commandsOnSelection();
    void colourOnSelection();
    void drops_data();
    void drops();
    void droppedNonPicturesCounted();
    void droppedFolderReadOffTheWindowsThread();
    void cancelWhileADropIsRead();
    void dropsGoInInTheirOrder();
    void largeDropIsOneStepWhileItGoesIn();
    void dropWhileALargeOneGoesIn();
    void draggedBlock_data();
    void draggedBlock();
    void rowsAppearBeforePictures();
    void cancelRemovesPhotosNotLoaded();
    void openGoesOnLoading();
    void unreadableFilesToldOnce();
    void fitOrFillCheckedForTheCurrentPhoto_data();
    void fitOrFillCheckedForTheCurrentPhoto();
};

// Qt Test calls this once, ahead of the first test. The tests compare whole sentences from the
// progress line, so the locale has to be settled before a dialog is made.
void DialogPhotosTest::initTestCase()
{
    InitProgramGlobalsInEnglish();
}

// One photo goes in alone first, so the second Add has to append to a list that already has a row.
// The three files are in neither name order nor a single folder, which shows that the chosen order
// is kept and that the last file, not the one in pics, decides the folder remembered.
void DialogPhotosTest::severalFilesInOneAdd()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("first.png", 20, 20, Qt::green));
    fixture.AddPhotos({fixture.MakePhoto("z.png", 100, 50, Qt::red),
                       fixture.MakePhoto("pics/m.png", 480, 320, Qt::blue),
                       fixture.MakePhoto("a.png", 240, 160, Qt::yellow)});

    // The dialog's order, not the names' order; the last one current and shown.
    QCOMPARE(RowNames(fixture), QStringList({"first", "z", "m", "a"}));
    QCOMPARE(ListNames(*dlg.GetPhotoList()), RowNames(fixture));
    QCOMPARE(fixture.Row(1)->text(1), QStringLiteral("100x50"));
    // Column 1 gives the size as fitted: 480x320 is halved to 240x160, while 100x50 in the row
    // above is small enough to stay as it is.
    QCOMPARE(fixture.Row(2)->text(1), QStringLiteral("240x160"));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("a"));
    // Only the last of the added photos is selected, not all three: row 3 is "a".
    QCOMPARE(fixture.SelectedRows(), QList<int>({3}));
    QCOMPARE(fixture.FocusName(), QStringLiteral("photoList"));
    QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());
    // The yellow picture is 240x160 and 120, 80 is its middle, so this point shows the current
    // photo and not the surroundings.
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#ffff00"));
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
    // The next Add starts in the folder of the last file chosen.
    QCOMPARE(dlg.GetLastFolder() + "/", fixture.Dir());
}

void DialogPhotosTest::pathsTooLongAreRefused()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // One slash, kMaxPathBytes letters and four bytes of suffix make this path five bytes longer
    // than kMaxPathBytes.
    const std::string strLong = "/" + std::string(std::size_t(kMaxPathBytes), 'x') + ".png";
    // The folder, the filling and the four bytes of ".png" add up to exactly kMaxPathBytes, the
    // longest path that is taken. The subtraction is unsigned, so the fixture's folder must be
    // shorter than the limit less four.
    const std::string strLimit = fixture.Dir() + std::string(kMaxPathBytes - fixture.Dir().size() - 4, 'n') + ".png";
    fixture.AddPhotos(
        {fixture.MakePhoto("a.png", 20, 20, Qt::red), strLong, strLimit});

    // The rows are a.png and strLimit. No file was made for strLimit, yet it keeps its row: a path
    // is refused for its length, while a file that cannot be read stays in the list.
    QCOMPARE(fixture.RowCount(), 2);
    QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("a"));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetFullPath(), strLimit);
    const QStringList messages = fixture.m_prompts.Messages();
    // The refusal is one message that names the refused path and leaves out the one at the limit.
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(QStringLiteral("1023 bytes")));
    QVERIFY(messages[0].contains(QString::fromStdString(strLong)));
    QVERIFY(!messages[0].contains(QString::fromStdString(strLimit)));
    QCOMPARE(fixture.m_prompts.m_calls.back().messageKind, MessageKind::Error);
}

// Each row gives the clicks, the command and the state expected afterwards. The last row clicked
// is the current photo, which decides the "current" column; "modified" is true only where the
// command changed the list and photos are left in it.
void DialogPhotosTest::commandsOnSelection_data()
{
    QTest::addColumn<QList<int>>("selected"); // clicked in this order, Ctrl from the second
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("modified");
    const QStringList all = {"a", "b", "c", "d", "e"};
    // One photo: what the commands have always done.
    QTest::newRow("one, Delete") << QList<int>{2} << "delete" << QStringList{"a", "b", "d", "e"}
                                 << QList<int>{2} << "d" << true;
    QTest::newRow("one, Delete key") << QList<int>{2} << "key" << QStringList{"a", "b", "d", "e"}
                                     << QList<int>{2} << "d" << true;
    // No photo follows e, so the current one becomes the new last, d at row 3. In the rows above,
    // c was followed by d, which took over row 2.
    QTest::newRow("one, last, Delete") << QList<int>{4} << "delete"
                                       << QStringList{"a", "b", "c", "d"} << QList<int>{3} << "d"
                                       << true;
    QTest::newRow("one, Up") << QList<int>{2} << "up" << QStringList{"a", "c", "b", "d", "e"}
                             << QList<int>{1} << "c" << true;
    QTest::newRow("one, Down") << QList<int>{2} << "down" << QStringList{"a", "b", "d", "c", "e"}
                               << QList<int>{3} << "c" << true;
    QTest::newRow("one, first, Up") << QList<int>{0} << "up" << all << QList<int>{0} << "a" << false;
    QTest::newRow("one, last, Down") << QList<int>{4} << "down" << all << QList<int>{4} << "e"
                                     << false;
    // Several: every selected photo, the current one staying current.
    QTest::newRow("two, Delete") << QList<int>{1, 3} << "delete" << QStringList{"a", "c", "e"}
                                 << QList<int>{2} << "e" << true;
    // The current photo d goes with the selection, and the photo after it, e, takes its place.
    // With b and d gone, e stands at row 2.
    QTest::newRow("two, Delete key") << QList<int>{1, 3} << "key" << QStringList{"a", "c", "e"}
                                     << QList<int>{2} << "e" << true;
    QTest::newRow("the last two, Delete") << QList<int>{3, 4} << "delete"
                                          << QStringList{"a", "b", "c"} << QList<int>{2} << "c"
                                          << true;
    // An emptied list has no current photo, no selection and nothing to save, so it counts as not
    // modified although five photos went.
    QTest::newRow("all, Delete") << QList<int>{0, 1, 2, 3, 4} << "delete" << QStringList{}
                                 << QList<int>{} << "" << false;
    // Row 1 is clicked last, so b is current. Both photos pass the neighbour above them: b goes
    // before a and d before c, which puts the selection at rows 0 and 2.
    QTest::newRow("two, Up") << QList<int>{3, 1} << "up" << QStringList{"b", "a", "d", "c", "e"}
                             << QList<int>{0, 2} << "b" << true;
    QTest::newRow("two, Down") << QList<int>{1, 3} << "down"
                               << QStringList{"a", "c", "b", "e", "d"} << QList<int>{2, 4} << "d"
                               << true;
    // Row 0 has nowhere to go and row 1 has only a selected photo above it, so nothing moves. A
    // command without effect must leave the list unmodified.
    QTest::newRow("block at the top, Up") << QList<int>{0, 1} << "up" << all << QList<int>{0, 1}
                                          << "b" << false;
    QTest::newRow("block at the bottom, Down") << QList<int>{3, 4} << "down" << all
                                               << QList<int>{3, 4} << "e" << false;
    // Here a is at the top already and stays, while c still passes b and lands at row 1. One photo
    // that cannot move does not hold back the others.
    QTest::newRow("first and third, Up") << QList<int>{0, 2} << "up"
                                         << QStringList{"a", "c", "b", "d", "e"} << QList<int>{0, 1}
                                         << "c" << true;
    // The block keeps its inner order: e, the one photo below it, ends up above b, c and d, which
    // now fill rows 2 to 4.
    QTest::newRow("block, Down") << QList<int>{1, 2, 3} << "down"
                                 << QStringList{"a", "e", "b", "c", "d"} << QList<int>{2, 3, 4}
                                 << "d" << true;
}

// StartWithFive leaves the list unmodified, so the flag checked at the end comes from the command
// alone. Rows, photo list, selection, current photo, Save and preview are checked together because
// one command has to keep them all in step.
void DialogPhotosTest::commandsOnSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, command);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(QString, current);
    QFETCH(bool, modified);
    CDialogFixture fixture;
    StartWithFive(fixture, selected);
    CAlbumDlg& dlg = fixture.Dlg();
    // The key goes to the list view itself, so the path from keyboard to command is tested apart
    // from the button. It needs its own WaitIdle, which Click already contains.
    if (command == QLatin1String("key")) {
        QTest::keyClick(dlg.GetListView(), Qt::Key_Delete);
        fixture.WaitIdle();
    }
    else {
        fixture.Click(qPrintable(command));
    }

    QCOMPARE(RowNames(fixture), rows);
    QCOMPARE(ListNames(*dlg.GetPhotoList()), rows);
    QCOMPARE(fixture.SelectedRows(), selectedAfter);
    CPhotoItem* pCurrent = dlg.GetPhotoList()->GetCurrent();
    // For the emptied list pCurrent is null and the null QString is compared with "", which Qt
    // treats as equal.
    QCOMPARE(pCurrent ? QString::fromStdString(pCurrent->GetTitle()) : QString(), current);
    QCOMPARE(bool(dlg.GetPhotoList()->IsModified()), modified);
    // Save needs both a change and at least one photo.
    QCOMPARE(fixture.Command(ID_FILE_SAVE)->isEnabled(), modified && !rows.isEmpty());
    // A deleted photo must not stay in the preview: it has to show the new current photo, or null
    // when none is left. Up and Down remove nothing, so this is checked for the deletions only.
    if (command == QLatin1String("delete") || command == QLatin1String("key"))
        QCOMPARE(dlg.GetPreview()->GetPhoto(), pCurrent);
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(1)); // the Add dialog only
}

void DialogPhotosTest::colourOnSelection()
{
    // "selected" is in click order, so its last entry is the current photo: row 2 in {0, 4, 2}.
    // "coloured" lists the rows that must have the new colour afterwards.
    const struct
    {
        QList<int> selected;
        COLORREF crAsked; // the colour the dialog opens with
        QList<int> coloured;
    } cases[] = {
        {{2}, kDefaultPhotoColor, {2}},
        {{1, 3}, RGB(1, 2, 3), {1, 3}},
        {{0, 4, 2}, kDefaultPhotoColor, {0, 2, 4}},
    };
    // A new fixture for each case keeps the colours and the prompt calls of one case out of the
    // next.
    for (const auto& c : cases) {
        CDialogFixture fixture;
        StartWithFive(fixture, c.selected);
        CAlbumDlg& dlg = fixture.Dlg();
        // The current photo's colour is the one offered.
        dlg.GetPhotoList()->GetCurrent()->SetColor(c.crAsked);
        // The answer must be queued before the click, because the prompt is answered while Click
        // runs. With an empty queue the colour dialog would count as cancelled and nothing would
        // be coloured.
        fixture.m_prompts.m_colors.push_back(RGB(0, 255, 0));
        fixture.Click("backgroundColor");
        // In the second case only the current photo, row 3, was given RGB(1, 2, 3); row 1 was not.
        // The colour offered therefore has to come from the current photo and not from the first
        // one selected.
        QCOMPARE(fixture.m_prompts.m_calls.back().crInitial, c.crAsked);
        int i = 0;
        // The index moves on together with the photo pointer, so i is the photo's row.
        for (const CPhotoItem* pPhoto = dlg.GetPhotoList()->GetFirst(); pPhoto != nullptr;
             pPhoto = pPhoto->GetNext(), ++i) {
            if (c.coloured.contains(i))
                QCOMPARE(pPhoto->GetColor(), RGB(0, 255, 0));
            else
                QVERIFY(pPhoto->GetColor() != RGB(0, 255, 0));
        }
        QVERIFY(dlg.GetPhotoList()->IsModified());
        QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
        // SelectedRows answers in ascending order, while c.selected is in click order. {0, 4, 2}
        // is therefore compared as {0, 2, 4}.
        QCOMPARE(fixture.SelectedRows(), [&] {
            QList<int> sorted = c.selected;
            std::sort(sorted.begin(), sorted.end());
            return c.selected.size() > 1 ? sorted : QList<int>{c.selected.last()};
        }());
    }
}

// "row" is the row the dropped photos go in front of, and -1 stands for the end of the list. The
// preview has no rows, so its drop comes with -1.
void DialogPhotosTest::drops_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onPreview");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("before row 1") << 1 << false << QStringList{"a", "x", "y", "b", "c", "d", "e"};
    QTest::newRow("before row 0") << 0 << false << QStringList{"x", "y", "a", "b", "c", "d", "e"};
    QTest::newRow("below the last") << -1 << false << QStringList{"a", "b", "c", "d", "e", "x", "y"};
    QTest::newRow("onto the preview") << -1 << true << QStringList{"a", "b", "c", "d", "e", "x", "y"};
}

// Emits the views' signals directly, which leaves out the mouse and drag handling and tests what
// the dialog does with a request. Row 2 is selected first, so the move of current and selection to
// the last dropped photo can be seen.
void DialogPhotosTest::drops()
{
    QFETCH(int, row);
    QFETCH(bool, onPreview);
    QFETCH(QStringList, rows);
    CDialogFixture fixture;
    StartWithFive(fixture, {2});
    CAlbumDlg& dlg = fixture.Dlg();
    const QList<QUrl> dropped = {UrlOf(fixture.MakePhoto("x.png", 10, 10, Qt::blue)),
                                 UrlOf(fixture.MakePhoto("y.png", 300, 10, Qt::green))};
    if (onPreview)
        emit dlg.GetPreview()->filesDropped(dropped, -1);
    else
        emit dlg.GetListView()->filesDropped(dropped, row);
    // Dropped files are read on a worker thread, so the rows are there only after this wait.
    fixture.WaitIdle();

    QCOMPARE(RowNames(fixture), rows);
    QCOMPARE(ListNames(*dlg.GetPhotoList()), rows);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("y"));
    QCOMPARE(fixture.SelectedRows(), QList<int>({int(rows.indexOf("y"))}));
    // 300x10 is too wide and is scaled by 0.8 to 240x8. The green strip is only eight pixels high,
    // which is why the preview is sampled at its middle.
    QCOMPARE(fixture.Row(int(rows.indexOf("y")))->text(1), QStringLiteral("240x8"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#00ff00"));
    QVERIFY(dlg.GetPhotoList()->IsModified());
}

// The same helper makes all the unreadable files, so only their names differ. bad.png has a
// picture's name and gets a row, and so counts as one photo of two that could not be read;
// notes.txt and clip.mp4 get no row and are counted as passed over.
void DialogPhotosTest::droppedNonPicturesCounted()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    CProgressLine* pLine = dlg.GetProgressLine();
    emit dlg.GetListView()->filesDropped({UrlOf(fixture.MakeBrokenPhoto("bad.png")),
                                          UrlOf(fixture.MakePhoto("x.png", 9, 9, Qt::red)),
                                          UrlOf(fixture.MakeBrokenPhoto("notes.txt")),
                                          UrlOf(fixture.MakeBrokenPhoto("clip.mp4"))},
                                         -1);
    fixture.WaitIdle();
    QCOMPARE(fixture.RowCount(), 2);
    QCOMPARE(pLine->GetText(), QStringLiteral("1 photo of 2 could not be read; 2 dropped files are "
                                              "not pictures and were passed over"));
    // Nothing but files that are not pictures: told once read, nothing added.
    emit dlg.GetListView()->filesDropped({UrlOf(fixture.MakeBrokenPhoto("a.txt")),
                                          UrlOf(fixture.MakeBrokenPhoto("b.txt")),
                                          UrlOf(fixture.MakeBrokenPhoto("c.txt"))},
                                         0);
    fixture.WaitIdle();
    QCOMPARE(fixture.RowCount(), 2);
    QVERIFY(pLine->isVisible());
    // The second drop starts its own count: the three files are reported alone, without the two
    // passed over before or the photo that could not be read.
    QCOMPARE(pLine->GetText(), QStringLiteral("3 dropped files are not pictures and were passed over"));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
}

void DialogPhotosTest::droppedFolderReadOffTheWindowsThread()
{
    CDialogFixture fixture;
    StartWithFive(fixture, {1});
    CAlbumDlg& dlg = fixture.Dlg();
    // b is made before a, yet a comes first among the new rows, so the order does not follow the
    // order in which the files were made. The picture in the subfolder day2 comes after those of
    // trip itself.
    fixture.MakePhoto("trip/b.png", 10, 10, Qt::blue);
    fixture.MakePhoto("trip/a.png", 10, 10, Qt::blue);
    fixture.MakePhoto("trip/day2/c.png", 300, 10, Qt::green);
    fixture.MakeBrokenPhoto("trip/notes.txt");
    DropOnList(dlg, {UrlOf(fixture.Dir() + "trip")});

    // The folder is read on a worker: the window has nothing of it yet, and says so.
    QVERIFY(dlg.IsBusy());
    // The event loop has not run since the drop, so the five rows from the start are all there can
    // be.
    QCOMPARE(fixture.RowCount(), 5);
    CProgressLine* pLine = dlg.GetProgressLine();
    QVERIFY(pLine->isVisible());
    QCOMPARE(pLine->GetText(), QStringLiteral("Reading the dropped files and folders..."));
    QVERIFY(pLine->GetCancelButton()->isVisible());

    fixture.WaitIdle();
    // The titles a, b and c now occur twice, at rows 0 to 2 and 5 to 7. A title cannot tell the
    // new c from the old one, so the current photo is compared by pointer with the one at row 7.
    const QStringList rows = {"a", "b", "c", "d", "e", "a", "b", "c"};
    QCOMPARE(RowNames(fixture), rows);
    QCOMPARE(ListNames(*dlg.GetPhotoList()), rows);
    // The last one dropped is current, selected and shown.
    QCOMPARE(dlg.GetPhotoList()->GetCurrent(), dlg.GetListModel()->PhotoAt(7));
    QCOMPARE(fixture.SelectedRows(), QList<int>({7}));
    QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#00ff00"));
    QCOMPARE(pLine->GetText(), QStringLiteral("1 dropped file is not a picture and was passed over"));

    // One step of Undo takes the whole drop back.
    fixture.Trigger(ID_EDIT_UNDO);
    // Undo takes back the photos of the folder and of its subfolder together, leaving the five
    // from the start.
    QCOMPARE(RowNames(fixture), QStringList({"a", "b", "c", "d", "e"}));
}

// Cancel is clicked before the worker's answer can be delivered. The short wait after WaitIdle
// keeps the event loop running, so an answer that arrives late would still have the chance to add
// rows and be caught by the checks.
void DialogPhotosTest::cancelWhileADropIsRead()
{
    CDialogFixture fixture;
    StartWithFive(fixture, {1});
    CAlbumDlg& dlg = fixture.Dlg();
    fixture.MakePhoto("trip/a.png", 10, 10, Qt::blue);
    DropOnList(dlg, {UrlOf(fixture.Dir() + "trip")});
    QTest::mouseClick(dlg.GetProgressLine()->GetCancelButton(), Qt::LeftButton);
    fixture.WaitIdle();
    // Whatever the worker found comes to nothing.
    QTest::qWait(50);
    QCOMPARE(fixture.RowCount(), 5);
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    // No row of the drop was in yet, so there was nothing to take out and the count is 0.
    QCOMPARE(dlg.GetProgressLine()->GetText(), QStringLiteral("Cancel took out 0 photos"));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
}

// A drop made while another is read comes after it, each its own step of Undo.
void DialogPhotosTest::dropsGoInInTheirOrder()
{
    CDialogFixture fixture;
    StartWithFive(fixture, {1});
    CAlbumDlg& dlg = fixture.Dlg();
    fixture.MakePhoto("first/x.png", 10, 10, Qt::blue);
    fixture.MakePhoto("first/y.png", 10, 10, Qt::blue);
    fixture.MakePhoto("second/w.png", 10, 10, Qt::green);
    DropOnList(dlg, {UrlOf(fixture.Dir() + "first")});
    // The first folder's result cannot have gone in yet, because no dialog events have run between
    // the two drops. The second folder holds a single file and may be read sooner, but w must
    // still come after x and y.
    DropOnList(dlg, {UrlOf(fixture.Dir() + "second")});
    fixture.WaitIdle();
    QCOMPARE(RowNames(fixture), QStringList({"a", "b", "c", "d", "e", "x", "y", "w"}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("w"));
    // This takes back the second drop alone; x and y belong to an earlier step.
    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(RowNames(fixture), QStringList({"a", "b", "c", "d", "e", "x", "y"}));
}

// A folder of 2,500 photos, named in their order.
QStringList MakeLargeFolder(CDialogFixture& fixture, QStringList before)
{
    // Only the first photo is drawn and encoded. The others are copies of it, which also relies on
    // MakePhoto having made the subfolder, since QFile::copy makes none.
    const std::string strFirst = fixture.MakePhoto("large/p0000.png", 4, 4, Qt::blue);
    before << QStringLiteral("p0000");
    for (int i = 1; i < 2500; ++i) {
        // Padding to four digits, as in p0007, makes name order equal number order. Without it p10
        // would sort before p2 and the expected list would be wrong.
        const QString strName = QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0'));
        QFile::copy(QString::fromStdString(strFirst),
                    QString::fromStdString(fixture.Dir()) + QStringLiteral("large/") + strName +
                        QStringLiteral(".png"));
        before << strName;
    }
    // The names given come first, then p0000 to p2499: with five names before them that is 2505 in
    // all.
    return before;
}

// Returns once the first rows of a drop are in.
void WaitForRows(CDialogFixture& fixture, int nRows)
{
    // Runs the event loop a pass at a time, so it can return while a drop is still going in, which
    // WaitIdle would not do. One pass may bring in more than nRows rows. After 30 seconds it
    // returns without a failure, so the caller has to check the row count itself.
    QElapsedTimer clock;
    clock.start();
    while (fixture.RowCount() < nRows && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
}

// A large drop goes in a slice of rows at a time; an Undo meanwhile takes out
// the whole drop, in one step, and Redo puts it back in its order.
void DialogPhotosTest::largeDropIsOneStepWhileItGoesIn()
{
    CDialogFixture fixture;
    StartWithFive(fixture, {1});
    CAlbumDlg& dlg = fixture.Dlg();
    const QStringList five = {"a", "b", "c", "d", "e"};
    const QStringList all = MakeLargeFolder(fixture, five);
    DropOnList(dlg, {UrlOf(fixture.Dir() + "large")});
    // Five rows were there before, so the sixth is the first of the drop.
    WaitForRows(fixture, 6);
    QVERIFY(fixture.RowCount() > 5);
    // The Undo has to meet the drop half way. If all 2505 rows were in already, the rest of the
    // test would pass without showing anything about that state.
    QVERIFY(fixture.RowCount() < all.size());
    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(RowNames(fixture), five);
    QCOMPARE(ListNames(*dlg.GetPhotoList()), five);
    // Redo has to bring back the whole drop, including the photos that had no row yet when Undo
    // was triggered.
    fixture.Trigger(ID_EDIT_REDO);
    QCOMPARE(RowNames(fixture), all);
    QCOMPARE(ListNames(*dlg.GetPhotoList()), all);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("p2499"));
    fixture.WaitIdle();
    // Checked again after the wait, because a slice left over from the interrupted drop would add
    // its photos a second time.
    QCOMPARE(RowNames(fixture), all);
}

// A drop made while a large one goes in comes after the whole of it, each
// drop one step of Undo, the last dropped photo current.
void DialogPhotosTest::dropWhileALargeOneGoesIn()
{
    CDialogFixture fixture;
    StartWithFive(fixture, {1});
    CAlbumDlg& dlg = fixture.Dlg();
    const QStringList five = {"a", "b", "c", "d", "e"};
    const QStringList all = MakeLargeFolder(fixture, five);
    // Made before the large drop starts, so that writing the file takes no time between the two
    // drops.
    const std::string strLast = fixture.MakePhoto("w.png", 10, 10, Qt::green);
    DropOnList(dlg, {UrlOf(fixture.Dir() + "large")});
    WaitForRows(fixture, 6);
    QVERIFY(fixture.RowCount() < all.size());
    // Below the last row: the rows in already fill the view.
    emit dlg.GetListView()->filesDropped({UrlOf(strLast)}, -1);
    fixture.WaitIdle();
    // The -1 means the end of the finished list and not the last row at the time of the drop: w
    // comes after p2499.
    QCOMPARE(RowNames(fixture), all + QStringList({"w"}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("w"));
    QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());
    // The first Undo takes back w alone, the second all 2500 photos of the large drop, although w
    // was dropped while they were still going in.
    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(RowNames(fixture), all);
    fixture.Trigger(ID_EDIT_UNDO);
    QCOMPARE(RowNames(fixture), five);
}

// "toRow" counts rows as they stand before the move, and the block goes in front of that row; -1
// means the end.
void DialogPhotosTest::draggedBlock_data()
{
    QTest::addColumn<QList<int>>("block");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::newRow("two to the top") << QList<int>{1, 3} << 0 << QStringList{"b", "d", "a", "c", "e"}
                                    << QList<int>{0, 1};
    QTest::newRow("two to the end") << QList<int>{0, 2} << -1 << QStringList{"b", "d", "e", "a", "c"}
                                    << QList<int>{3, 4};
    // a is to go in front of row 3, which holds d. Its own departure shifts the rows up by one, so
    // it lands at row 2.
    QTest::newRow("one down") << QList<int>{0} << 3 << QStringList{"b", "c", "a", "d", "e"}
                              << QList<int>{2};
    // b stands above the target row 2 and d below it. Only b's departure shifts the target, so the
    // block starts at row 1: a, b, d, c, e.
    QTest::newRow("block into its middle") << QList<int>{1, 3} << 2
                                           << QStringList{"a", "b", "d", "c", "e"}
                                           << QList<int>{1, 2};
}

void DialogPhotosTest::draggedBlock()
{
    QFETCH(QList<int>, block);
    QFETCH(int, toRow);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, selectedAfter);
    CDialogFixture fixture;
    StartWithFive(fixture, block);
    CAlbumDlg& dlg = fixture.Dlg();
    // Kept as a pointer, so the check afterwards shows that the very same photo is still current
    // and was moved, not made anew.
    CPhotoItem* pCurrent = dlg.GetPhotoList()->GetCurrent();
    // No wait follows, so the move has to be complete when the signal returns. Nothing is loaded
    // again for it.
    emit dlg.GetListView()->rowsMoveRequested(block, toRow);

    QCOMPARE(RowNames(fixture), rows);
    QCOMPARE(ListNames(*dlg.GetPhotoList()), rows);
    QCOMPARE(fixture.SelectedRows(), selectedAfter);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent(), pCurrent);
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
}

void DialogPhotosTest::rowsAppearBeforePictures()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.StartAdding({fixture.MakePhoto("a.png", 50, 40, Qt::red),
                         fixture.MakePhoto("b.png", 60, 40, Qt::blue)});
    // Nothing has come back from the workers while the test holds the thread.
    QVERIFY(dlg.IsBusy());
    // The rows come with the Add itself; only their pictures are still to come from the workers.
    QCOMPARE(RowNames(fixture), QStringList({"a", "b"}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetStatus(), PictureStatus::Pending);
    // The current photo b is blue, but while it is pending the middle of the preview is still
    // black.
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#000000"));
    CProgressLine* pLine = dlg.GetProgressLine();
    QVERIFY(pLine->isVisible());
    QCOMPARE(pLine->GetText(), QStringLiteral("Loading 0 of 2 photos"));
    QVERIFY(pLine->GetCancelButton()->isVisible());
    // The bar counts photos, one step for each of the two.
    QCOMPARE(pLine->GetBar()->maximum(), 2);

    fixture.WaitIdle();
    QCOMPARE(fixture.Row(0)->text(1), QStringLiteral("50x40"));
    QCOMPARE(fixture.Row(1)->text(1), QStringLiteral("60x40"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#0000ff"));
    // With every picture read there is nothing left to tell, so the line hides itself.
    QVERIFY(!pLine->isVisible());
}

// kept.png is loaded before the second Add, so Cancel must spare it. The other two are still
// pending when Cancel is clicked, because the event loop has not run since they were added.
void DialogPhotosTest::cancelRemovesPhotosNotLoaded()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("kept.png", 20, 20, Qt::red));
    dlg.GetPhotoList()->SetModified(0);
    fixture.StartAdding({fixture.MakePhoto("a.png", 50, 40, Qt::red),
                         fixture.MakePhoto("b.png", 60, 40, Qt::blue)});
    QCOMPARE(fixture.RowCount(), 3);
    QTest::mouseClick(dlg.GetProgressLine()->GetCancelButton(), Qt::LeftButton);
    fixture.WaitIdle();

    QCOMPARE(RowNames(fixture), QStringList({"kept"}));
    QCOMPARE(ListNames(*dlg.GetPhotoList()), QStringList({"kept"}));
    // b was current and has been taken out, so the current photo and the preview have to fall back
    // to one that is still in the list.
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("kept"));
    QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());
    QVERIFY(!dlg.IsBusy());
    // Told under the list, not in a message.
    QVERIFY(dlg.GetProgressLine()->isVisible());
    QCOMPARE(dlg.GetProgressLine()->GetText(), QStringLiteral("Cancel took out 2 photos"));
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());

    // A Cancel that empties the list leaves it as a Delete of the last photo does.
    fixture.Click("delete");
    // The list is empty at this point, so c.png is its only photo and Cancel takes out the last
    // one.
    fixture.StartAdding({fixture.MakePhoto("c.png", 50, 40, Qt::red)});
    QTest::mouseClick(dlg.GetProgressLine()->GetCancelButton(), Qt::LeftButton);
    fixture.WaitIdle();
    QCOMPARE(fixture.RowCount(), 0);
    // An emptied list counts as not modified, just as after deleting all photos in
    // commandsOnSelection.
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QCOMPARE(dlg.GetPreview()->GetPhoto(), nullptr);
    QCOMPARE(dlg.GetProgressLine()->GetText(), QStringLiteral("Cancel took out 1 photo"));
}

void DialogPhotosTest::openGoesOnLoading()
{
    CDialogFixture fixture;
    std::vector<std::string> photos;
    // The widths run from 30 to 35, so each row's size shows that it got its own picture and not a
    // neighbour's.
    for (int i = 0; i < 6; ++i)
        photos.push_back(fixture.MakePhoto(QStringLiteral("p%1.png").arg(i), 30 + i, 20, Qt::blue));
    const std::string strList = fixture.MakeList("six.pl", photos);
    CAlbumDlg& dlg = fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    // Triggers the action directly, because fixture.Trigger would wait until the photos are loaded
    // and the state in between could not be checked.
    fixture.Command(ID_FILE_OPEN)->trigger();

    QCOMPARE(fixture.RowCount(), 6);
    QVERIFY(dlg.IsBusy());
    QCOMPARE(dlg.GetProgressLine()->GetText(), QStringLiteral("Loading 0 of 6 photos"));
    // An opened list is not taken apart by Cancel: it just loads on.
    QVERIFY(!dlg.GetProgressLine()->GetCancelButton()->isVisible());
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    // The window answers meanwhile.
    fixture.ClickRow(3);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("p3"));

    fixture.WaitIdle();
    for (int i = 0; i < 6; ++i)
        QCOMPARE(fixture.Row(i)->text(1), QStringLiteral("%1x20").arg(30 + i));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#0000ff"));
    // Pictures that arrive later must not count as a change to the opened list.
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QVERIFY(!dlg.GetProgressLine()->isVisible());
}

// missing.png is named but never made. A missing file is treated like the two broken ones: it
// keeps its row and is counted, so three of the four are reported.
void DialogPhotosTest::unreadableFilesToldOnce()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhotos({fixture.MakeBrokenPhoto("bad1.png"),
                       fixture.MakePhoto("good.png", 20, 20, Qt::red),
                       fixture.MakeBrokenPhoto("bad2.png"),
                       fixture.Dir() + "missing.png"});
    QCOMPARE(fixture.RowCount(), 4);
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
    CProgressLine* pLine = dlg.GetProgressLine();
    QVERIFY(pLine->isVisible());
    QCOMPARE(pLine->GetText(), QStringLiteral("3 photos of 4 could not be read"));
    // The line stays up for its text alone; the bar and Cancel belong to a load that is still
    // running.
    QVERIFY(!pLine->GetBar()->isVisible());
    QVERIFY(!pLine->GetCancelButton()->isVisible());

    // The next load starts its own count.
    fixture.AddPhoto(fixture.MakePhoto("fine.png", 20, 20, Qt::red));
    // This load has no failures, so the line disappears, and the three from before are not told
    // again.
    QVERIFY(!pLine->isVisible());
}


void DialogPhotosTest::fitOrFillCheckedForTheCurrentPhoto_data()
{
    // Steps: "row N" clicks a row, "ctrl N" clicks it with Ctrl (a second
    // time: current but not selected), "all" selects every row, a command's
    // name triggers it. Photo b is at Fill before them.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("fill");
    QTest::newRow("a photo at Fit") << QStringList{"row 0"} << true << false;
    QTest::newRow("a photo at Fill") << QStringList{"row 1"} << false << true;
    QTest::newRow("Fill chosen") << QStringList{"row 0", "fill"} << false << true;
    QTest::newRow("Fill undone") << QStringList{"row 0", "fill", "undo"} << true << false;
    // Triggering a checkable action that is checked already can clear its mark. The photo is still
    // at Fit, so the mark must stay.
    QTest::newRow("Fit chosen again") << QStringList{"row 0", "fit"} << true << false;
    QTest::newRow("Fill chosen again") << QStringList{"row 1", "fill"} << false << true;
    // With a gone, b becomes current, and b is at Fill.
    QTest::newRow("the next photo after a Delete")
        << QStringList{"row 0", "delete"} << false << true;
    // b stays current when every row is selected, and Fit then applies to it along with the
    // others.
    QTest::newRow("Fit on every photo") << QStringList{"row 1", "all", "fit"} << true << false;
    // Without a current photo neither of the two is checked.
    QTest::newRow("no photo left") << QStringList{"all", "delete"} << false << false;
    // b and c are put at Fill, then a is clicked twice with Ctrl, which leaves it current but not
    // selected. The second Fill changes only b and c, which have it already, so the mark must go
    // back to Fit for a.
    QTest::newRow("Fill of other photos at Fill already")
        << QStringList{"row 1", "ctrl 2", "fill", "ctrl 0", "ctrl 0", "fill"} << true << false;
}

void DialogPhotosTest::fitOrFillCheckedForTheCurrentPhoto()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, fit);
    QFETCH(bool, fill);
    CDialogFixture fixture;
    StartWithFive(fixture, {1});
    // Row 1 is the only one selected, so this puts b alone at Fill, the state the steps in the
    // table start from.
    fixture.Trigger(ID_PHOTO_FILL);
    const std::pair<const char*, int> commands[] = {
        {"fit", ID_PHOTO_FIT}, {"fill", ID_PHOTO_FILL}, {"undo", ID_EDIT_UNDO},
        {"all", ID_EDIT_SELECT_ALL}, {"delete", ID_PHOTO_DELETE}};
    // A step is either a click with a row number after its prefix or one of the words in the
    // table; the click steps match no word there. Trigger waits after each command, so the next
    // step meets a dialog at rest.
    for (const QString& strStep : steps) {
        if (strStep.startsWith(QLatin1String("row ")))
            fixture.ClickRow(strStep.mid(4).toInt());
        if (strStep.startsWith(QLatin1String("ctrl ")))
            fixture.ClickRow(strStep.mid(5).toInt(), Qt::ControlModifier);
        for (const auto& [szName, nCommand] : commands)
            if (strStep == QLatin1String(szName))
                fixture.Trigger(nCommand);
    }
    QCOMPARE(fixture.Command(ID_PHOTO_FIT)->isChecked(), fit);
    QCOMPARE(fixture.Command(ID_PHOTO_FILL)->isChecked(), fill);
}

// Supplies main with an application object and runs the test class. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DialogPhotosTest)
#include "DialogPhotosTest.moc"
