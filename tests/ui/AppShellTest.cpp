// SPDX-License-Identifier: MIT
// The application shell's pure parts: the program's directory from its file
// name, the title from the version, where KD.BIN is looked for, the language of
// a locale, and the settings store's reading rules.

#include "ProgramTitle.h"

#include "app/AppTitle.h"
#include "app/LanguageTexts.h"
#include "app/ModuleDirectory.h"
#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Checks small functions of the application shell by feeding them fixed inputs and comparing what
// comes back, without opening a window. The table-driven slots fill rows in a _data slot, and the
// slot of the same name then runs once for each row. The settings tests work on an INI file in a
// temporary folder, which they write and read both through CSettingsStore and through a plain
// QSettings, so that each side checks the other. No state passes from one test to the next, so
// they can run singly.
class AppShellTest : public QObject
{
    Q_OBJECT

private slots:
    void moduleDirectory_data();
    void moduleDirectory();
    void title_data();
    void title();
    void programVersionIsTheProjects();
    void stubFolder();
    void localeLanguage_data();
    void localeLanguage();
    void settingsReading();
    void settingsWriteKeepsOldEntries();
    void windowState_data();
    void windowState();
};

void AppShellTest::moduleDirectory_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("directory");
    // The separator at the end stays, so that a file name can be appended to the result directly.
    QTest::newRow("C:\\Tools\\Kalidor") << "C:\\Tools\\Kalidor\\Kalidor.exe" << PathStyle::Windows
                                        << "C:\\Tools\\Kalidor\\";
    // Only the drive letter is raised; the folder names keep their case.
    QTest::newRow("lower-case drive") << "c:\\tools\\kalidor.exe" << PathStyle::Windows
                                      << "C:\\tools\\";
    QTest::newRow("network path") << "\\\\server\\share\\kalidor.exe" << PathStyle::Windows
                                  << "\\\\server\\share\\";
    // A colon ends the directory as a backslash does. With nothing after the colon the letter
    // stays lower-case, unlike the row above with a path behind the drive.
    QTest::newRow("drive only, left as it is") << "d:kalidor.exe" << PathStyle::Windows << "d:";
    QTest::newRow("no separator") << "kalidor.exe" << PathStyle::Windows << "";
    // The backslash at index 0 is not found, so the result is empty. The POSIX root row below
    // differs here: "/kalidor" does give "/".
    QTest::newRow("first character never examined") << "\\kalidor.exe" << PathStyle::Windows << "";
    // The slashes are skipped in the search, which goes back to the colon and leaves "c:".
    QTest::newRow("slash is no Windows separator") << "c:/tools/kalidor.exe" << PathStyle::Windows
                                                   << "c:";
    QTest::newRow("POSIX") << "/usr/local/bin/kalidor" << PathStyle::Posix << "/usr/local/bin/";
    QTest::newRow("POSIX root") << "/kalidor" << PathStyle::Posix << "/";
    QTest::newRow("POSIX backslash is a name") << "/opt/a\\b" << PathStyle::Posix << "/opt/";
    QTest::newRow("POSIX, no drive letters") << "c:\\x/kalidor" << PathStyle::Posix << "c:\\x/";
}

void AppShellTest::moduleDirectory()
{
    QFETCH(QString, module);
    QFETCH(PathStyle, style);
    QFETCH(QString, directory);
    // The two calls are tested as a pair: the first cuts the file name off, the second changes the
    // result in place. Both need the same style, as POSIX paths have no drive letter to raise.
    std::string strDirectory = GetModuleDirectory(module.toStdString(), style);
    UpperCaseDriveLetter(strDirectory, style);
    QCOMPARE(QString::fromStdString(strDirectory), directory);
}

void AppShellTest::title_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("title");
    // The minor number is padded to two digits, so 0.3 reads 0.03 and can't be mistaken for 0.30.
    QTest::newRow("0.3") << 0 << 3 << "Kalidor, 0.03";
    QTest::newRow("1.12") << 1 << 12 << "Kalidor, 1.12";
    QTest::newRow("2.5") << 2 << 5 << "Kalidor, 2.05";
    // The major number has one byte in the version word, so 256 wraps to 0 and the title reads
    // 0.01.
    QTest::newRow("256.1") << 256 << 1 << "Kalidor, 0.01";
    QTest::newRow("no version") << 0 << 0 << "Kalidor, 0.00";
    QTest::newRow("255.255") << 255 << 255 << "Kalidor, 255.255";
}

void AppShellTest::title()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(FormatAppTitle(MakeVersionWord(major, minor))), title);
    // The comparison is strict because size() leaves out the terminating null, which needs a place
    // in the buffer too.
    QVERIFY(FormatAppTitle(MakeVersionWord(major, minor)).size() < sizeof g_szAppTitle);
}

