// SPDX-License-Identifier: MIT
// The main dialog's commands as a user gives them, through its buttons, menu
// and keys: what each one changes in the list, the rows, the preview, the
// caption and the menu, and which question comes first when changes would be
// lost.

#include "DialogFixture.h"
#include "ProgramTitle.h"

#include "app/CommandTexts.h"
#include "app/LanguageTexts.h"
#include "model/PhotoList.h"
#include "ui/DialogTemplate.h"
#include "ui/CapacityGauge.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"
#include "ui/SeparatorLine.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>

namespace {

// The caption of a list that has no file yet; once it has one, its name follows in brackets, as in
// " (summer)".
const QString kTitle = ProgramTitle();
const QString kModifiedQuestion =
    QStringLiteral("Photos List Modified\n\nDo You Want To Save It?");

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the parts are taken out and
// put together anew: 0x030201 becomes 0xff010203.
QRgb Rgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Gives the colour as "#rrggbb" in small letters and without alpha, so a failed comparison prints
// something readable.
QString ColorAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)).name();
}

} // namespace

// Each test makes its own CDialogFixture, so nothing carries over from one to the next. The order
// inside a test matters: files and settings the dialog reads at its start come before Start(), and
// the answers to its questions are queued in m_prompts before the command that asks them.
// Afterwards m_calls holds what was asked, in order. A slot ending in _data supplies the rows for
// the slot of the same name.
class AlbumDlgTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the tests.
    void initTestCase();

    void startState();
    void layoutFollowsTemplate();
    void tabOrderFollowsTemplate();
    void addAppendsSelectedRow();
    void cancelledDialogsChangeNothing();
    void previewPixels();
    void photoWithoutPicture();
    void saveKeyOnUnmodifiedListDoesNothing();
    void saveKeyOnUntitledListAsksForName();
    void saveOfTitledList();
    void saveAsToAnotherFolderShowsAbsolutePaths();
    void failedSaveIsTold_data();
    void failedSaveIsTold();
    void upOnFirstAndDownOnLastDoNothing();
    void upAndDownMoveTheSelection();
    void commandsWithoutPhotoDoNothing();
    void deletingOnlyPhotoOfOpenedList();
    void askBeforeLosingChanges_data();
    void askBeforeLosingChanges();
    void failedSaveInQuestionKeepsList();
    void openUnreadableList();
    void generate_data();
    void generate();
    void colourChange();
    void enterOnButtonPressesIt();
    void openShowsNewListsPhoto();

    void clickingRowMakesItCurrent();
    void arrowKeysMoveCurrent();
    void ctrlClickDeselectKeepsCurrent();
    void lastChangedRowIsCurrent();
    void sameNameInTwoFolders();
    void rebuildKeepsCurrentAndPreview();
    void selectionPalerWithoutFocus();
};

void AlbumDlgTest::initTestCase()
{
    InitProgramGlobalsInEnglish();
}

void AlbumDlgTest::startState()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    QCOMPARE(dlg.windowTitle(), kTitle);
    QCOMPARE(dlg.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    QCOMPARE(fixture.RowCount(), 0);
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
    QVERIFY(!fixture.Command(ID_FILE_SAVE_AS)->isEnabled());
    // No image written yet: nothing to open or show.
    QVERIFY(!fixture.Command(ID_FILE_OPEN_IN_EMULATOR)->isEnabled());
    QVERIFY(!fixture.Command(ID_FILE_SHOW_IN_FOLDER)->isEnabled());
    for (int nCommand : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_BOOT_LOGO, ID_FILE_QUIT})
        QVERIFY(fixture.Command(nCommand)->isEnabled());
    QCOMPARE(fixture.FocusName(), QStringLiteral("quit"));
    // Fourteen entries, with "-" for a separator. This is the menu without recent lists;
    // openUnreadableList counts on the same number.
    QCOMPARE(fixture.MenuTexts(),
             QStringList({"&New (Ctrl+N)", "&Open... (Ctrl+O)", "-", "&Save (Ctrl+S)", "Save &As...",
                          "-", "Find &Missing Photos...", "-", "Open in &Emulator", "Show in &Folder",
                          "-", "Console Boot &Logo...", "-", "&Quit"}));
    QCOMPARE(dlg.GetFileMenu()->title(), QStringLiteral("&File"));
    // Nothing to undo or redo yet.
    QVERIFY(!fixture.Command(ID_EDIT_UNDO)->isEnabled());
    QVERIFY(!fixture.Command(ID_EDIT_REDO)->isEnabled());

    const QStringList buttons = {"quit", "add", "delete", "up", "down", "backgroundColor", "generate"};
    const QStringList texts = {"Quit", "Add", "Delete", "Up", "Down", "Background Color", "Generate"};
    // The two lists run in parallel: the object name at i belongs to the text at i. All the
    // buttons are enabled even with no photo to act on; commandsWithoutPhotoDoNothing covers
    // pressing them.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QCOMPARE(fixture.Button(qPrintable(buttons[i]))->text(), texts[i]);
        QVERIFY(fixture.Button(qPrintable(buttons[i]))->isEnabled());
    }
    QCOMPARE(fixture.Headings(), QStringList({"Name", "Size", "Path"}));
    QCOMPARE(dlg.GetListView()->header()->sectionSize(0), 148);
    QCOMPARE(dlg.GetListView()->header()->sectionSize(1), 64);
    QCOMPARE(dlg.GetListView()->header()->sectionSize(2), 256);
    QCOMPARE(dlg.GetListView()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(dlg.GetListView()->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!dlg.GetListView()->isSortingEnabled());

    const QImage preview = fixture.PreviewImage();
    QCOMPARE(preview.size(), QSize(240, 160));
    for (const QPoint& p : {QPoint(0, 0), QPoint(120, 80), QPoint(239, 159)})
        QCOMPARE(ColorAt(preview, p.x(), p.y()), QStringLiteral("#000000"));
    // Starting up must not ask or tell the user anything.
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(0));
}

