// SPDX-License-Identifier: MIT
// The photo list view shows each photo's row in the look of its status (a
// thumbnail, or loading, or not read and why, in both languages), and turns
// drops of files, drags of rows and the Delete key into requests for the
// dialog, with the right rows and places, without changing anything itself.

#include "DragEvents.h"
#include "TestFiles.h"
#include "app/LanguageTexts.h"
#include "model/PhotoList.h"
#include "picture/PictureLibrary.h"
#include "picture/PictureStatus.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

// Lets the enum travel in a QVariant, as addColumn() and QFETCH need. The macro specializes a
// global template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(PictureStatus)

namespace {

// The decoration a row is expected to show: its own thumbnail or one of the two marks of
// MarkPixmap().
enum class IconKind { Thumbnail, Loading, Warning };

// Where a drop lands: a row's upper or lower half, or the space below the rows.
enum class Spot { Upper, Lower, Below };

// The darkest pixel of a rectangle of an image, as a grey level.
int Darkest(const QImage& image, const QRect& rect)
{
    // Starts at white, so any pixel can lower it and an empty rectangle gives 255. The rectangle
    // has to lie inside the image.
    int nDarkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            nDarkest = std::min(nDarkest, qGray(image.pixel(x, y)));
    return nDarkest;
}

} // namespace

// Placed after the unnamed namespace is closed, yet before the test functions that use the types
// as columns.
Q_DECLARE_METATYPE(IconKind)
Q_DECLARE_METATYPE(Spot)

class PhotoListViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowLooksByStatus_data();
    void rowLooksByStatus();
    void reasonsInFrench();
    void rowFillsInWhenItsPictureArrives();
    void thumbnailFitsThePictureIntoItsBox_data();
    void thumbnailFitsThePictureIntoItsBox();
    void pathIsElidedInItsMiddle();
    void dropOfFilesGoesBeforeTheDropRow_data();
    void dropOfFilesGoesBeforeTheDropRow();
    void dropWithoutFilesIsRefused();
    void dragOfRowsAsksForAMove_data();
    void dragOfRowsAsksForAMove();
    void rowsDraggedFromAnotherViewAreRefused();
    void mouseDragCarriesTheSelectedRows();
    void dropLineShowsWhereTheRowsGo();
    void deleteKeyAsksForDeletion_data();
    void deleteKeyAsksForDeletion();
    void doubleClickOnTheNameEditsTheCaption();
    void screenshotOfEveryLook();

private:
    // Writes a real picture file and loads it, so the row gets its status and picture by way of a
    // file.
    CPhotoItem* AddLoaded(const std::string& strName, int w, int h,
                          const std::function<QColor(int, int)>& pixel = [](int, int) {
                              // The default paints every pixel red, for tests to which the content
                              // does not matter.
                              return QColor(Qt::red);
                          });
    // Sets the status by hand and leaves the disk alone, so any failure can be shown without a
    // file that causes it.
    CPhotoItem* AddWithStatus(const std::string& strName, PictureStatus status);
    void AddRows(int nCount);
    // A point in viewport coordinates, as the drag events expect.
    QPoint SpotOf(int nRow, Spot spot) const;
    // Sends a drag's enter, move and drop at pos, as a drag gives them.
    void DragAndDrop(const QMimeData& data, const QPoint& pos, Qt::DropActions actions,
                     bool* pAccepted = nullptr, Qt::DropAction* pAction = nullptr);
    void SelectRows(const QList<int>& rows);
    // The model takes over the photo; the returned pointer is borrowed and good while the row
    // exists.
    CPhotoItem* Append(std::unique_ptr<CPhotoItem> photo);
    QModelIndex Cell(int nRow, int nColumn) const { return m_pModel->index(nRow, nColumn); }
    QString Text(int nRow, int nColumn) const { return Cell(nRow, nColumn).data().toString(); }
    QString Tip(int nRow, int nColumn) const
    {
        return Cell(nRow, nColumn).data(Qt::ToolTipRole).toString();
    }
    QPixmap Decoration(int nRow) const
    {
        return Cell(nRow, 0).data(Qt::DecorationRole).value<QPixmap>();
    }
    // Also the row at which Append() inserts, since it is one past the last.
    int Rows() const { return m_pModel->rowCount(); }

    // Made anew by init() for each test. The view is a child of m_pWindow and the model is given a
    // plain pointer to m_pList, which fixes the order in cleanup().
    std::unique_ptr<TempFolder> m_pRoot;
    std::unique_ptr<QWidget> m_pWindow;
    std::unique_ptr<CPhotoList> m_pList;
    std::unique_ptr<CPhotoListModel> m_pModel;
    CPhotoListView* m_pView = nullptr;
};

