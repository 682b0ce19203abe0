// SPDX-License-Identifier: MIT
// The recent lists at the end of the File menu: their entries, order and
// commands as lists are opened and fail to open, how they are read from the
// settings at start and written back at the end.

#include "DialogFixture.h"
#include "ProgramTitle.h"

#include "app/LanguageTexts.h"

#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTreeView>

namespace {

// The File menu as it stands with no recent lists, "-" being a separator. Its length is also the
// index at which RecentBlock starts to read, so a change to the fixed part of the menu has to be
// made here as well.
const QStringList kFileMenu = {"&New (Ctrl+N)",     "&Open... (Ctrl+O)", "-",
                               "&Save (Ctrl+S)",    "Save &As...",       "-",
                               "Find &Missing Photos...", "-",
                               "Open in &Emulator", "Show in &Folder",   "-",
                               "Console Boot &Logo...", "-",             "&Quit"};

// The File menu's recent-list block: "&<n> <path>" with its command.
QStringList RecentBlock(CDialogFixture& fixture)
{
    QStringList block;
    const QList<QAction*> actions = fixture.Dlg().GetFileMenu()->actions();
    // The 14 fixed actions have indexes 0 to 13, so the block's own separator is expected at index
    // 14 and entry 1 at 15. With no recent lists the loop does not run and the result is empty.
    for (qsizetype i = kFileMenu.size(); i < actions.size(); ++i) {
        QAction* pAction = actions[i];
        block << (pAction->isSeparator() ? QStringLiteral("-")
                                         : QStringLiteral("%1=%2").arg(pAction->text()).arg(
                                               pAction->data().toInt()));
    }
    return block;
}

// Builds the text RecentBlock gives for one entry: n = 2 gives "&2 <path>=50002". The command
// number is written out here and not taken from ID_RECENT_FILE1, so a change of that constant
// shows up as a failure.
QString Entry(int n, const std::string& strPath)
{
    return QStringLiteral("&%1 %2=%3").arg(n).arg(QString::fromStdString(strPath)).arg(50000 + n);
}

} // namespace

// The tests share a pattern: make the list files, Start() the window, queue the path in
// m_prompts.m_files, trigger the command that asks for it, then compare RecentBlock with the
// expected entries. The path must be queued before the trigger, because the prompt takes its
// answer while the command runs. Each test has its own fixture.
class RecentFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // kFileMenu holds English texts, so the language must be fixed before the first window is
        // made.
        InitProgramGlobalsInEnglish();
    }

    void firstOpenAddsSeparatorAndEntry();
    void sameListInOtherCaseMerges();
    void fiveListsKeepLastFour();
    void choosingEntryMovesItFirst();
    void deletedListLeavesMenu();
    void removingUnknownPathChangesNothing();
    void saveAsEntersRecentLists();
    void storedLists_data();
    void storedLists();
    void settingsWrittenAtEnd();
    void countThatFellLeavesOldValue();
};

void RecentFilesTest::firstOpenAddsSeparatorAndEntry()
{
    CDialogFixture fixture;
    const std::string strList = fixture.MakeList("a.pl", {});
    fixture.Start();
    // Before any list is opened not even the block's separator may be there.
    QCOMPARE(fixture.MenuTexts(), kFileMenu);
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    // The block must be added behind the fixed part, which stays as it was.
    QCOMPARE(fixture.MenuTexts().mid(0, kFileMenu.size()), kFileMenu);
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, strList)}));
    QVERIFY(fixture.Command(ID_RECENT_FILE1)->isEnabled());
}

void RecentFilesTest::sameListInOtherCaseMerges()
{
    CDialogFixture fixture;
    const std::string strA = fixture.MakeList("A.pl", {});
    const std::string strB = fixture.MakeList("B.pl", {});
    const std::string strLowerA = fixture.MakeList("a.PL", {});
    fixture.Start();
    for (const std::string& strList : {strA, strB, strLowerA}) {
        fixture.m_prompts.m_files.push_back(strList);
        fixture.Trigger(ID_FILE_OPEN);
    }
    // The third open matches the entry of the first, so that entry moves up in its new spelling
    // and B.pl drops to second.
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, strLowerA), Entry(2, strB)}));
}

void RecentFilesTest::fiveListsKeepLastFour()
{
    CDialogFixture fixture;
    std::vector<std::string> lists;
    for (int i = 1; i <= 5; ++i)
        lists.push_back(fixture.MakeList(QStringLiteral("list%1.pl").arg(i), {}));
    fixture.Start();
    for (const std::string& strList : lists) {
        fixture.m_prompts.m_files.push_back(strList);
        fixture.Trigger(ID_FILE_OPEN);
    }
    // The list opened last comes first, so lists[4] is entry 1 and lists[0], the oldest, has
    // dropped out.
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, lists[4]), Entry(2, lists[3]),
                                                Entry(3, lists[2]), Entry(4, lists[1])}));
    QCOMPARE(fixture.Dlg().GetRecentCount(), 4);
}