void AlbumDlgTest::layoutFollowsTemplate()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // Dialog units depend on the font, so the expected pixels are worked out from the dialog's own
    // font and not written down as numbers.
    const CDialogUnits units(dlg.font());
    QWidget* pClient = dlg.GetListView()->parentWidget();
    QCOMPARE(pClient->size(), QSize(units.MapX(463), units.MapY(197)));
    // The first size is the smallest; the window grows from there.
    QCOMPARE(dlg.minimumSizeHint(), dlg.size());
    QVERIFY(dlg.maximumWidth() > dlg.width() && dlg.maximumHeight() > dlg.height());

    const struct
    {
        const char* szName;
        int nId;
    } controls[] = {{"quit", IDCANCEL},          {"photoList", IDC_PHOTO_LIST},
                    {"add", IDC_ADD},            {"delete", IDC_DELETE},
                    {"up", IDC_UP},              {"down", IDC_DOWN},
                    {"generate", IDC_GENERATE},  {"backgroundColor", IDC_BACKGROUND_COLOR}};
    for (const auto& control : controls) {
        QWidget* pWidget = dlg.findChild<QWidget*>(QString::fromLatin1(control.szName));
        QVERIFY(pWidget != nullptr);
        QRect rect = pWidget->geometry();
        // The capacity gauge takes the list's last line.
        if (control.nId == IDC_PHOTO_LIST)
            rect = rect.united(dlg.GetGauge()->geometry());
        QCOMPARE(rect, units.MapRect(FindDialogControl(control.nId)));
    }

    const QRect place = units.MapRect(FindDialogControl(IDC_PREVIEW_PLACE));
    // The template's control only marks the spot. It stays hidden, and the preview takes over its
    // top left corner but not its size, which is 240x160 pixels whatever the font.
    QVERIFY(!dlg.findChild<QWidget*>(QStringLiteral("previewPlace"))->isVisible());
    QCOMPARE(dlg.GetPreview()->pos(), place.topLeft());
    QCOMPARE(dlg.GetPreview()->contentsRect().size(), QSize(240, 160));

    const QRect quit = fixture.Button("quit")->geometry();
    QCOMPARE(dlg.findChild<QWidget*>(QStringLiteral("linkLabel"))->pos(), QPoint(10, quit.top()));
    // Ten pixels above the Quit button, with a margin of ten on both sides, hence the width less
    // 20.
    QCOMPARE(dlg.findChild<QWidget*>(QStringLiteral("separatorLine"))->geometry(),
             QRect(10, quit.top() - 10, pClient->width() - 20, 2));
}

void AlbumDlgTest::tabOrderFollowsTemplate()
{
    CDialogFixture fixture;
    fixture.Start();
    // Eight stops that form a ring: the first Tab leads from Quit to the list and the eighth back
    // to Quit.
    const QStringList order = {"photoList", "add", "delete", "up", "down",
                               "generate", "backgroundColor", "quit"};
    QCOMPARE(fixture.FocusName(), QStringLiteral("quit"));
    for (const QString& strName : order) {
        // The key goes to whichever widget has the focus by then, so a wrong stop also shows in
        // the steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(fixture.FocusName(), strName);
    }
}

void AlbumDlgTest::addAppendsSelectedRow()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("first.png", 100, 50, Qt::red));
    fixture.AddPhoto(fixture.MakePhoto("pics/beach.png", 640, 480, Qt::blue));

    // One file dialog for each Add and nothing else.
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(2));
    QCOMPARE(fixture.m_prompts.m_calls[0].fileDialog, FileDialogId::AddPhoto);
    QCOMPARE(fixture.RowCount(), 2);
    QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("first"));
    // A photo smaller than the 240x160 screen keeps its size; it is not enlarged.
    QCOMPARE(fixture.Row(0)->text(1), QStringLiteral("100x50"));
    QCOMPARE(fixture.Row(1)->text(0), QStringLiteral("beach"));
    // 640x480 is limited by its height: 480 to 160 is a third, and a third of 640 is 213 in whole
    // pixels.
    QCOMPARE(fixture.Row(1)->text(1), QStringLiteral("213x160"));
    QCOMPARE(fixture.Row(1)->text(2), QString::fromStdString(fixture.Dir() + "pics/"));
    QCOMPARE(fixture.SelectedRows(), QList<int>({1}));
    QCOMPARE(fixture.FocusName(), QStringLiteral("photoList"));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("beach"));
    // The same object, not just an equal one: list and preview must agree on the current photo.
    QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());
    QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
    QVERIFY(fixture.Command(ID_FILE_SAVE_AS)->isEnabled());
    // Adding photos gives the list no file, so the caption stays as it was.
    QCOMPARE(dlg.windowTitle(), kTitle);
}

void AlbumDlgTest::cancelledDialogsChangeNothing()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    // Adding a photo marked the list as modified. The flag is cleared directly in the list, so the
    // menu has to be brought into line by the next call.
    dlg.GetPhotoList()->SetModified(0);
    dlg.UpdateMenuState();
    const COLORREF crBefore = dlg.GetPhotoList()->GetCurrent()->GetColor();

    fixture.Click("add");                 // file dialog cancelled
    fixture.Trigger(ID_FILE_SAVE_AS);     // file dialog cancelled
    fixture.Trigger(ID_FILE_OPEN);        // file dialog cancelled
    fixture.Click("generate");            // file dialog cancelled
    fixture.Click("backgroundColor");     // colour dialog cancelled

    // Nothing was queued for these five dialogs; an unscripted one counts here and acts as if
    // cancelled. The Add that set up the list is not among them.
    QCOMPARE(fixture.m_prompts.m_nUnscripted, 5);
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
    QCOMPARE(fixture.RowCount(), 1);
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetColor(), crBefore);
    QCOMPARE(dlg.windowTitle(), kTitle);
    QCOMPARE(dlg.GetRecentCount(), 0);
}