void PhotoListViewTest::init()
{
    m_pRoot = std::make_unique<TempFolder>();
    m_pWindow = std::make_unique<QWidget>();
    m_pList = std::make_unique<CPhotoList>();
    m_pModel = std::make_unique<CPhotoListModel>();
    m_pModel->SetList(m_pList.get());
    m_pModel->SetHeadings({"Name", "Size", "Path"});
    m_pView = new CPhotoListView(m_pWindow.get());
    m_pView->setModel(m_pModel.get());
    // Fixed widths keep the cells at known places. Their sum of 468 stays below the view's 500, so
    // all three columns are in sight.
    const int widths[] = {148, 64, 256};
    for (int i = 0; i < 3; ++i)
        m_pView->header()->resizeSection(i, widths[i]);
    m_pView->setGeometry(0, 0, 500, 400);
    m_pWindow->resize(500, 400);
    m_pWindow->show();
    // Tests grab the viewport and ask for row rectangles, so the window has to be laid out and
    // shown first.
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
}

void PhotoListViewTest::cleanup()
{
    // Users go before what they use: the window with the view, then the model, then the list the
    // model points to, and the folder last.
    m_pWindow.reset();
    m_pModel.reset();
    m_pList.reset();
    m_pRoot.reset();
}

CPhotoItem* PhotoListViewTest::AddLoaded(const std::string& strName, int w, int h,
                                         const std::function<QColor(int, int)>& pixel)
{
    const std::string strPath = m_pRoot->Path(strName);
    // Names such as "pics/beach.png" need their folder before the file can be written.
    QDir().mkpath(QFileInfo(QString::fromStdString(strPath)).path());
    WritePicture(strPath, w, h, pixel);
    auto pPhoto = std::make_unique<CPhotoItem>();
    pPhoto->Load(strPath);
    return Append(std::move(pPhoto));
}

CPhotoItem* PhotoListViewTest::Append(std::unique_ptr<CPhotoItem> photo)
{
    // Taken before the move, after which photo is null.
    CPhotoItem* pPhoto = photo.get();
    std::vector<std::unique_ptr<CPhotoItem>> photos;
    photos.push_back(std::move(photo));
    // One row number for the one photo: the current row count, so the photo goes behind the last
    // row.
    m_pModel->InsertPhotos({Rows()}, std::move(photos));
    return pPhoto;
}

CPhotoItem* PhotoListViewTest::AddWithStatus(const std::string& strName, PictureStatus status)
{
    auto pPhoto = std::make_unique<CPhotoItem>();
    pPhoto->SetPath(m_pRoot->Path(strName));
    // No picture comes with the status, which suits every status but Loaded; rowLooksByStatus()
    // uses AddLoaded() for that one.
    pPhoto->SetPicture(nullptr, status);
    return Append(std::move(pPhoto));
}

void PhotoListViewTest::AddRows(int nCount)
{
    for (int i = 0; i < nCount; ++i)
        AddWithStatus("row" + std::to_string(i) + ".png", PictureStatus::Pending);
    // Holds only if the list was empty before the call. A failure here ends the helper but not the
    // calling test.
    QCOMPARE(Rows(), nCount);
}

QPoint PhotoListViewTest::SpotOf(int nRow, Spot spot) const
{
    // Below ignores nRow and measures from the last row, so at least one row must exist.
    const int nLast = Rows() - 1;
    const QRect rect = m_pView->visualRect(Cell(spot == Spot::Below ? nLast : nRow, 0));
    if (spot == Spot::Below)
        return QPoint(rect.center().x(), rect.bottom() + 10);
    // Two pixels in from the edge is clearly in one half. For a row from y 40 to 69, Upper gives
    // 42, Lower 67, and Below, when it is the last row, 79.
    return QPoint(rect.center().x(), spot == Spot::Upper ? rect.top() + 2 : rect.bottom() - 2);
}

void PhotoListViewTest::DragAndDrop(const QMimeData& data, const QPoint& pos,
                                    Qt::DropActions actions, bool* pAccepted,
                                    Qt::DropAction* pAction)
{
    // Sent to the viewport, since that is the widget of a scroll area that receives drags. Either
    // result pointer may be null.
    const DragOutcome outcome = SendDrag(m_pView->viewport(), data, pos, actions);
    if (pAccepted != nullptr)
        *pAccepted = outcome.bAccepted;
    if (pAction != nullptr)
        *pAction = outcome.action;
}

