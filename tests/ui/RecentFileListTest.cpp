// SPDX-License-Identifier: MIT
// The recent lists on their own, without a window: the order of the entries as
// paths are added and removed, paths that differ only in the case of A to Z as
// one entry, the bound of four, and the entries read back from the settings.

#include "app/RecentFiles.h"
#include "app/SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Copies the paths in the order GetPaths() gives them, so one QCOMPARE on the result checks order,
// spelling and length together.
QStringList Entries(const CRecentFiles& recent)
{
    QStringList entries;
    for (const std::string& strPath : recent.GetPaths())
        entries << QString::fromStdString(strPath);
    return entries;
}

} // namespace

// Each test fills a CRecentFiles of its own, so no entry passes from one test to the next. A slot
// whose name ends in _data only supplies rows, and its partner runs once for each row.
class RecentFileListTest : public QObject
{
    Q_OBJECT

private slots:
    void sequence_data();
    void sequence();
    void findIgnoresOnlyTheCaseOfAToZ_data();
    void findIgnoresOnlyTheCaseOfAToZ();
    void loadReadsStoredOrder();
};

void RecentFileListTest::sequence_data()
{
    // Steps: "+path" adds, "-path" removes (its result in removed).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<bool>>("removed");
    // Only "-" steps give a result, so a row made up of adds alone expects an empty list in
    // removed.
    QTest::newRow("newest first") << QStringList{"+a", "+b", "+c"} << QStringList{"c", "b", "a"}
                                  << QList<bool>{};
    QTest::newRow("again moves first") << QStringList{"+a", "+b", "+c", "+a"}
                                       << QStringList{"a", "c", "b"} << QList<bool>{};
    // The third path equals the first but for A to Z, so it replaces that entry at the front in
    // its new spelling: two entries remain, not three.
    QTest::newRow("other case merges, newest spelling kept")
        << QStringList{"+/l/A.pl", "+/l/b.pl", "+/L/a.PL"} << QStringList{"/L/a.PL", "/l/b.pl"}
        << QList<bool>{};
    QTest::newRow("fifth drops the oldest") << QStringList{"+1", "+2", "+3", "+4", "+5"}
                                            << QStringList{"5", "4", "3", "2"} << QList<bool>{};
    // The list is full at 4, 3, 2, 1, but 2 is already in it. Moving it to the front needs no new
    // place, so 1 must survive.
    QTest::newRow("full, again drops nothing") << QStringList{"+1", "+2", "+3", "+4", "+2"}
                                               << QStringList{"2", "4", "3", "1"} << QList<bool>{};
    QTest::newRow("remove keeps the order") << QStringList{"+1", "+2", "+3", "-2"}
                                            << QStringList{"3", "1"} << QList<bool>{true};
    QTest::newRow("remove in other case") << QStringList{"+/x/One.pl", "-/X/one.pl"}
                                          << QStringList{} << QList<bool>{true};
    // The lone "-" asks for the removal of an empty path. Like 9, it is not found, so both results
    // are false and 1 stays.
    QTest::newRow("remove unknown changes nothing") << QStringList{"+1", "-9", "-"}
                                                    << QStringList{"1"} << QList<bool>{false, false};
    // Removing 1 leaves 4, 3, 2, so 5 fits without pushing out 2.
    QTest::newRow("room again after a removal") << QStringList{"+1", "+2", "+3", "+4", "-1", "+5"}
                                                << QStringList{"5", "4", "3", "2"} << QList<bool>{true};
}

void RecentFileListTest::sequence()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(QList<bool>, removed);
    CRecentFiles recent;
    QList<bool> results;
    for (const QString& strStep : steps) {
        const std::string strPath = strStep.mid(1).toStdString();
        if (strStep.startsWith(QLatin1Char('+')))
            recent.Add(strPath);
        else
            results << recent.Remove(strPath);
    }
    QCOMPARE(Entries(recent), expected);
    // The lists are compared in length too, so a missing or extra removal result fails the row.
    QCOMPARE(results, removed);
    QCOMPARE(recent.GetCount(), int(expected.size()));
    QVERIFY(recent.GetCount() <= CRecentFiles::kMaxCount);
}

void RecentFileListTest::findIgnoresOnlyTheCaseOfAToZ_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sought");
    QTest::addColumn<int>("found");
    QTest::newRow("same") << "/a/b.pl" << "/a/b.pl" << 0;
    QTest::newRow("A to Z") << "/Lists/Trip.PL" << "/lists/trip.pl" << 0;
    QTest::newRow("longer") << "/a/b.pl" << "/a/b.pl2" << -1;
    // É and é differ only in case but lie outside A to Z, so the paths count as different files.
    QTest::newRow("accented letters keep their case") << QString::fromUtf8("/été.pl")
                                                      << QString::fromUtf8("/ÉTÉ.pl") << -1;
    // "[" is 0x5B and "{" is 0x7B, 0x20 apart just like "A" and "a". A comparison that merely
    // ignored that bit would wrongly find a match here.
    QTest::newRow("not a letter") << "/a/[.pl" << "/a/{.pl" << -1;
}

void RecentFileListTest::findIgnoresOnlyTheCaseOfAToZ()
{
    QFETCH(QString, stored);
    QFETCH(QString, sought);
    QFETCH(int, found);
    CRecentFiles recent;
    // This entry is added first and so ends at index 1. A hit on the stored path must therefore be
    // 0, and 1 would mean the wrong entry was found.
    recent.Add("/other.pl");
    recent.Add(stored.toStdString());
    QCOMPARE(recent.Find(sought.toStdString()), found);
}

void RecentFileListTest::loadReadsStoredOrder()
{
    QTemporaryDir dir;
    const QString strIni = dir.filePath(QStringLiteral("Kalidor.conf"));
    {
        // The inner block ends the life of this QSettings before Load reads the file, since its
        // destructor writes out pending values.
        QSettings settings(strIni, QSettings::IniFormat);
        // Six values are announced for a list of four. File_2 repeats File_0 and takes no place,
        // so File_0, 1, 3 and 4 fill the list and File_5 is left out.
        settings.setValue(QStringLiteral("MRU/TotalFiles"), 6);
        for (int i = 0; i < 6; ++i)
            settings.setValue(QStringLiteral("MRU/File_%1").arg(i), QStringLiteral("/l%1.pl").arg(i));
        // The same list twice: the entry nearer File_0 stays.
        settings.setValue(QStringLiteral("MRU/File_2"), QStringLiteral("/L0.PL"));
    }
    CRecentFiles recent;
    // Load must replace what the list held, so this entry may not show up in the result.
    recent.Add("/before.pl");
    recent.Load(CSettingsStore(strIni));
    QCOMPARE(Entries(recent), QStringList({"/l0.pl", "/l1.pl", "/l3.pl", "/l4.pl"}));
}

QTEST_MAIN(RecentFileListTest)
#include "RecentFileListTest.moc"