void AlbumDlgTest::previewPixels()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();

    // 240 - 213 leaves 27 columns: 13 on the left and 14 on the right. The photo covers columns 13
    // to 225, and the tests below take the columns on both sides of each border.
    fixture.AddPhoto(fixture.MakePhoto("narrow.png", 213, 160, Qt::red));
    QImage image = fixture.PreviewImage();
    const QString strBack = QColor(Rgb(kDefaultPhotoColor)).name();
    for (int x : {0, 12, 226, 239})
        QCOMPARE(ColorAt(image, x, 80), strBack);
    for (int x : {13, 120, 225})
        QCOMPARE(ColorAt(image, x, 0), QStringLiteral("#ff0000"));

    fixture.m_prompts.m_colors.push_back(RGB(0, 255, 0));
    fixture.Click("backgroundColor");
    // The colour dialog opens with the photo's present colour.
    QCOMPARE(fixture.m_prompts.m_calls.back().crInitial, kDefaultPhotoColor);
    // Tries again while events are handled, so a repaint that comes a little later is still seen.
    QTRY_COMPARE(ColorAt(fixture.PreviewImage(), 0, 80), QStringLiteral("#00ff00"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 239, 159), QStringLiteral("#00ff00"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 13, 80), QStringLiteral("#ff0000"));

    fixture.AddPhoto(fixture.MakePhoto("full.png", 240, 160, Qt::blue));
    image = fixture.PreviewImage();
    for (const QPoint& p : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 159), QPoint(239, 159)})
        QCOMPARE(ColorAt(image, p.x(), p.y()), QStringLiteral("#0000ff"));

    // One line is left over, and half of it rounds down to 0, so the photo starts at the top and
    // the spare line is row 159.
    fixture.AddPhoto(fixture.MakePhoto("short.png", 240, 159, Qt::blue));
    image = fixture.PreviewImage();
    QCOMPARE(ColorAt(image, 10, 0), QStringLiteral("#0000ff"));
    QCOMPARE(ColorAt(image, 10, 158), QStringLiteral("#0000ff"));
    // The default colour again: the green chosen earlier belongs to the first photo and is not
    // passed on to new ones.
    QCOMPARE(ColorAt(image, 10, 159), strBack);
    QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());
}

void AlbumDlgTest::photoWithoutPicture()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // A file that gives no picture is still added: it gets a row with name and path but an empty
    // size, it counts as a change, and the preview stays black.
    fixture.AddPhoto(fixture.MakeBrokenPhoto("broken.png"));
    QCOMPARE(fixture.RowCount(), 1);
    QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("broken"));
    QCOMPARE(fixture.Row(0)->text(1), QString());
    QCOMPARE(fixture.Row(0)->text(2), QString::fromStdString(fixture.Dir()));
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#000000"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 0, 0), QStringLiteral("#000000"));
}

void AlbumDlgTest::saveKeyOnUnmodifiedListDoesNothing()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    // First with an empty list and the key sent to the dialog itself, then further down with an
    // unmodified list and the key sent to the focused widget.
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    dlg.GetPhotoList()->SetModified(0);
    dlg.UpdateMenuState();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(1)); // the Add dialog only
}

void AlbumDlgTest::saveKeyOnUntitledListAsksForName()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    const std::string strList = fixture.Dir() + "summer.pl";
    fixture.m_prompts.m_files.push_back(strList);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);

    // Call 0 is the dialog of the Add above, so the question for a name is call 1.
    const PromptCall& ask = fixture.m_prompts.m_calls.at(1);
    QCOMPARE(ask.kind, PromptCall::File);
    QCOMPARE(ask.fileDialog, FileDialogId::SaveListAs);
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Photos List Saved"}));
    QCOMPARE(fixture.m_prompts.m_calls.back().messageKind, MessageKind::Information);
    // The message already carries the new name, so the caption must change before the message is
    // shown.
    QCOMPARE(fixture.m_prompts.m_calls.back().strCaption, kTitle + QStringLiteral(" (summer)"));
    QVERIFY(QFileInfo::exists(QString::fromStdString(strList)));
    QCOMPARE(dlg.windowTitle(), kTitle + QStringLiteral(" (summer)"));
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
    QVERIFY(fixture.Command(ID_FILE_SAVE_AS)->isEnabled());
    // Saving under a new name also enters the file in the recent lists.
    QCOMPARE(dlg.GetRecentCount(), 1);
    QCOMPARE(dlg.GetRecentFile(0), strList);
}

// A list moved to another folder holds its relative photo paths as absolute
// ones, and its rows show them at once.
void AlbumDlgTest::saveAsToAnotherFolderShowsAbsolutePaths()
{
    CDialogFixture fixture;
    fixture.MakePhoto("sub/a.png", 20, 20, Qt::red);
    QVERIFY(QDir().mkpath(QString::fromStdString(fixture.Dir() + "elsewhere")));
    // The list is written byte by byte here so that it holds a relative path.
    const QByteArray path("sub/a.png");
    QByteArray bytes;
    // Appends the lowest byte first: 9, the length of "sub/a.png", becomes 9, 0, 0, 0. The length
    // comes before the path and two more numbers follow it, 21 bytes in all.
    const auto Put32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char(v >> (8 * i)));
    };
    Put32(quint32(path.size()));
    bytes.append(path);
    Put32(0x404040);
    Put32(0);
    QFile file(QString::fromStdString(fixture.Dir() + "trip.pl"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    CAlbumDlg& dlg = fixture.Start();
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "trip.pl");
    fixture.Trigger(ID_FILE_OPEN);
    // A relative path is shown as it stands in the file, until the list moves.
    QCOMPARE(fixture.Row(0).text(CPhotoListModel::kPathColumn), QStringLiteral("sub/"));

    // Set up after the list was opened, so that it records the signals of the Save As alone.
    QSignalSpy changed(dlg.GetListView()->model(), &QAbstractItemModel::dataChanged);
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "elsewhere/copy.pl");
    fixture.Trigger(ID_FILE_SAVE_AS);
    QCOMPARE(fixture.m_prompts.Messages().constLast(), QStringLiteral("Photos List Saved"));
    // Cleaned because the absolute path shown is expected in its normal form; cleanPath drops a
    // closing slash, so it is put back.
    const QString strFolder = QDir::cleanPath(QString::fromStdString(fixture.Dir() + "sub")) + "/";
    QCOMPARE(fixture.Row(0).text(CPhotoListModel::kPathColumn), strFolder);
    // The arguments are the top left and the bottom right of the changed cells. A range that
    // starts in row 0 and reaches at least to the path column makes the view redraw the path; new
    // text without such a signal would stay unseen.
    QVERIFY(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant>& signal) {
        return signal[0].toModelIndex().row() == 0 &&
               signal[1].toModelIndex().column() >= CPhotoListModel::kPathColumn;
    }));
}