void PhotoListViewTest::SelectRows(const QList<int>& rows)
{
    // Select adds to what is selected, so the old selection is cleared first and the loop then
    // gathers the rows. The Rows flag widens each cell to its whole row.
    m_pView->clearSelection();
    for (int nRow : rows)
        m_pView->selectionModel()->select(Cell(nRow, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void PhotoListViewTest::rowLooksByStatus_data()
{
    QTest::addColumn<PictureStatus>("status");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<IconKind>("icon");

    // A loaded row has a size and no reason; the rows below pair a reason with a mark instead of a
    // thumbnail.
    QTest::newRow("loaded") << PictureStatus::Loaded << "100x50" << "" << IconKind::Thumbnail;
    // While loading, the size column shows a single ellipsis character, not three dots.
    QTest::newRow("pending") << PictureStatus::Pending << QString(QChar(0x2026)) << "Loading..."
                             << IconKind::Loading;
    QTest::newRow("not found") << PictureStatus::NotFound << "" << "File not found"
                               << IconKind::Warning;
    QTest::newRow("not a regular file") << PictureStatus::NotRegularFile << ""
                                        << "Not a file but a folder or a device"
                                        << IconKind::Warning;
    QTest::newRow("unsupported") << PictureStatus::Unsupported << ""
                                 << "Not a picture Kalidor can read" << IconKind::Warning;
    QTest::newRow("too large") << PictureStatus::TooLarge << "" << "Picture too large to load"
                               << IconKind::Warning;
    QTest::newRow("damaged") << PictureStatus::Damaged << "" << "Damaged picture file"
                             << IconKind::Warning;
}

void PhotoListViewTest::rowLooksByStatus()
{
    QFETCH(PictureStatus, status);
    QFETCH(QString, size);
    QFETCH(QString, reason);
    QFETCH(IconKind, icon);

    // Loaded is the one status that needs a picture behind it, as the thumbnail is compared below.
    CPhotoItem* pPhoto = status == PictureStatus::Loaded
                             ? AddLoaded("pics/beach.png", 100, 50)
                             : AddWithStatus("pics/beach.png", status);
    QCOMPARE(pPhoto->GetStatus(), status);
    // Asked with the last column, to show that any cell of a row leads to its photo.
    QCOMPARE(CPhotoListModel::PhotoOfIndex(Cell(0, 2)), pPhoto);
    QCOMPARE(m_pModel->RowOf(pPhoto), 0);
    // The name comes without folder and extension, and the path column below holds the folder with
    // its closing slash.
    QCOMPARE(Text(0, 0), QStringLiteral("beach"));
    QCOMPARE(Text(0, 1), size);
    QCOMPARE(Text(0, 2), QString::fromStdString(m_pRoot->Path("pics/")));

    const QString path = QString::fromStdString(m_pRoot->Path("pics/beach.png"));
    // The reason stands on a line above the full path; a loaded picture has the path alone. All
    // three columns must give the same tip.
    const QString tip = reason.isEmpty() ? path : reason + QLatin1Char('\n') + path;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Tip(0, i), tip);

    const QSize box(CPhotoListModel::kThumbnailWidth, CPhotoListModel::kThumbnailHeight);
    QCOMPARE(m_pView->iconSize(), box);
    QImage expected;
    // The grey is the ground expected for a photo whose colour was not set; another default would
    // make the images differ.
    if (icon == IconKind::Thumbnail)
        expected = CPhotoListModel::MakeThumbnail(*pPhoto->GetPicture(), QColor(64, 64, 64)).toImage();
    else
        expected = CPhotoListModel::MarkPixmap(icon == IconKind::Loading).toImage();
    QCOMPARE(Decoration(0).toImage(), expected);
    // Every decoration fills the box, so that every name starts at one place.
    QCOMPARE(Decoration(0).size(), box);

    // The text of a row without picture is greyed: its darkest pixel lies well
    // away from the black of the text of a row that shows its picture.
    QVERIFY(!m_pView->selectionModel()->isRowSelected(0));
    // Lets the new row be laid out and painted before the viewport is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = m_pView->viewport()->grab().toImage();
    // The path column holds text without a decoration, so its darkest pixel belongs to the
    // letters.
    const QRect pathCell = m_pView->visualRect(Cell(0, 2));
    const int nDarkest = Darkest(shot, pathCell);
    // The limits leave a gap from 60 to 90 that fails both ways, so normal and greyed text cannot
    // be mistaken for each other.
    if (icon == IconKind::Thumbnail)
        QVERIFY2(nDarkest < 60, qPrintable(QString::number(nDarkest)));
    else
        QVERIFY2(nDarkest > 90, qPrintable(QString::number(nDarkest)));
}

void PhotoListViewTest::reasonsInFrench()
{
    m_pModel->SetLanguage(LANGUAGE_FRENCH);
    // Loaded is left out because it has no reason to translate.
    const struct {
        PictureStatus status;
        const char* szReason;
    } cases[] = {
        {PictureStatus::Pending, "Chargement..."},
        {PictureStatus::NotFound, "Fichier introuvable"},
        {PictureStatus::NotRegularFile, "Pas un fichier mais un dossier ou un périphérique"},
        {PictureStatus::Unsupported, "Pas une image que Kalidor sait lire"},
        {PictureStatus::TooLarge, "Image trop grande pour être chargée"},
        {PictureStatus::Damaged, "Fichier image endommagé"},
    };
    // Each case adds one more row with the same path, so the row is looked up by photo instead of
    // being taken as 0.
    for (const auto& c : cases) {
        CPhotoItem* pPhoto = AddWithStatus("x.png", c.status);
        QCOMPARE(Tip(m_pModel->RowOf(pPhoto), 0),
                 QString::fromUtf8(c.szReason) + QLatin1Char('\n') +
                     QString::fromStdString(m_pRoot->Path("x.png")));
    }
}

void PhotoListViewTest::rowFillsInWhenItsPictureArrives()
{
    // Added first to put the late photo at row 1; a change wrongly told for row 0 would then be
    // noticed.
    CPhotoItem* pOther = AddWithStatus("other.png", PictureStatus::Pending);
    CPhotoItem* pPhoto = AddWithStatus("late.png", PictureStatus::Pending);
    QCOMPARE(m_pModel->RowOf(pPhoto), 1);
    // Created after the rows, so it records just what happens from here on.
    QSignalSpy changes(m_pModel.get(), &QAbstractItemModel::dataChanged);

    // The file appears only now, after its row, as when a picture arrives late.
    WritePicture(m_pRoot->Path("late.png"), 480, 320, Qt::blue);
    pPhoto->Load(m_pRoot->Path("late.png"));
    QCOMPARE(pPhoto->GetStatus(), PictureStatus::Loaded);
    // Loading changes the photo but does not tell the model, which has to be told which photos are
    // new.
    m_pModel->PhotosChanged({pPhoto});

    // Its row alone, told as changed.
    QCOMPARE(changes.count(), 1);
    // The first two arguments of dataChanged are the top left and bottom right cells; both in row
    // 1 means that no other row is redrawn.
    QCOMPARE(changes[0][0].value<QModelIndex>().row(), 1);
    QCOMPARE(changes[0][1].value<QModelIndex>().row(), 1);
    // 480x320 is halved to 240x160, so the column gives the size of the picture as held, not of
    // the file.
    QCOMPARE(Text(1, 1), QStringLiteral("240x160"));
    // The reason is gone from the tip as soon as the picture is there.
    QCOMPARE(Tip(1, 0), QString::fromStdString(m_pRoot->Path("late.png")));
    QCOMPARE(Decoration(1).toImage(),
             CPhotoListModel::MakeThumbnail(*pPhoto->GetPicture(), QColor(64, 64, 64)).toImage());
    // The other row keeps its look.
    QCOMPARE(Text(m_pModel->RowOf(pOther), 1), QString(QChar(0x2026)));

    // A photo no row shows changes nothing.
    CPhotoItem stranger;
    // A photo outside the list must be ignored without a signal, so the count stays at 1.
    m_pModel->PhotosChanged({&stranger});
    QCOMPARE(m_pModel->RowOf(&stranger), -1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Rows(), 2);
}

void PhotoListViewTest::thumbnailFitsThePictureIntoItsBox_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("placed");

    // Every row uses one scale, 36 / 240 = 24 / 160 = 0.15, instead of enlarging small pictures to
    // fill the box.
    QTest::newRow("screen-sized fills the box") << 240 << 160 << QRect(0, 0, 36, 24);
    // 100 * 0.15 is 15 wide, and (36 - 15) / 2 leaves 10 whole pixels on the left.
    QTest::newRow("upright is centred across") << 100 << 160 << QRect(10, 0, 15, 24);
    // 20 * 0.15 is 3 high, and (24 - 3) / 2 leaves 10 whole pixels above.
    QTest::newRow("wide strip is centred down") << 240 << 20 << QRect(0, 10, 36, 3);
    // 10 by 6 comes to 1.5 by 0.9, shown as a single pixel at (36 - 1) / 2 = 17 and (24 - 1) / 2 =
    // 11.
    QTest::newRow("small is as small as on the screen") << 10 << 6 << QRect(17, 11, 1, 1);
    // 1 * 0.15 would round away to nothing, so the width is kept at one pixel or more.
    QTest::newRow("one pixel wide keeps one pixel") << 1 << 160 << QRect(17, 0, 1, 24);
}

void PhotoListViewTest::thumbnailFitsThePictureIntoItsBox()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRect, placed);

    // Red upper half, blue lower half, bottom row first as the library holds it.
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // y counts from the bottom. With h = 160, y = 159 is the top row and gives 0 < 80,
            // red; y = 0 gives 159, blue.
            const bool bUpper = h - 1 - y < h / 2;
            // Three bytes to a pixel, red first; the green byte keeps the 0 the vector was filled
            // with.
            std::uint8_t* p = &bytes[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
            p[0] = bUpper ? 255 : 0;
            p[2] = bUpper ? 0 : 255;
        }
    // The picture points into bytes, which therefore has to stay alive and unchanged while it is
    // used.
    const PPL_Picture picture{2, w, h, bytes.data(), w, h};
    // On the photo's colour, as the console shows the screen around it.
    const QColor ground(0, 200, 0);
    const QImage thumbnail =
        CPhotoListModel::MakeThumbnail(picture, ground).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(thumbnail.size(), QSize(36, 24));
    // A pixel must be ground exactly where the expected rectangle does not reach. Red and blue
    // have no green in them, so no picture pixel can pass for ground.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 36; ++x)
            QCOMPARE(QColor(thumbnail.pixel(x, y)) == ground, !placed.contains(x, y));
    // With one row both halves fall into the same pixel, so there is no upper and lower colour to
    // check.
    if (placed.height() >= 2) {
        const QRgb top = thumbnail.pixel(placed.center().x(), placed.top());
        const QRgb bottom = thumbnail.pixel(placed.center().x(), placed.bottom());
        // Scaling may blend a little at the border of the halves, hence limits instead of exact
        // colours. Red on top also shows that the rows were turned the right way up.
        QVERIFY(qRed(top) > 200 && qBlue(top) < 55);
        QVERIFY(qBlue(bottom) > 200 && qRed(bottom) < 55);
    }
}

