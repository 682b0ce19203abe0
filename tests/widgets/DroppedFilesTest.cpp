// SPDX-License-Identifier: MIT
// Dropped files and folders become the pictures among them, each once, sorted
// by path a folder level at a time, with the files that are not pictures
// counted; a file manager's drag is only ever taken as a copy.

#include "TestFiles.h"
#include "picture/PictureFileTypes.h"
#include "ui/DroppedFiles.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>

namespace {

// Makes an empty file, and its folders, below the root; a name ending in '/'
// makes a folder.
void Touch(const TempFolder& root, const QString& relative)
{
    // The name is joined below the root as it stands, so a trailing '/' in relative has to survive
    // root.Path for the folder case below to work.
    const QString path = QString::fromStdString(root.Path(relative.toStdString()));
    // QFileInfo::path() is the part before the last '/': "trip/a.JPG" makes "trip" and
    // "trip/empty/" makes "trip/empty" itself. A failing QVERIFY leaves this helper alone; the
    // test is marked as failed but its caller runs on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (relative.endsWith(QLatin1Char('/')))
        return;
    QFile file(path);
    // Opening for writing creates the file, and the destructor closes it, so a file of no bytes
    // stays on the disk. The tests need names, not pictures that can be decoded.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QUrl UrlOf(const TempFolder& root, const QString& relative)
{
    // Gives the file URL that a file manager would hand over for the path.
    return QUrl::fromLocalFile(QString::fromStdString(root.Path(relative.toStdString())));
}

// Keeps the order of relatives, so a comparison with the result checks the sorting as well as the
// set of files.
QStringList PathsOf(const TempFolder& root, const QStringList& relatives)
{
    QStringList paths;
    for (const QString& relative : relatives)
        paths << QString::fromStdString(root.Path(relative.toStdString()));
    return paths;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. Tests that touch the disk build a TempFolder of their own, so they share no state and
// can run alone.
class DroppedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void patternsKeepTheClassicSetAndAddCameraFormats();
    void namesArePicturesByPattern_data();
    void namesArePicturesByPattern();
    void expandsFoldersSortedByPath();
    void sortsOneFolderLevelAtATime();
    void givesEachFileOnceAndCountsSkippedOnce();
    void skipsRemoteUrlsAndCountsThem();
    void passesHiddenEntriesOverAndEndsLinkLoops();
    void leavesLinkedFoldersOut();
    void stopsWhenAsked();
    void nullSkippedCountIsAllowed();
    void takesFileDragsOnlyAsCopies_data();
    void takesFileDragsOnlyAsCopies();
};

void DroppedFilesTest::patternsKeepTheClassicSetAndAddCameraFormats()
{
    const std::vector<std::string>& patterns = PictureFilePatterns();
    const std::vector<std::string> classic = {
        "*.tga", "*.bmp", "*.sgi", "*.rgb", "*.rgba", "*.int", "*.inta", "*.lbm",
        "*.iff", "*.pbm", "*.bbm", "*.bk*", "*.gif",  "*.pcx", "*.tif",  "*.jpg",
        "*.jpe", "*.png", "*.ico", "*.ras", "*.cur",  "*.tbm", "*.img"};
    // The two comparisons below read 23 classic and 4 camera patterns without checking where
    // patterns ends, so the size of at least 27 must be settled first.
    QVERIFY(patterns.size() >= classic.size() + 4);
    QVERIFY(std::equal(classic.begin(), classic.end(), patterns.begin()));
    const std::vector<std::string> camera = {"*.jpeg", "*.jfif", "*.webp", "*.tiff"};
    // The camera formats must follow the classic set directly, from index 23 to 26.
    QVERIFY(std::equal(camera.begin(), camera.end(), patterns.begin() + long(classic.size())));
    // What is left from index 27 on may be absent, in which case the loop does not run. Otherwise
    // each pattern has to be one of three known names, and a stranger is printed by the failure.
    for (auto it = patterns.begin() + long(classic.size() + camera.size()); it != patterns.end();
         ++it)
        QVERIFY2(*it == "*.heic" || *it == "*.heif" || *it == "*.avif", it->c_str());
}

void DroppedFilesTest::namesArePicturesByPattern_data()
{
    // The column types must match the QFETCH types in the test; a mismatch ends the run with an
    // assertion.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");

    QTest::newRow("jpg") << "beach.jpg" << true;
    QTest::newRow("upper case") << "IMG_0001.JPG" << true;
    QTest::newRow("mixed case jpeg") << "Photo.JpEg" << true;
    QTest::newRow("jfif") << "a.jfif" << true;
    QTest::newRow("webp") << "a.webp" << true;
    QTest::newRow("tiff") << "scan.tiff" << true;
    // A pattern has to match the whole name, so "*.jpg" fails on the ".txt" that follows.
    QTest::newRow("the last extension counts") << "notes.jpg.txt" << false;
    // "*.bk*" is the one pattern with a star at its end: that star takes the "2" here and nothing
    // at all in the next row.
    QTest::newRow("bk and anything") << "old.bk2" << true;
    QTest::newRow("bk alone") << "old.bk" << true;
    QTest::newRow("extension is not a prefix") << "a.pngx" << false;
    // Without a dot the name cannot match "*.jpg", although its letters are the extension.
    QTest::newRow("no extension") << "jpg" << false;
    QTest::newRow("text") << "readme.txt" << false;
    QTest::newRow("list file") << "album.pl" << false;
    // The leading star may stand for nothing, so a name that is all extension still counts as a
    // picture.
    QTest::newRow("dot-name picture") << ".jpg" << true;
}

void DroppedFilesTest::namesArePicturesByPattern()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QCOMPARE(IsPictureFileName(name.toStdString()), picture);
}

void DroppedFilesTest::expandsFoldersSortedByPath()
{
    TempFolder root;
    // A mix of depths, cases and kinds: five pictures, three other files and one empty folder,
    // which should add nothing to either result.
    for (const char* szName :
         {"loose.png", "notes.txt", "trip/b.jpg", "trip/a.JPG", "trip/readme.md",
          "trip/day2/c.jpeg", "trip/day2/deeper/d.png", "trip/day2/clip.mp4", "trip/empty/"})
        Touch(root, QString::fromLatin1(szName));
    // A start value no count can have shows that the function writes the number itself rather than
    // adding to it.
    int nSkipped = -1;
    // The URLs are given out of order, with the folder first, so the expected order can come from
    // sorting alone.
    const QStringList paths = ExpandDroppedPaths(
        {UrlOf(root, "trip"), UrlOf(root, "notes.txt"), UrlOf(root, "loose.png")}, &nSkipped);
    QCOMPARE(paths, PathsOf(root, {"loose.png", "trip/a.JPG", "trip/b.jpg", "trip/day2/c.jpeg",
                                   "trip/day2/deeper/d.png"}));
    // Counted are notes.txt, dropped by name, and trip/readme.md and trip/day2/clip.mp4, found
    // inside the folder.
    QCOMPARE(nSkipped, 3);
}

void DroppedFilesTest::sortsOneFolderLevelAtATime()
{
    // A blank sorts before '/', so a plain comparison would put "trip 2/"
    // between "trip" and its own files.
    TempFolder root;
    for (const char* szName : {"trip/b.jpg", "trip 2/a.jpg", "trip/sub/a.jpg", "trip/c.jpg"})
        Touch(root, QString::fromLatin1(szName));
    int nSkipped = -1;
    const QStringList paths =
        ExpandDroppedPaths({UrlOf(root, "trip 2"), UrlOf(root, "trip")}, &nSkipped);
    // Compared level by level, "trip" is a prefix of "trip 2" and comes first, with everything
    // below it, before the second folder starts.
    QCOMPARE(paths,
             PathsOf(root, {"trip/b.jpg", "trip/c.jpg", "trip/sub/a.jpg", "trip 2/a.jpg"}));
    QCOMPARE(nSkipped, 0);
}

void DroppedFilesTest::givesEachFileOnceAndCountsSkippedOnce()
{
    TempFolder root;
    // The picture arrives three times: by name, through its folder and by a spelling with "/./".
    // The document arrives twice, through the folder and by name.
    Touch(root, "f/a.png");
    Touch(root, "f/b.doc");
    int nSkipped = -1;
    const QStringList paths =
        ExpandDroppedPaths({UrlOf(root, "f/a.png"), UrlOf(root, "f"), UrlOf(root, "f/b.doc"),
                            UrlOf(root, "f/./a.png")},
                           &nSkipped);
    QCOMPARE(paths, PathsOf(root, {"f/a.png"}));
    // Skipped files are told apart by path like the pictures, so b.doc counts as one and not two.
    QCOMPARE(nSkipped, 1);
}

void DroppedFilesTest::skipsRemoteUrlsAndCountsThem()
{
    TempFolder root;
    Touch(root, "a.png");
    int nSkipped = -1;
    // Both remote names end like pictures, so it is the kind of URL that rules them out, not the
    // name.
    const QStringList paths =
        ExpandDroppedPaths({QUrl("https://example.org/b.png"), UrlOf(root, "a.png"),
                            QUrl("ftp://example.org/c.jpg")},
                           &nSkipped);
    QCOMPARE(paths, PathsOf(root, {"a.png"}));
    QCOMPARE(nSkipped, 2);
}

void DroppedFilesTest::passesHiddenEntriesOverAndEndsLinkLoops()
{
    TempFolder root;
    Touch(root, "f/a.png");
    Touch(root, "f/.thumb.png");
    Touch(root, "f/.cache/b.png");
    Touch(root, "f/.DS_Store");
    // QFile::link takes the existing target first and the new link second. This link leads from
    // inside the folder back to the folder, so following it would have no end.
    QVERIFY(QFile::link(QString::fromStdString(root.Path("f")),
                        QString::fromStdString(root.Path("f/loop"))));
    QVERIFY(QFile::link(QString::fromStdString(root.Path("f/a.png")),
                        QString::fromStdString(root.Path("f/link.png"))));
    int nSkipped = -1;
    const QStringList paths = ExpandDroppedPaths({UrlOf(root, "f")}, &nSkipped);
    // A link to a file counts as a file of its own under its own path; it is not merged with
    // a.png, the file it points to.
    QCOMPARE(paths, PathsOf(root, {"f/a.png", "f/link.png"}));
    // Hidden entries and the folder link are passed over silently: the count is for visible files
    // that are not pictures.
    QCOMPARE(nSkipped, 0);

    // Dropped by name, a hidden picture is taken as any other.
    QCOMPARE(ExpandDroppedPaths({UrlOf(root, "f/.thumb.png")}, &nSkipped),
             PathsOf(root, {"f/.thumb.png"}));
}

void DroppedFilesTest::leavesLinkedFoldersOut()
{
    // A link to a folder beside it, one to a folder of its own and one to
    // itself: none is followed, and the reading ends.
    TempFolder root;
    Touch(root, "f/a.png");
    Touch(root, "f/sub/b.png");
    Touch(root, "elsewhere/c.png");
    Touch(root, "elsewhere/d.txt");
    // The links are made after the folders, since "f/sub/up" can exist only once "f/sub" does.
    for (const auto& [szTarget, szLink] :
         {std::pair{"elsewhere", "f/linked"}, std::pair{"f/sub", "f/sublink"}, std::pair{"f", "f/sub/up"}})
        QVERIFY(QFile::link(QString::fromStdString(root.Path(szTarget)),
                            QString::fromStdString(root.Path(szLink))));
    int nSkipped = -1;
    const QStringList paths = ExpandDroppedPaths({UrlOf(root, "f")}, &nSkipped);
    // c.png behind "f/linked" is missing, and b.png appears under its real folder but not again
    // under "f/sublink".
    QCOMPARE(paths, PathsOf(root, {"f/a.png", "f/sub/b.png"}));
    // d.txt also lies behind a link, so it is neither read nor counted.
    QCOMPARE(nSkipped, 0);
}

void DroppedFilesTest::stopsWhenAsked()
{
    TempFolder root;
    Touch(root, "f/a.png");
    Touch(root, "b.png");
    // The flag is set before the call, so not even b.png, dropped by name, may be taken.
    const std::atomic<bool> bStop{true};
    int nSkipped = -1;
    QCOMPARE(ExpandDroppedPaths({UrlOf(root, "f"), UrlOf(root, "b.png")}, &nSkipped, &bStop),
             QStringList());
    // The count is written on an early stop too: 0 replaces the -1.
    QCOMPARE(nSkipped, 0);
}

void DroppedFilesTest::nullSkippedCountIsAllowed()
{
    TempFolder root;
    Touch(root, "a.png");
    Touch(root, "b.txt");
    // b.txt is there so that a file is really skipped while there is no place to count it.
    QCOMPARE(ExpandDroppedPaths({UrlOf(root, "a.png"), UrlOf(root, "b.txt")}, nullptr),
             PathsOf(root, {"a.png"}));
}

void DroppedFilesTest::takesFileDragsOnlyAsCopies_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("taken");

    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/a.png"));
    // Held as int to fit the "actions" column; the test turns it back into Qt::DropActions.
    const int copyMove = int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("files offered for copy or move") << QList<QUrl>{file} << "" << copyMove << true;
    // With no copy on offer the drag must be refused, because after a move the source may remove
    // its files.
    QTest::newRow("files offered for move only")
        << QList<QUrl>{file} << "" << int(Qt::MoveAction) << false;
    QTest::newRow("remote urls only")
        << QList<QUrl>{QUrl("https://example.org/a.png")} << "" << copyMove << false;
    // A path given as text is not a file drag, even though it names a picture.
    QTest::newRow("plain text") << QList<QUrl>{} << "/a.png" << copyMove << false;
}

void DroppedFilesTest::takesFileDragsOnlyAsCopies()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(int, actions);
    QFETCH(bool, taken);

    // The event keeps a pointer to the data, so data is declared first and outlives it.
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QDropEvent event(QPointF(1, 1), Qt::DropActions(actions), &data, Qt::LeftButton,
                     Qt::NoModifier);
    // The event starts as an ignored move, the opposite of the wanted result, so acceptance and
    // the copy action must both come from AcceptFileDrag.
    event.setDropAction(Qt::MoveAction);
    event.ignore();
    QCOMPARE(AcceptFileDrag(&event), taken);
    QCOMPARE(event.isAccepted(), taken);
    if (taken)
        QCOMPARE(event.dropAction(), Qt::CopyAction);
}

// QTEST_MAIN supplies main() with the application object. The moc file is included below because a
// class with Q_OBJECT declared in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(DroppedFilesTest)
#include "DroppedFilesTest.moc"