void AlbumDlgTest::saveOfTitledList()
{
    CDialogFixture fixture;
    const std::string strList =
        fixture.MakeList("trip.pl", {fixture.MakePhoto("a.png", 240, 160, Qt::red)});
    CAlbumDlg& dlg = fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    QCOMPARE(dlg.windowTitle(), kTitle + QStringLiteral(" (trip)"));
    QCOMPARE(fixture.m_prompts.m_calls.back().fileDialog, FileDialogId::OpenList);
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());

    // A change of colour is the smallest way to make the list modified, and it leaves paths and
    // number of photos alone.
    fixture.m_prompts.m_colors.push_back(RGB(1, 2, 3));
    fixture.Click("backgroundColor");
    QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
    // Read before the save, since the save overwrites this same file.
    const QByteArray before = [&] {
        QFile file(QString::fromStdString(strList));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    fixture.Trigger(ID_FILE_SAVE);
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Photos List Saved"}));
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
    QVERIFY(fixture.Command(ID_FILE_SAVE_AS)->isEnabled());
    QCOMPARE(dlg.windowTitle(), kTitle + QStringLiteral(" (trip)"));
    // The list was entered when it was opened; saving it again must not enter it twice.
    QCOMPARE(dlg.GetRecentCount(), 1);
    QFile file(QString::fromStdString(strList));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // Only a colour changed, and a colour takes the same room whatever its value, so the size must
    // stay while the content differs.
    QCOMPARE(after.size(), before.size());
    QVERIFY(after != before); // the colour changed
}

void AlbumDlgTest::failedSaveIsTold_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Save of a titled list") << int(ID_FILE_SAVE);
    QTest::newRow("Save As") << int(ID_FILE_SAVE_AS);
}

void AlbumDlgTest::failedSaveIsTold()
{
    QFETCH(int, command);
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    const std::string strNowhere = fixture.Dir() + "missing-folder/list.pl";
    // Save takes the path the list already has, so that is set to the missing folder; Save As asks
    // for one, so there the bad path is queued as the answer.
    if (command == ID_FILE_SAVE)
        dlg.GetPhotoList()->SetPath(strNowhere);
    else
        fixture.m_prompts.m_files.push_back(strNowhere);
    fixture.Trigger(command);

    QCOMPARE(fixture.m_prompts.Messages(), QStringList({"Photos List Not Saved"}));
    QCOMPARE(fixture.m_prompts.m_calls.back().messageKind, MessageKind::Error);
    // After a failure the changes still count as unsaved: Save stays available for another try,
    // and the file that was never written does not enter the recent lists.
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
    QCOMPARE(dlg.GetRecentCount(), 0);
}

void AlbumDlgTest::upOnFirstAndDownOnLastDoNothing()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    fixture.AddPhoto(fixture.MakePhoto("b.png", 240, 160, Qt::blue));
    dlg.GetPhotoList()->SetModified(0);
    dlg.UpdateMenuState();
    // Counts the rebuilds of the rows from here on, so those caused by the two Adds are left out.
    const CRowRebuildSpy rebuilds(dlg.GetListModel());

    fixture.Click("down"); // b is current and last
    // The focus staying on the button shows that nothing happened: a real move puts it on the
    // list, as upAndDownMoveTheSelection checks.
    QCOMPARE(fixture.FocusName(), QStringLiteral("down"));
    fixture.ClickRow(0);
    fixture.Click("up");
    QCOMPARE(fixture.FocusName(), QStringLiteral("up"));
    QCOMPARE(rebuilds.Count(), 0);
    // Nothing to undo either: the two Adds only.
    QCOMPARE(dlg.GetUndoStack()->count(), 2);
    QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("a"));
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
}

void AlbumDlgTest::upAndDownMoveTheSelection()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    for (const char* szName : {"a.png", "b.png", "c.png"})
        fixture.AddPhoto(fixture.MakePhoto(szName, 240, 160, Qt::red));
    // Cleared so that the enabled Save below can come only from the move.
    dlg.GetPhotoList()->SetModified(0);
    fixture.Click("up");
    QCOMPARE(fixture.Row(1)->text(0), QStringLiteral("c"));
    // The selection goes along with the photo, so pressing a button again moves the same photo on.
    QCOMPARE(fixture.SelectedRows(), QList<int>({1}));
    QCOMPARE(fixture.FocusName(), QStringLiteral("photoList"));
    QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
    fixture.Click("down");
    QCOMPARE(fixture.Row(2)->text(0), QStringLiteral("c"));
    QCOMPARE(fixture.SelectedRows(), QList<int>({2}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("c"));
}

void AlbumDlgTest::commandsWithoutPhotoDoNothing()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    for (const char* szButton : {"delete", "up", "down", "backgroundColor"})
        fixture.Click(szButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Triggered on the action itself: Save As is disabled while the list is empty, and a disabled
    // action ignores trigger().
    fixture.Command(ID_FILE_SAVE_AS)->trigger();
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(0));
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QCOMPARE(fixture.RowCount(), 0);
}