void PhotoListViewTest::pathIsElidedInItsMiddle()
{
    // Two long folders that differ only at their ends, and two that differ only
    // at their starts: with both ends kept, each pair draws differently.
    const std::string strMiddle(60, 'm');
    // Rows() is read before each photo is added and runs 0, 1, 2. The paths become /a...end1,
    // /a...end2 and /b...end1, so the first differs from the second at its end and from the third
    // at its start.
    for (const char* szStart : {"/a", "/a", "/b"}) {
        auto photo = std::make_unique<CPhotoItem>();
        photo->SetPath(szStart + strMiddle + (Rows() == 1 ? "/end2/x.png" : "/end1/x.png"));
        Append(std::move(photo));
    }
    // Far too narrow for the 60 letters in the middle, so the text has to be shortened.
    m_pView->header()->resizeSection(2, 150);
    QCoreApplication::processEvents();
    const QImage shot = m_pView->viewport()->grab().toImage();
    const auto cell = [&](int nRow) {
        const QRect rect = m_pView->visualRect(Cell(nRow, 2));
        return shot.copy(rect);
    };
    const QImage first = cell(0), second = cell(1), third = cell(2);
    // With equal sizes, the inequalities below can come from the pixels alone.
    QCOMPARE(first.size(), second.size());
    QVERIFY(first != second);
    QVERIFY(first != third);
    // The model still gives the whole path: the shortening is a matter of drawing.
    QVERIFY(Text(0, 2).size() > 60);
}