void RecentFilesTest::choosingEntryMovesItFirst()
{
    CDialogFixture fixture;
    std::vector<std::string> lists;
    // Each list holds one photo numbered like the list itself, so the text of row 0 tells which
    // list was really loaded.
    for (int i = 1; i <= 3; ++i)
        lists.push_back(fixture.MakeList(QStringLiteral("list%1.pl").arg(i),
                                         {fixture.MakePhoto(QStringLiteral("p%1.png").arg(i), 20,
                                                            20, Qt::red)}));
    fixture.Start();
    for (const std::string& strList : lists) {
        fixture.m_prompts.m_files.push_back(strList);
        fixture.Trigger(ID_FILE_OPEN);
    }
    // Entry 2 is list2.
    fixture.Trigger(ID_RECENT_FILE1 + 1);
    QCOMPARE(fixture.Dlg().windowTitle(), ProgramTitle() + QStringLiteral(" (list2)"));
    QCOMPARE(fixture.Row(0)->text(0), QStringLiteral("p2"));
    // Before the choice the order was list3, list2, list1. The chosen list2 goes to the front and
    // the other two keep their order.
    QCOMPARE(RecentBlock(fixture),
             QStringList({"-", Entry(1, lists[1]), Entry(2, lists[2]), Entry(3, lists[0])}));
    QCOMPARE(fixture.m_prompts.m_nUnscripted, 0);
}

void RecentFilesTest::deletedListLeavesMenu()
{
    CDialogFixture fixture;
    const std::string strKept = fixture.MakeList("kept.pl", {});
    const std::string strGone = fixture.MakeList("gone.pl", {});
    fixture.Start();
    for (const std::string& strList : {strKept, strGone}) {
        fixture.m_prompts.m_files.push_back(strList);
        fixture.Trigger(ID_FILE_OPEN);
    }
    QVERIFY(QFile::remove(QString::fromStdString(strGone)));
    // gone.pl was opened last, so it is entry 1. Opening it fails, its entry goes, and kept.pl
    // moves up to number 1.
    fixture.Trigger(ID_RECENT_FILE1);
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, strKept)}));
    // An entry whose file is gone is dropped without a message, and the title no longer names a
    // list.
    QCOMPARE(fixture.m_prompts.Messages(), QStringList());
    QCOMPARE(fixture.Dlg().windowTitle(), ProgramTitle());

    // The only entry goes, its separator with it.
    QVERIFY(QFile::remove(QString::fromStdString(strKept)));
    // kept.pl took over number 1 in the step before, so the same command now reaches it.
    fixture.Trigger(ID_RECENT_FILE1);
    QCOMPARE(fixture.MenuTexts(), kFileMenu);
    QCOMPARE(fixture.Dlg().GetRecentCount(), 0);
}

void RecentFilesTest::removingUnknownPathChangesNothing()
{
    CDialogFixture fixture;
    const std::string strList = fixture.MakeList("a.pl", {});
    fixture.Start();
    fixture.m_prompts.m_files.push_back(strList);
    fixture.Trigger(ID_FILE_OPEN);
    // This file was never made, so the open fails for a path that has no entry. The removal that
    // follows a failed open must leave a.pl alone.
    fixture.m_prompts.m_files.push_back(fixture.Dir() + "never-there.pl");
    fixture.Trigger(ID_FILE_OPEN);
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, strList)}));
}

void RecentFilesTest::saveAsEntersRecentLists()
{
    CDialogFixture fixture;
    const std::string strOld = fixture.MakeList("old.pl", {});
    fixture.Start();
    fixture.m_prompts.m_files.push_back(strOld);
    fixture.Trigger(ID_FILE_OPEN);
    fixture.AddPhoto(fixture.MakePhoto("p.png", 20, 20, Qt::red));
    // Only a path: the file comes into being through Save As, which takes its name from the same
    // queue as Open.
    const std::string strNew = fixture.Dir() + "new.pl";
    fixture.m_prompts.m_files.push_back(strNew);
    fixture.Trigger(ID_FILE_SAVE_AS);
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, strNew), Entry(2, strOld)}));
    // A plain Save leaves the recent lists alone.
    fixture.m_prompts.m_colors.push_back(RGB(9, 9, 9));
    // Takes the queued colour and so changes the list, which gives the Save below something to
    // write.
    fixture.Click("backgroundColor");
    fixture.Trigger(ID_FILE_SAVE);
    // Shows that the save really took place; without it, a Save that did nothing would pass the
    // comparison below too.
    QCOMPARE(fixture.m_prompts.Messages().constLast(), QStringLiteral("Photos List Saved"));
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, strNew), Entry(2, strOld)}));
}