void AlbumDlgTest::deletingOnlyPhotoOfOpenedList()
{
    CDialogFixture fixture;
    const std::string strList =
        fixture.MakeList("solo.pl", {fixture.MakePhoto("a.png", 240, 160, Qt::red)});
    CAlbumDlg& dlg = fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dlg.windowTitle(), kTitle + QStringLiteral(" (solo)"));
    QCOMPARE(fixture.RowCount(), 1);

    fixture.Click("delete");
    QCOMPARE(fixture.RowCount(), 0);
    // With its last photo gone the list is a new one: it loses its name and cannot be saved,
    // though it was opened from a file.
    QCOMPARE(dlg.windowTitle(), kTitle);
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
    QVERIFY(!fixture.Command(ID_FILE_SAVE_AS)->isEnabled());
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#000000"));

    fixture.AddPhoto(fixture.MakePhoto("b.png", 240, 160, Qt::blue));
    // The key asks for a name instead of writing to solo.pl, so the path was forgotten as well as
    // the caption. No file is queued, so the dialog counts as cancelled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fixture.m_prompts.m_calls.back().fileDialog, FileDialogId::SaveListAs);
    // Emptied again, the list has nothing to lose, and Quit must close the window without a
    // question.
    fixture.Click("delete");
    const std::size_t nCalls = fixture.m_prompts.m_calls.size();
    fixture.Click("quit");
    QCOMPARE(fixture.m_prompts.m_calls.size(), nCalls);
    QVERIFY(!dlg.isVisible());
}

// The first four put another list in place of the present one; the other five close the window.
enum class Way {
    NewMenu,
    NewKey,
    OpenMenu,
    RecentList,
    QuitButton,
    Escape,
    EnterInList,
    FileQuit,
    CloseBox,
};

// No and YesThenSave let the command go on. The other two stop it and must leave the list as it
// was, even though YesThenCancelDialog began with a Yes.
enum class Reply { Cancel, No, YesThenCancelDialog, YesThenSave };

void AlbumDlgTest::askBeforeLosingChanges_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<Reply>("reply");
    const std::pair<const char*, Way> ways[] = {
        {"New", Way::NewMenu},       {"Ctrl+N", Way::NewKey},
        {"Open", Way::OpenMenu},     {"recent list", Way::RecentList},
        {"Quit", Way::QuitButton},   {"Escape", Way::Escape},
        {"Enter", Way::EnterInList}, {"File Quit", Way::FileQuit},
        {"close box", Way::CloseBox}};
    const std::pair<const char*, Reply> replies[] = {{"Cancel", Reply::Cancel},
                                                     {"No", Reply::No},
                                                     {"Yes, no name", Reply::YesThenCancelDialog},
                                                     {"Yes, saved", Reply::YesThenSave}};
    // Nine ways with four replies each make 36 rows.
    for (const auto& [szWay, way] : ways) {
        for (const auto& [szReply, reply] : replies)
            QTest::addRow("%s, %s", szWay, szReply) << way << reply;
    }
}

void AlbumDlgTest::askBeforeLosingChanges()
{
    QFETCH(Way, way);
    QFETCH(Reply, reply);
    CDialogFixture fixture;
    const std::string strOther =
        fixture.MakeList("other.pl", {fixture.MakePhoto("o.png", 240, 160, Qt::green)});
    // Stored before Start() so that the dialog finds the list among its recent files and offers it
    // as ID_RECENT_FILE1.
    fixture.StoreSetting(QStringLiteral("MRU/TotalFiles"), 1);
    fixture.StoreSetting(QStringLiteral("MRU/File_0"), QString::fromStdString(strOther));
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("mine.png", 240, 160, Qt::red));
    QCOMPARE(fixture.FocusName(), QStringLiteral("photoList"));
    CScriptedPrompts& prompts = fixture.m_prompts;
    // Forgets the Add that made the list modified, so that the calls counted below start at 0.
    prompts.m_calls.clear();

    // Open asks for its file before it asks about the changes, so this file has to be queued ahead
    // of the one a Yes needs.
    if (way == Way::OpenMenu)
        prompts.m_files.push_back(strOther);
    const std::string strSaved = fixture.Dir() + "mine.pl";
    switch (reply) {
    case Reply::Cancel:
        prompts.m_answers.push_back(MessageAnswer::Cancel);
        break;
    case Reply::No:
        prompts.m_answers.push_back(MessageAnswer::No);
        break;
    case Reply::YesThenCancelDialog:
        prompts.m_answers.push_back(MessageAnswer::Yes);
        // An empty entry is a dialog the user cancels on purpose; it does not count as unscripted,
        // so m_nUnscripted can still be checked for 0.
        prompts.m_files.push_back(std::nullopt);
        break;
    case Reply::YesThenSave:
        prompts.m_answers.push_back(MessageAnswer::Yes);
        prompts.m_files.push_back(strSaved);
        break;
    }

    switch (way) {
    case Way::NewMenu:
        fixture.Trigger(ID_FILE_NEW);
        break;
    case Way::NewKey:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        break;
    case Way::OpenMenu:
        fixture.Trigger(ID_FILE_OPEN);
        break;
    case Way::RecentList:
        fixture.Trigger(ID_RECENT_FILE1);
        break;
    case Way::QuitButton:
        fixture.Click("quit");
        break;
    case Way::Escape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Way::EnterInList:
        // With the focus in the list, Enter closes the dialog; on a button it presses that button,
        // as enterOnButtonPressesIt checks.
        QTest::keyClick(dlg.GetListView(), Qt::Key_Return);
        break;
    case Way::FileQuit:
        fixture.Trigger(ID_FILE_QUIT);
        break;
    case Way::CloseBox:
        dlg.close();
        break;
    }

    // Walks through the calls in the order they must come: the file dialog of Open, if any, then
    // the question, then the dialog for a name after a Yes.
    std::size_t nCall = 0;
    if (way == Way::OpenMenu) {
        QCOMPARE(prompts.m_calls.at(nCall).fileDialog, FileDialogId::OpenList);
        ++nCall;
    }
    const PromptCall& question = prompts.m_calls.at(nCall++);
    QCOMPARE(question.kind, PromptCall::Message);
    QCOMPARE(question.strText, kModifiedQuestion);
    QCOMPARE(question.messageKind, MessageKind::Question);
    QCOMPARE(question.strCaption, kTitle);
    if (reply == Reply::YesThenCancelDialog || reply == Reply::YesThenSave)
        QCOMPARE(prompts.m_calls.at(nCall++).fileDialog, FileDialogId::SaveModifiedList);
    QCOMPARE(prompts.m_calls.size(), nCall); // nothing more: no "saved" message
    QCOMPARE(prompts.m_nUnscripted, 0);

    const bool bGoesOn = reply == Reply::No || reply == Reply::YesThenSave;
    if (reply == Reply::YesThenSave) {
        QVERIFY(QFileInfo::exists(QString::fromStdString(strSaved)));
        // Opening the other list afterwards puts that one first, so the list just saved moves to
        // place 1. New and the ways to quit open nothing and leave it at 0.
        QCOMPARE(dlg.GetRecentFile(way == Way::OpenMenu || way == Way::RecentList ? 1 : 0),
                 strSaved);
    }
    // A stopped command leaves window, rows, caption and the modified mark untouched, so the user
    // can go on working or be asked again.
    if (!bGoesOn) {
        QVERIFY(dlg.isVisible());
        QCOMPARE(fixture.RowCount(), 1);
        QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("mine"));
        QVERIFY(dlg.GetPhotoList()->IsModified());
        QCOMPARE(dlg.windowTitle(), kTitle);
        return;
    }
    switch (way) {
    case Way::NewMenu:
    case Way::NewKey:
        QVERIFY(dlg.isVisible());
        QCOMPARE(fixture.RowCount(), 0);
        QCOMPARE(dlg.windowTitle(), kTitle);
        QVERIFY(!fixture.Command(ID_FILE_SAVE_AS)->isEnabled());
        break;
    case Way::OpenMenu:
    case Way::RecentList:
        QVERIFY(dlg.isVisible());
        QCOMPARE(fixture.RowCount(), 1);
        QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("o"));
        QCOMPARE(dlg.windowTitle(), kTitle + QStringLiteral(" (other)"));
        QCOMPARE(dlg.GetRecentFile(0), strOther);
        // The preview must show the new list's green photo and not the red one that was just given
        // up.
        QCOMPARE(ColorAt(fixture.PreviewImage(), 5, 5), QStringLiteral("#00ff00"));
        break;
    // The five ways that close the window.
    default:
        QVERIFY(!dlg.isVisible());
        break;
    }
}