void PhotoListViewTest::dropOfFilesGoesBeforeTheDropRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<int>("expectedRow");

    // The expected row is the one the files go in front of, and -1 stands for the end of the list.
    QTest::newRow("upper half of the first row") << 0 << Spot::Upper << 0;
    QTest::newRow("upper half of row 1") << 1 << Spot::Upper << 1;
    // The lower half of row 1 means the gap after it, which is the same as before row 2.
    QTest::newRow("lower half of row 1") << 1 << Spot::Lower << 2;
    // Row 3 is the last of four, so the gap after it is the end and is given as -1, not 4.
    QTest::newRow("lower half of the last row") << 3 << Spot::Lower << -1;
    QTest::newRow("below the last row") << 3 << Spot::Below << -1;
}

void PhotoListViewTest::dropOfFilesGoesBeforeTheDropRow()
{
    QFETCH(int, row);
    QFETCH(Spot, spot);
    QFETCH(int, expectedRow);

    AddRows(4);
    // Handed on as dropped: the dialog reads the folders.
    const QList<QUrl> urls = {QUrl::fromLocalFile(QString::fromStdString(m_pRoot->Path("single.jpg"))),
                              QUrl::fromLocalFile(QString::fromStdString(m_pRoot->Path("new")))};
    QMimeData data;
    data.setUrls(urls);

    QSignalSpy spy(m_pView, &CPhotoListView::filesDropped);
    QSignalSpy moves(m_pView, &CPhotoListView::rowsMoveRequested);
    bool bAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    // Copy and move are both offered, and the view has to settle on the copy so that the source
    // keeps its files.
    DragAndDrop(data, SpotOf(row, spot), Qt::CopyAction | Qt::MoveAction, &bAccepted, &action);
    QVERIFY(bAccepted);
    QCOMPARE(action, Qt::CopyAction);
    // The signal may come after the drop event has returned, so it is awaited.
    QTRY_COMPARE(spy.count(), 1);

    // Neither path exists on the disk, yet both are passed on unchanged and in order, so the view
    // does not look at the files.
    QCOMPARE(spy[0][0].value<QList<QUrl>>(), urls);
    QCOMPARE(spy[0][1].toInt(), expectedRow);
    QCOMPARE(moves.count(), 0);
    // The row count stays at 4 because the drop is just a request.
    QCOMPARE(Rows(), 4);
}