void RecentFilesTest::storedLists_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("stored");   // the File_<i> values present
    QTest::addColumn<QList<int>>("expected"); // entry 1 first
    QTest::newRow("TotalFiles 2 of 4") << 2 << QList<int>{0, 1, 2, 3} << QList<int>{0, 1};
    // The count limits the indexes that are read, here 0 to 2, so File_3 is not looked at. The gap
    // at 1 does not end the reading: File_0 and File_2 become entries 1 and 2.
    QTest::newRow("File_1 missing") << 3 << QList<int>{0, 2, 3} << QList<int>{0, 2};
    QTest::newRow("TotalFiles 6") << 6 << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{0, 1, 2, 3};
    // The count decides, not the values present: at 0 the two stored paths are ignored, and a
    // negative count acts the same way.
    QTest::newRow("TotalFiles 0") << 0 << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("TotalFiles negative") << -3 << QList<int>{0} << QList<int>{};
    // The count goes far beyond both the values present and the bound of four, and just the two
    // real values may come out.
    QTest::newRow("TotalFiles far too large") << 100000000 << QList<int>{0, 1} << QList<int>{0, 1};
}

void RecentFilesTest::storedLists()
{
    QFETCH(int, total);
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, expected);
    CDialogFixture fixture;
    // Gives only a path and makes no file. The entries must appear all the same, so reading the
    // settings does not depend on the lists still existing.
    const auto path = [&fixture](int i) { return fixture.Dir() + "stored" + std::to_string(i) + ".pl"; };
    // The settings have to be in place before Start(), which reads them.
    fixture.StoreSetting(QStringLiteral("MRU/TotalFiles"), total);
    for (int i : stored)
        fixture.StoreSetting(QStringLiteral("MRU/File_%1").arg(i), QString::fromStdString(path(i)));
    fixture.Start();
    QStringList block;
    // j + 1 is the number in the menu and expected[j] the index in the settings. For the row with
    // File_1 missing this gives entry 1 with stored0.pl and entry 2 with stored2.pl.
    for (qsizetype j = 0; j < expected.size(); ++j)
        block << Entry(int(j + 1), path(expected[j]));
    // With no entries there is no separator either, so the expected block stays empty.
    if (!block.isEmpty())
        block.prepend(QStringLiteral("-"));
    QCOMPARE(RecentBlock(fixture), block);
}

void RecentFilesTest::settingsWrittenAtEnd()
{
    CDialogFixture fixture;
    const std::string strA = fixture.MakeList("a.pl", {});
    const std::string strB = fixture.MakeList("b.pl", {});
    fixture.Start();
    for (const std::string& strList : {strA, strB}) {
        fixture.m_prompts.m_files.push_back(strList);
        fixture.Trigger(ID_FILE_OPEN);
    }
    // Nothing is written while the program runs.
    QVERIFY(!QFile::exists(fixture.SettingsFile()));
    fixture.Click("quit");
    // The file is opened only after the window has ended, as the recent lists are written at that
    // point and not before.
    fixture.Stop();

    QSettings settings(fixture.SettingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value("Preferences/Language").toInt(), 0);
    QCOMPARE(settings.value("MRU/TotalFiles").toInt(), 2);
    // File_0 is the newest entry, so b.pl, opened last, comes before a.pl.
    QCOMPARE(settings.value("MRU/File_0").toString(), QString::fromStdString(strB));
    QCOMPARE(settings.value("MRU/File_1").toString(), QString::fromStdString(strA));

    // The next run reads them back in the same order.
    fixture.Start();
    QCOMPARE(RecentBlock(fixture), QStringList({"-", Entry(1, strB), Entry(2, strA)}));
}

void RecentFilesTest::countThatFellLeavesOldValue()
{
    CDialogFixture fixture;
    std::vector<std::string> lists;
    for (int i = 0; i < 3; ++i) {
        lists.push_back(fixture.MakeList(QStringLiteral("l%1.pl").arg(i), {}));
        fixture.StoreSetting(QStringLiteral("MRU/File_%1").arg(i), QString::fromStdString(lists.back()));
    }
    fixture.StoreSetting(QStringLiteral("MRU/TotalFiles"), 3);
    // The file goes before the start, but its path is still read from the settings and becomes
    // entry 2.
    QVERIFY(QFile::remove(QString::fromStdString(lists[1])));
    fixture.Start();
    // Entry 2 is lists[1], whose file is gone. The open fails and the entry is removed, which
    // leaves lists[0] and lists[2].
    fixture.Trigger(ID_RECENT_FILE1 + 1);
    QCOMPARE(fixture.Dlg().GetRecentCount(), 2);
    fixture.Stop();

    QSettings settings(fixture.SettingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value("MRU/TotalFiles").toInt(), 2);
    QCOMPARE(settings.value("MRU/File_0").toString(), QString::fromStdString(lists[0]));
    QCOMPARE(settings.value("MRU/File_1").toString(), QString::fromStdString(lists[2]));
    // Only File_0 and File_1 are written for two entries, so File_2 keeps the path from before,
    // now the same as File_1. It does no harm at the next start, because TotalFiles is 2 and index
    // 2 is not read.
    QCOMPARE(settings.value("MRU/File_2").toString(), QString::fromStdString(lists[2]));
}

QTEST_MAIN(RecentFilesTest)
#include "RecentFilesTest.moc"