void AlbumDlgTest::failedSaveInQuestionKeepsList()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("mine.png", 240, 160, Qt::red));
    fixture.m_prompts.m_answers.push_back(MessageAnswer::Yes);
    // The answer is Yes, but the chosen file cannot be written. Closing now would lose the
    // changes, so Quit has to be given up.
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "missing-folder/mine.pl");
    fixture.Click("quit");
    // In this order: first the question, then the news that the save failed.
    QCOMPARE(fixture.m_prompts.Messages(),
             QStringList({kModifiedQuestion, QStringLiteral("Photos List Not Saved")}));
    QVERIFY(dlg.isVisible());
    QCOMPARE(fixture.RowCount(), 1);
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QCOMPARE(dlg.GetRecentCount(), 0);
}

void AlbumDlgTest::openUnreadableList()
{
    CDialogFixture fixture;
    const std::string strGone = fixture.Dir() + "gone.pl";
    fixture.StoreSetting(QStringLiteral("MRU/TotalFiles"), 1);
    fixture.StoreSetting(QStringLiteral("MRU/File_0"), QString::fromStdString(strGone));
    CAlbumDlg& dlg = fixture.Start();
    // The fourteen entries of startState, and two more for one recent list: its own entry and a
    // separator.
    QCOMPARE(fixture.MenuTexts().size(), 16);
    fixture.Trigger(ID_RECENT_FILE1);
    // The missing file is passed over without a message; what the user sees is that its entry goes
    // away.
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(0));
    QCOMPARE(fixture.RowCount(), 0);
    QCOMPARE(dlg.windowTitle(), kTitle);
    QCOMPARE(dlg.GetRecentCount(), 0);
    // With the last recent list gone its separator goes too.
    QCOMPARE(fixture.MenuTexts().size(), 14);
    QVERIFY(!dlg.GetPhotoList()->IsModified());
}

void AlbumDlgTest::generate_data()
{
    QTest::addColumn<int>("photos"); // 0 none, 1 unreadable only, 2 one good photo
    QTest::addColumn<QString>("message");
    // An empty list is told at once, without a file dialog first.
    QTest::newRow("empty list") << 0 << "Error During Generate";
    QTest::newRow("no picture loaded") << 1 << "Error During Generate";
    QTest::newRow("one photo") << 2 << "Generate Over";
}

void AlbumDlgTest::generate()
{
    QFETCH(int, photos);
    QFETCH(QString, message);
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    if (photos == 1)
        fixture.AddPhoto(fixture.MakeBrokenPhoto("broken.png"));
    if (photos == 2)
        fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    // Adding a photo has already set the mark where there is one. Making the ROM is no change to
    // the list, so the mark is compared with this value and not with a fixed one.
    const int bModified = dlg.GetPhotoList()->IsModified();
    const std::string strRom = fixture.Dir() + "album.gba";
    // Queued in all three cases; with an empty list it is never asked for.
    fixture.m_prompts.m_files.push_back(strRom);
    const std::size_t nBefore = fixture.m_prompts.m_calls.size();
    fixture.Click("generate");

    QCOMPARE(fixture.m_prompts.m_calls.back().kind, PromptCall::Message);
    QCOMPARE(fixture.m_prompts.Messages(), QStringList({message}));
    QCOMPARE(fixture.m_prompts.m_calls.back().messageKind,
             photos == 2 ? MessageKind::Information : MessageKind::Error);
    const std::size_t nCalls = fixture.m_prompts.m_calls.size();
    // The empty list gives the error alone; otherwise the file dialog comes first and then the
    // message, even when no photo has a picture.
    QCOMPARE(nCalls - nBefore, std::size_t(photos == 0 ? 1 : 2));
    if (photos != 0)
        QCOMPARE(fixture.m_prompts.m_calls.at(nCalls - 2).fileDialog, FileDialogId::GenerateRom);
    // The error's second line says why.
    const QString details[] = {"The list has no photos.", "No photo of the list has a picture.", ""};
    if (photos != 2)
        QCOMPARE(fixture.m_prompts.m_calls.back().strDetails, details[photos]);
    QCOMPARE(dlg.GetPhotoList()->IsModified(), bModified);
    QCOMPARE(dlg.windowTitle(), kTitle);
    if (photos == 2) {
        QFile rom(QString::fromStdString(strRom));
        QVERIFY(rom.open(QIODevice::ReadOnly));
        const QByteArray bytes = rom.readAll();
        QVERIFY(bytes.startsWith(QByteArray(192, '\x2a')));
        QVERIFY(bytes.contains("PHOTOS"));
    }
}