void PhotoListViewTest::dropWithoutFilesIsRefused()
{
    AddRows(2);
    QMimeData data;
    // Text that looks like a path is still not a list of files.
    data.setText(QStringLiteral("/some/where.png"));
    QSignalSpy spy(m_pView, &CPhotoListView::filesDropped);
    // Starts as true, so that a refusal has to be reported to pass.
    bool bAccepted = true;
    DragAndDrop(data, SpotOf(0, Spot::Upper), Qt::CopyAction, &bAccepted);
    QVERIFY(!bAccepted);
    // Gives a queued signal the chance to arrive; without it a late request would go unnoticed.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
}

void PhotoListViewTest::dragOfRowsAsksForAMove_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<int>("toRow"); // -2: no request

    // The target row is counted as the list stands before the move, with the dragged rows still in
    // place.
    QTest::newRow("block to the top") << QList<int>{2, 3} << 0 << Spot::Upper << 0;
    QTest::newRow("block below the last row") << QList<int>{0, 1} << 4 << Spot::Below << -1;
    QTest::newRow("block onto the last row's lower half")
        << QList<int>{1, 2} << 4 << Spot::Lower << -1;
    // The drop is before row 2, which is itself on the move, so the request names the next row
    // that stays: 3.
    QTest::newRow("scattered rows onto one of theirs")
        << QList<int>{0, 2, 4} << 2 << Spot::Upper << 3;
    // Row 4 is already last, but row 1 is not, so the rows still have to move and the end is asked
    // for.
    QTest::newRow("scattered rows onto their last") << QList<int>{1, 4} << 4 << Spot::Lower << -1;
    // The gap after row 2 is before row 3. Counted after the move row 1 would end at 2, but the
    // request keeps to the old numbers.
    QTest::newRow("one row down one place") << QList<int>{1} << 2 << Spot::Lower << 3;
    QTest::newRow("one row up one place") << QList<int>{3} << 2 << Spot::Upper << 2;
    // Rows 1 and 2 already stand right before row 3, so the order would not change and no request
    // is made.
    QTest::newRow("block just below itself stays") << QList<int>{1, 2} << 3 << Spot::Upper << -2;
    // The gap is before row 2, which is dragged too; the next row that stays is 3, and the block
    // is already in front of it.
    QTest::newRow("block onto itself stays") << QList<int>{1, 2} << 1 << Spot::Lower << -2;
    QTest::newRow("row onto its own upper half stays") << QList<int>{1} << 1 << Spot::Upper << -2;
    QTest::newRow("last rows below the last row stay")
        << QList<int>{3, 4} << 4 << Spot::Below << -2;
}

void PhotoListViewTest::dragOfRowsAsksForAMove()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, row);
    QFETCH(Spot, spot);
    QFETCH(int, toRow);

    AddRows(5);
    // The order before the drag, kept to show afterwards that no row was moved.
    const std::vector<CPhotoItem*> photos = m_pModel->GetPhotos();
    SelectRows(selected);
    // The data describes the current selection, so it is made after SelectRows(). The caller owns
    // it.
    std::unique_ptr<QMimeData> pData(m_pView->CreateRowsDragData());
    QSignalSpy spy(m_pView, &CPhotoListView::rowsMoveRequested);
    QSignalSpy drops(m_pView, &CPhotoListView::filesDropped);
    bool bAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    DragAndDrop(*pData, SpotOf(row, spot), Qt::MoveAction, &bAccepted, &action);
    // A drop that would change nothing is accepted all the same; it just leads to no request.
    QVERIFY(bAccepted);
    QCOMPARE(action, Qt::MoveAction);
    QCoreApplication::processEvents();
    QCOMPARE(drops.count(), 0);
    QCOMPARE(Rows(), 5);
    // The same photos in the same order: carrying out the move is left to whoever receives the
    // signal.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_pModel->PhotoAt(i), photos[std::size_t(i)]);
    if (toRow == -2) {
        QCOMPARE(spy.count(), 0);
        return;
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].value<QList<int>>(), selected);
    QCOMPARE(spy[0][1].toInt(), toRow);
}