void AppShellTest::programVersionIsTheProjects()
{
    // The major number is the high byte and the minor the low one: 1.12 would be 0x010C.
    QCOMPARE(GetProgramVersion(),
             std::uint16_t((KALIDOR_VERSION_MAJOR << 8) | KALIDOR_VERSION_MINOR));
    QCOMPARE(QString::fromStdString(FormatAppTitle(GetProgramVersion())), ProgramTitle());
}

void AppShellTest::stubFolder()
{
    QTemporaryDir exe, data;
    // QTemporaryDir gives its path without a separator at the end, while the shell's directories
    // carry one.
    const std::string strExe = exe.path().toStdString() + "/";
    const std::string strData = data.path().toStdString() + "/";
    QCOMPARE(ChooseAppDirectory(strExe, strData), strExe); // neither holds it
    QFile stub(data.filePath(QStringLiteral("KD.BIN")));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // The file is left empty: that it exists is enough for the choice.
    stub.close();
    QCOMPARE(ChooseAppDirectory(strExe, strData), strData);
    QFile own(exe.filePath(QStringLiteral("KD.BIN")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    // With a KD.BIN in both folders, the program's own folder wins.
    QCOMPARE(ChooseAppDirectory(strExe, strData), strExe);
    // A folder of that name is no stub.
    QVERIFY(own.remove());
    QVERIFY(QDir(exe.path()).mkdir(QStringLiteral("KD.BIN")));
    QCOMPARE(ChooseAppDirectory(strExe, strData), strData);
}

void AppShellTest::localeLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    for (const char* szFrench : {"fr_FR", "fr_CA", "fr_BE", "fr_CH", "fr_LU"})
        QTest::newRow(szFrench) << szFrench << 1;
    // br_FR is Breton in France: the language decides, not the country.
    for (const char* szOther : {"en_US", "en_GB", "de_DE", "it_IT", "br_FR", "C"})
        QTest::newRow(szOther) << szOther << 0;
}

void AppShellTest::localeLanguage()
{
    QFETCH(QString, locale);
    QFETCH(int, language);
    QCOMPARE(LanguageFromLocale(QLocale(locale)), language);
}

void AppShellTest::settingsReading()
{
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("Kalidor.conf"));
    // The store is made before its file exists and is used again after the file is filled, so its
    // reads must look at the file's present contents and not at values kept from construction.
    const CSettingsStore store(strFile);
    QCOMPARE(store.ReadLanguage(), std::nullopt);
    QCOMPARE(store.ReadTotalFiles(), 0);
    QCOMPARE(store.ReadRecentFile(0), std::nullopt);

    {
        // The block ends this QSettings before the store reads, because its destructor writes
        // pending changes out.
        QSettings settings(strFile, QSettings::IniFormat);
        settings.setValue("Preferences/Language", 1);
        settings.setValue("MRU/TotalFiles", 70000);
        settings.setValue("MRU/File_0", QStringLiteral("/lists/été.pl"));
        // 1023 characters is the longest path accepted. The next entry, one longer, must read as
        // missing and not as a shortened path.
        settings.setValue("MRU/File_1", QString(1023, QLatin1Char('a')));
        settings.setValue("MRU/File_2", QString(1024, QLatin1Char('a')));
        settings.setValue("MRU/File_3", QString());
    }
    QCOMPARE(store.ReadLanguage(), std::optional<int>(1));
    // The stored 70000 comes back as the limit, so a damaged count can't make a reader walk
    // through that many entries.
    QCOMPARE(store.ReadTotalFiles(), CSettingsStore::kMaxTotalFilesWalk);
    QCOMPARE(store.ReadRecentFile(0), std::optional<std::string>("/lists/été.pl"));
    QCOMPARE(store.ReadRecentFile(1)->size(), std::size_t(1023));
    QCOMPARE(store.ReadRecentFile(2), std::nullopt);
    // An empty entry reads the same as one that is not there.
    QCOMPARE(store.ReadRecentFile(3), std::nullopt);

    // Values outside the known languages are refused, not clamped. The text "fr" matters because a
    // plain toInt() turns it into 0, which is a valid language.
    for (const QVariant& bad : {QVariant(2), QVariant(-1), QVariant(QStringLiteral("fr"))}) {
        // The temporary QSettings ends with this statement, so the value is written before the
        // read below.
        QSettings(strFile, QSettings::IniFormat).setValue("Preferences/Language", bad);
        QCOMPARE(store.ReadLanguage(), std::nullopt);
    }
}