void AlbumDlgTest::colourChange()
{
    CDialogFixture fixture;
    const std::string strList =
        fixture.MakeList("trip.pl", {fixture.MakePhoto("a.png", 200, 100, Qt::red)});
    CAlbumDlg& dlg = fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    // Set up after the list was opened, since opening it fills the rows.
    const CRowRebuildSpy rebuilds(dlg.GetListModel());
    // A pixmap's key changes when it is replaced or drawn on, so an equal key later shows that the
    // same bitmap is still in use.
    const qint64 nBitmap = dlg.GetPreview()->GetBitmap().cacheKey();

    fixture.m_prompts.m_colors.push_back(RGB(255, 255, 0));
    fixture.Click("backgroundColor");
    QCOMPARE(fixture.m_prompts.m_calls.back().kind, PromptCall::Color);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetColor(), RGB(255, 255, 0));
    QVERIFY(dlg.GetPhotoList()->IsModified());
    QVERIFY(fixture.Command(ID_FILE_SAVE)->isEnabled());
    // The 200x100 photo leaves 20 columns on each side and 30 lines above and below, so the corner
    // shows the background and the centre the photo.
    QTRY_COMPARE(ColorAt(fixture.PreviewImage(), 0, 0), QStringLiteral("#ffff00"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 120, 80), QStringLiteral("#ff0000"));
    QCOMPARE(dlg.GetPreview()->GetBitmap().cacheKey(), nBitmap); // repainted, not rebuilt
    // The colour is not shown in the rows, so they need no rebuilding; that also leaves the focus
    // on the button.
    QCOMPARE(rebuilds.Count(), 0);
    QCOMPARE(fixture.FocusName(), QStringLiteral("backgroundColor"));
}

void AlbumDlgTest::enterOnButtonPressesIt()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.Button("add")->setFocus();
    QTest::keyClick(fixture.Button("add"), Qt::Key_Return);
    // One press, one dialog: the key must not also reach the dialog and close it.
    QCOMPARE(fixture.m_prompts.m_calls.size(), std::size_t(1));
    QCOMPARE(fixture.m_prompts.m_calls[0].fileDialog, FileDialogId::AddPhoto);
    QVERIFY(dlg.isVisible());
}

void AlbumDlgTest::openShowsNewListsPhoto()
{
    CDialogFixture fixture;
    const std::string strRed =
        fixture.MakeList("red.pl", {fixture.MakePhoto("r.png", 240, 160, Qt::red)});
    const std::string strBlue =
        fixture.MakeList("blue.pl", {fixture.MakePhoto("b.png", 240, 160, Qt::blue)});
    CAlbumDlg& dlg = fixture.Start();
    // Goes back and forth between the lists. The photos of a closed list are gone, and a new one
    // may be given the address of an old one, so the pointer alone does not prove the preview is
    // up to date; the colour is checked as well.
    for (int i = 0; i < 3; ++i) {
        for (const auto& [strList, strColor] :
             {std::pair{strRed, QStringLiteral("#ff0000")}, std::pair{strBlue, QStringLiteral("#0000ff")}}) {
            fixture.m_prompts.m_files.push_back(strList);
            fixture.Trigger(ID_FILE_OPEN);
            QCOMPARE(dlg.GetPreview()->GetPhoto(), dlg.GetPhotoList()->GetCurrent());
            QCOMPARE(ColorAt(fixture.PreviewImage(), 100, 100), strColor);
            QCOMPARE(fixture.SelectedRows(), QList<int>({0}));
        }
    }
}

void AlbumDlgTest::clickingRowMakesItCurrent()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    fixture.AddPhoto(fixture.MakePhoto("b.png", 240, 160, Qt::green));
    fixture.AddPhoto(fixture.MakePhoto("c.png", 240, 160, Qt::blue));
    dlg.GetPhotoList()->SetModified(0);
    dlg.UpdateMenuState();
    // The last photo added is current, so the click on the first row is a real change.
    fixture.ClickRow(0);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("a"));
    QCOMPARE(fixture.SelectedRows(), QList<int>({0}));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 10, 10), QStringLiteral("#ff0000"));
    fixture.ClickRow(1);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("b"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 10, 10), QStringLiteral("#00ff00"));
    // Choosing a photo changes nothing that is saved.
    QVERIFY(!dlg.GetPhotoList()->IsModified());
    QVERIFY(!fixture.Command(ID_FILE_SAVE)->isEnabled());
}

void AlbumDlgTest::arrowKeysMoveCurrent()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    for (const char* szName : {"a.png", "b.png", "c.png"})
        fixture.AddPhoto(fixture.MakePhoto(szName, 240, 160, Qt::red));
    // Starts from c, the last one added and so the current one.
    QTest::keyClick(dlg.GetListView(), Qt::Key_Up);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("b"));
    QTest::keyClick(dlg.GetListView(), Qt::Key_Up);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("a"));
    QCOMPARE(fixture.SelectedRows(), QList<int>({0}));
    QTest::keyClick(dlg.GetListView(), Qt::Key_End);
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("c"));
}