void PhotoListViewTest::rowsDraggedFromAnotherViewAreRefused()
{
    AddRows(3);
    // A second view of the same model in the same window, so the data differs from a welcome drag
    // in nothing but the view it comes from.
    CPhotoListView other(m_pWindow.get());
    other.setModel(m_pModel.get());
    other.selectionModel()->select(Cell(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> pData(other.CreateRowsDragData());

    QSignalSpy spy(m_pView, &CPhotoListView::rowsMoveRequested);
    bool bAccepted = true;
    DragAndDrop(*pData, SpotOf(0, Spot::Upper), Qt::MoveAction, &bAccepted);
    QVERIFY(!bAccepted);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
}

void PhotoListViewTest::mouseDragCarriesTheSelectedRows()
{
    AddRows(5);
    SelectRows({1, 3});
    // Made from the same selection as a pattern for what the mouse drag must carry.
    const std::unique_ptr<QMimeData> pExpected(m_pView->CreateRowsDragData());
    const QStringList formats = pExpected->formats();
    // The rows travel in a single format, with no text or URLs that another target might take.
    QCOMPARE(formats.size(), 1);

    // Pressing one of the selected rows keeps the others selected, and moving
    // the mouse far enough starts a drag of the whole selection.
    QWidget* pViewport = m_pView->viewport();
    // Row 3 is one of the two selected rows.
    const QPoint start = SpotOf(3, Spot::Upper);
    QTest::mousePress(pViewport, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(pViewport, start + QPoint(0, 5));
    // A drag begins only after the pointer has gone past the start distance, and three times that
    // is far enough whatever the desktop's setting.
    QTest::mouseMove(pViewport, start + QPoint(0, 3 * QApplication::startDragDistance()));
    // Found only if the view is the parent of the drag.
    auto* pDrag = m_pView->findChild<QDrag*>();
    QVERIFY(pDrag != nullptr);
    QCOMPARE(pDrag->mimeData()->formats(), formats);
    // Equal bytes mean that both rows are carried, not just the one under the mouse.
    QCOMPARE(pDrag->mimeData()->data(formats[0]), pExpected->data(formats[0]));
    // Ends the press, so that no button is left held down for the tests that follow.
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(Rows(), 5);
}

void PhotoListViewTest::dropLineShowsWhereTheRowsGo()
{
    AddRows(4);
    // The drop line is drawn in the highlight colour, and as no row is selected here nothing else
    // should show it at the place examined.
    const QColor line = QApplication::palette(m_pView).color(QPalette::Active, QPalette::Highlight);
    // Grabs the viewport anew on each call and looks at one pixel halfway across, so it reports
    // the line as it is at that moment.
    const auto lineAt = [&](int y) {
        const QImage shot = m_pView->viewport()->grab().toImage();
        return QColor(shot.pixel(shot.width() / 2, y)) == line;
    };
    const int nTop = m_pView->visualRect(Cell(2, 0)).top();
    // Makes sure the colour is not there beforehand, or the checks below would prove nothing.
    QVERIFY(!lineAt(nTop));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/x.png"))});
    // Entering alone must bring up the line, without a move event. The upper half of row 2 puts it
    // at the top of that row.
    QDragEnterEvent enter(SpotOf(2, Spot::Upper), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(m_pView->viewport(), &enter);
    // The line covers the seam: the first pixel row of row 2 and, checked next, the last one above
    // it.
    QVERIFY(lineAt(nTop));
    QVERIFY(lineAt(nTop - 1));

    // When the drag leaves without a drop, the line has to go too.
    QDragLeaveEvent leave;
    QApplication::sendEvent(m_pView->viewport(), &leave);
    QVERIFY(!lineAt(nTop));
}

void PhotoListViewTest::deleteKeyAsksForDeletion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("requests");

    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << 1;
    // The keypad's key carries a modifier of its own, so a plain test for no modifiers would miss
    // it.
    QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << 1;
    // Shift+Delete is a different command and must not count as Delete.
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 0;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << 0;
}

void PhotoListViewTest::deleteKeyAsksForDeletion()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, requests);

    AddRows(3);
    SelectRows({0, 2});
    m_pView->setFocus();
    QSignalSpy spy(m_pView, &CPhotoListView::deletePressed);
    QTest::keyClick(m_pView, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(spy.count(), requests);
    // Rows and selection are unchanged after the key, so the receiver of the signal can still ask
    // for SelectedRows().
    QCOMPARE(Rows(), 3);
    QCOMPARE(m_pView->SelectedRows().size(), 2);
}

// Only the name is edited; what is typed is folded as the record will hold it
// and handed on as a request, the photo itself unchanged.
void PhotoListViewTest::doubleClickOnTheNameEditsTheCaption()
{
    CPhotoItem* pPhoto = AddWithStatus("beach.png", PictureStatus::Pending);
    // Searched for anew on each call, since the editor exists only while a name is being edited.
    const auto editor = [this] { return m_pView->findChild<QLineEdit*>(QStringLiteral("captionEditor")); };
    QWidget* pViewport = m_pView->viewport();
    // The path column comes first: a double click there must open no editor.
    const QPoint path = m_pView->visualRect(Cell(0, 2)).center();
    QTest::mouseClick(pViewport, Qt::LeftButton, Qt::NoModifier, path);
    QTest::mouseDClick(pViewport, Qt::LeftButton, Qt::NoModifier, path);
    QVERIFY(editor() == nullptr);

    // Past the desktop's double-click time, so that the next clicks are a pair
    // of their own: a click, then the second press and its double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint name = m_pView->visualRect(Cell(0, 0)).center();
    QTest::mouseClick(pViewport, Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseDClick(pViewport, Qt::LeftButton, Qt::NoModifier, name);
    QLineEdit* pEditor = editor();
    QVERIFY(pEditor != nullptr);
    // The editor starts with the name as shown, without the extension.
    QCOMPARE(pEditor->text(), QStringLiteral("beach"));
    QSignalSpy edited(m_pModel.get(), &CPhotoListModel::captionEdited);
    // Typing then replaces the old name instead of adding to it.
    pEditor->selectAll();
    // Sent as key events that carry only their text, because letters such as é have no plain key
    // code that keyClick() could take.
    for (const QChar c : QString::fromUtf8("Plage d'été")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pEditor, &press);
    }
    // Folding happens while typing: each é arrives in the editor as e, and the apostrophe stays.
    QCOMPARE(pEditor->text(), QStringLiteral("Plage d'ete"));
    QTest::keyClick(pEditor, Qt::Key_Return);
    // The delegate commits from its queue.
    QTRY_COMPARE(edited.count(), 1);
    // The second argument of the signal is the new caption.
    QCOMPARE(edited[0][1].toString(), QStringLiteral("Plage d'ete"));
    // The photo keeps its caption, so storing the new one is up to the receiver.
    QCOMPARE(pPhoto->GetCaption(), std::string("beach"));
}

void PhotoListViewTest::screenshotOfEveryLook()
{
    // The rows of every look beside a preview at twice the screen's size.
    auto* pLayout = new QHBoxLayout(m_pWindow.get());
    // From here on the layout places the view, in place of the geometry set in init().
    pLayout->addWidget(m_pView);
    auto* pPreview = new CPreviewWnd(m_pWindow.get(), QRect());
    pLayout->addWidget(pPreview);
    // Holding the list at 480 of the window's 1000 pixels leaves the rest to the preview, which
    // needs the room for a scale of 2.
    m_pView->setFixedWidth(480);
    m_pWindow->resize(1000, 360);
    // Small pictures of squares, so that the preview's pixels show sharp.
    CPhotoItem* pShown = AddLoaded("photos/checks.png", 60, 40, [](int x, int y) {
        // Squares of 4 by 4 pixels: x = 3, y = 0 gives 0 and yellow, x = 4, y = 0 gives 1 and
        // blue.
        return (x / 4 + y / 4) % 2 ? QColor(40, 120, 210) : QColor(250, 220, 90);
    });
    // A gradient down the picture, with green going from 0 in the first row to 299 * 255 / 300 =
    // 254 in the last.
    AddLoaded("photos/tower.png", 200, 300, [](int, int y) { return QColor(200, y * 255 / 300, 40); });
    AddWithStatus("photos/loading.jpg", PictureStatus::Pending);
    AddWithStatus("photos/gone.jpg", PictureStatus::NotFound);
    AddWithStatus("photos/broken.png", PictureStatus::Damaged);
    AddWithStatus("photos/huge.tif", PictureStatus::TooLarge);
    pPreview->ShowPhoto(pShown);
    // The scale follows from the size the layout gives the preview, so it is awaited before the
    // picture is taken.
    QTRY_COMPARE(pPreview->GetScale(), 2);
    // mkpath() also succeeds if the folder exists. The macro has to be a string literal, as the
    // next line joins it with the file name at compile time.
    QVERIFY(QDir().mkpath(QStringLiteral(KALIDOR_SCREENSHOT_DIR)));
    // The image is for looking at: the test checks that it could be saved, not what it shows.
    QVERIFY(m_pWindow->grab().save(QStringLiteral(KALIDOR_SCREENSHOT_DIR "/listview-looks.png")));
}

QTEST_MAIN(PhotoListViewTest)
#include "PhotoListViewTest.moc"