void AppShellTest::settingsWriteKeepsOldEntries()
{
    QTemporaryDir dir;
    // The folder sub does not exist yet; the first write has to create it.
    const QString strFile = dir.filePath(QStringLiteral("sub/Kalidor.conf"));
    const CSettingsStore store(strFile);
    store.Write(1, {"/a.pl", "/b.pl", "/c.pl"});
    // The shorter second list replaces File_0 and the count only. File_1 and File_2 stay in the
    // file, and TotalFiles, now 1, tells that they are no longer part of the list.
    store.Write(0, {"/d.pl"});
    QSettings settings(strFile, QSettings::IniFormat);
    QCOMPARE(settings.value("Preferences/Language").toInt(), 0);
    QCOMPARE(settings.value("MRU/TotalFiles").toInt(), 1);
    QCOMPARE(settings.value("MRU/File_0").toString(), QStringLiteral("/d.pl"));
    QCOMPARE(settings.value("MRU/File_1").toString(), QStringLiteral("/b.pl"));
    QCOMPARE(settings.value("MRU/File_2").toString(), QStringLiteral("/c.pl"));
}

void AppShellTest::windowState_data()
{
    // An invalid QVariant in the four input columns means that the key is not written at all.
    QTest::addColumn<QVariant>("folder");
    QTest::addColumn<QVariant>("width");
    QTest::addColumn<QVariant>("height");
    QTest::addColumn<QVariant>("logo");
    QTest::addColumn<QString>("expectedFolder");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QString>("expectedLogo");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << QVariant()
                                    << QString() << QSize() << QString();
    QTest::newRow("all stored") << QVariant(QStringLiteral("/photos/été")) << QVariant(900)
                                << QVariant(600) << QVariant(QStringLiteral("/roms/mine.gba"))
                                << QString::fromUtf8("/photos/été") << QSize(900, 600)
                                << QStringLiteral("/roms/mine.gba");
    // The size is taken whole or not at all: a width of 900 without a height gives the invalid
    // QSize(), not 900 by some default.
    QTest::newRow("a side missing") << QVariant() << QVariant(900) << QVariant() << QVariant()
                                    << QString() << QSize() << QString();
    QTest::newRow("a side not positive") << QVariant() << QVariant(900) << QVariant(0) << QVariant()
                                         << QString() << QSize() << QString();
    QTest::newRow("a side not a number") << QVariant() << QVariant(QStringLiteral("wide"))
                                         << QVariant(600) << QVariant() << QString() << QSize()
                                         << QString();
    // 1024 characters is one too many, the same limit as for the recent files.
    QTest::newRow("paths longer than a list holds")
        << QVariant(QString(1024, QLatin1Char('f'))) << QVariant() << QVariant()
        << QVariant(QString(1024, QLatin1Char('r'))) << QString() << QSize() << QString();
    QTest::newRow("empty paths") << QVariant(QString()) << QVariant() << QVariant()
                                 << QVariant(QString()) << QString() << QSize() << QString();
}

void AppShellTest::windowState()
{
    QFETCH(QVariant, folder);
    QFETCH(QVariant, width);
    QFETCH(QVariant, height);
    QFETCH(QVariant, logo);
    QFETCH(QString, expectedFolder);
    QFETCH(QSize, expectedSize);
    QFETCH(QString, expectedLogo);
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("Kalidor.conf"));
    {
        QSettings settings(strFile, QSettings::IniFormat);
        const std::pair<const char*, QVariant> values[] = {{"Window/LastFolder", folder},
                                                           {"Window/Width", width},
                                                           {"Window/Height", height},
                                                           {"Window/BootLogoRom", logo}};
        for (const auto& [szKey, value] : values) {
            // Skipping invalid values keeps "key absent" apart from "key present but empty", which
            // the last row tests.
            if (value.isValid())
                settings.setValue(QString::fromLatin1(szKey), value);
        }
    }
    const CSettingsStore store(strFile);
    const CSettingsStore::WindowState state = store.ReadWindowState();
    QCOMPARE(QString::fromStdString(state.strLastFolder), expectedFolder);
    QCOMPARE(state.size, expectedSize);
    QCOMPARE(QString::fromStdString(state.strBootLogoRom), expectedLogo);

    // Written back, what was read reads the same; what was missing stays missing.
    store.WriteWindowState(state);
    const CSettingsStore::WindowState again = store.ReadWindowState();
    QCOMPARE(again.strLastFolder, state.strLastFolder);
    QCOMPARE(again.size, state.size);
    QCOMPARE(again.strBootLogoRom, state.strBootLogoRom);
    QSettings settings(strFile, QSettings::IniFormat);
    // Some rows stored a value that was then refused, such as a width of 900 with no height. Its
    // key must be gone now, so writing an unset value removes the old entry and does not merely
    // skip it.
    QCOMPARE(settings.contains("Window/LastFolder"), !expectedFolder.isEmpty());
    QCOMPARE(settings.contains("Window/Width"), expectedSize.isValid());
    QCOMPARE(settings.contains("Window/BootLogoRom"), !expectedLogo.isEmpty());
}

// No test here needs a window, so a QCoreApplication is enough and no display is required.
QTEST_GUILESS_MAIN(AppShellTest)
#include "AppShellTest.moc"