void AlbumDlgTest::ctrlClickDeselectKeepsCurrent()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    fixture.AddPhoto(fixture.MakePhoto("b.png", 240, 160, Qt::green));
    fixture.ClickRow(0);
    // A Ctrl click on a selected row takes the selection away. Current and selected are separate
    // things: the photo stays current and in the preview.
    fixture.ClickRow(0, Qt::ControlModifier);
    QCOMPARE(fixture.SelectedRows(), QList<int>());
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("a"));
    QCOMPARE(ColorAt(fixture.PreviewImage(), 10, 10), QStringLiteral("#ff0000"));
    // With no row selected, Delete acts on the current photo: a goes and b stays.
    fixture.Click("delete");
    QCOMPARE(fixture.RowCount(), 1);
    QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("b"));
}

void AlbumDlgTest::lastChangedRowIsCurrent()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    for (const char* szName : {"a.png", "b.png", "c.png", "d.png"})
        fixture.AddPhoto(fixture.MakePhoto(szName, 240, 160, Qt::red));
    fixture.ClickRow(0);
    // A Shift click selects from the row clicked before to this one, and the row clicked last
    // becomes current.
    fixture.ClickRow(2, Qt::ShiftModifier);
    QCOMPARE(fixture.SelectedRows(), QList<int>({0, 1, 2}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("c"));
    // This click removes b from the selection and still makes it current, so the current photo
    // need not be a selected one.
    fixture.ClickRow(1, Qt::ControlModifier);
    QCOMPARE(fixture.SelectedRows(), QList<int>({0, 2}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("b"));
    fixture.ClickRow(3, Qt::ControlModifier);
    QCOMPARE(fixture.SelectedRows(), QList<int>({0, 2, 3}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("d"));
    fixture.ClickRow(0); // among several selected: the clicked one alone
    QCOMPARE(fixture.SelectedRows(), QList<int>({0}));
    QCOMPARE(dlg.GetPhotoList()->GetCurrent()->GetTitle(), std::string("a"));
}

void AlbumDlgTest::sameNameInTwoFolders()
{
    CDialogFixture fixture;
    fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("one/beach.png", 240, 160, Qt::red));
    fixture.AddPhoto(fixture.MakePhoto("two/beach.png", 240, 160, Qt::red));
    // Two photos may have the same name; the path column tells them apart.
    QCOMPARE(fixture.Row(0)->text(0), fixture.Row(1)->text(0));
    QCOMPARE(fixture.Row(0)->text(2), QString::fromStdString(fixture.Dir() + "one/"));
    QCOMPARE(fixture.Row(1)->text(2), QString::fromStdString(fixture.Dir() + "two/"));
}

void AlbumDlgTest::rebuildKeepsCurrentAndPreview()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    fixture.AddPhoto(fixture.MakePhoto("b.png", 240, 160, Qt::green));
    // Kept as a pointer, to check that the move shifts the same item and does not put a copy in
    // its place.
    CPhotoItem* pMoved = dlg.GetPhotoList()->GetCurrent();
    const qint64 nBitmap = dlg.GetPreview()->GetBitmap().cacheKey();
    fixture.Click("up");
    QCOMPARE(dlg.GetPhotoList()->GetCurrent(), pMoved);
    QCOMPARE(dlg.GetPreview()->GetPhoto(), pMoved);
    // The photo shown is the same, so its bitmap must not be made again for a mere change of
    // order.
    QCOMPARE(dlg.GetPreview()->GetBitmap().cacheKey(), nBitmap);
    QCOMPARE(fixture.SelectedRows(), QList<int>({0}));

    // New empties the rows and leaves the focus where it was.
    fixture.Button("quit")->setFocus();
    // The Adds and the move left the list modified, so New asks first; No gives the changes up.
    fixture.m_prompts.m_answers.push_back(MessageAnswer::No);
    fixture.Trigger(ID_FILE_NEW);
    QCOMPARE(fixture.RowCount(), 0);
    QCOMPARE(fixture.SelectedRows(), QList<int>());
    QCOMPARE(fixture.FocusName(), QStringLiteral("quit"));
    // The photos were deleted with the list, so the preview must no longer point to one.
    QCOMPARE(dlg.GetPreview()->GetPhoto(), nullptr);
}

void AlbumDlgTest::selectionPalerWithoutFocus()
{
    CDialogFixture fixture;
    CAlbumDlg& dlg = fixture.Start();
    fixture.AddPhoto(fixture.MakePhoto("a.png", 240, 160, Qt::red));
    CPhotoListView* pView = dlg.GetListView();
    // Past the end of the name "a", where only the row's background shows.
    const QPoint inRow(140, pView->visualRect(pView->model()->index(0, 0)).center().y());
    const QColor base = pView->palette().color(QPalette::Active, QPalette::Base);
    QCOMPARE(fixture.FocusName(), QStringLiteral("photoList"));
    // Taken before the click on the button, while the list has the focus.
    const QColor focused = pView->viewport()->grab().toImage().pixelColor(inRow);
    QVERIFY(focused != base);

    // The rows a command acts on stay in sight, plainly not where the keys go.
    fixture.Click("up"); // the only photo: nothing moves, the button keeps the focus
    QCOMPARE(fixture.FocusName(), QStringLiteral("up"));
    QCOMPARE(fixture.SelectedRows(), QList<int>({0}));
    const QColor unfocused = pView->viewport()->grab().toImage().pixelColor(inRow);
    // Still different from an unselected row, so the selection can be seen without the focus.
    QVERIFY(unfocused != base);
    QVERIFY(unfocused != focused);
    // Paler means closer to the background in lightness. Comparing distances holds for a dark
    // palette as well, where paler is the darker colour.
    QVERIFY(std::abs(unfocused.lightness() - base.lightness()) <
            std::abs(focused.lightness() - base.lightness()));
}

// Supplies main(). The moc file is included after it because the class with Q_OBJECT is declared
// in this source file and not in a header.
QTEST_MAIN(AlbumDlgTest)
#include "AlbumDlgTest.moc"
