// SPDX-License-Identifier: MIT
#include "app/SettingsStore.h"

#include "model/PhotoListFile.h"

#include <QSettings>

#include <algorithm>

namespace {

// Qt takes the part before the slash as a group: a section of an INI file, a subkey in the
// registry. Renaming a key makes the values users have already stored read as missing.
const QString kLanguageKey = QStringLiteral("Preferences/Language");
const QString kTotalFilesKey = QStringLiteral("MRU/TotalFiles");
const QString kLastFolderKey = QStringLiteral("Window/LastFolder");
const QString kWidthKey = QStringLiteral("Window/Width");
const QString kHeightKey = QStringLiteral("Window/Height");
const QString kBootLogoKey = QStringLiteral("Window/BootLogoRom");
const QString kScreenKey = QStringLiteral("Window/Screen");

QString RecentFileKey(int i)
{
    return QStringLiteral("MRU/File_%1").arg(i);
}

std::optional<int> ReadInt(const QSettings& settings, const QString& strKey)
{
    const QVariant value = settings.value(strKey);
    bool bOk = false;
    // An INI file gives numbers back as text, which toInt converts; text that is no number, such
    // as "abc", clears bOk.
    const int n = value.toInt(&bOk);
    if (!value.isValid() || !bOk)
        return std::nullopt;
    return n;
}

// A path value: a string, cut at its first NUL, not empty and not longer than
// a list file's record holds.
std::optional<std::string> ReadPath(const QSettings& settings, const QString& strKey)
{
    const QVariant value = settings.value(strKey);
    // A missing value is an invalid variant, and an INI value with an unquoted comma comes back as
    // a string list; both stop here.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    std::string strPath = value.toString().toStdString();
    // Without a NUL, find returns npos, the largest size, so min keeps the whole text.
    strPath.resize(std::min(strPath.size(), strPath.find('\0')));
    // The limit counts UTF-8 bytes, not characters: an accented letter such as é takes two.
    if (strPath.empty() || strPath.size() > std::size_t(kMaxPathBytes))
        return std::nullopt;
    return strPath;
}

} // namespace

// Makes a new QSettings for each call, owned by the caller. A path given to the constructor wins
// over the platform's store.
std::unique_ptr<QSettings> CSettingsStore::Open() const
{
    if (!m_strIniFile.isEmpty())
        return std::make_unique<QSettings>(m_strIniFile, QSettings::IniFormat);
#ifdef _WIN32
    // HKEY_CURRENT_USER\Software\Kalidor\Preferences and ...\MRU, with no
    // application key between.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Kalidor"),
                                       QSettings::NativeFormat);
#else
    // An INI file: Kalidor/Kalidor.conf in the user's configuration folder.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kalidor"), QStringLiteral("Kalidor"));
#endif
}

std::optional<int> CSettingsStore::ReadLanguage() const
{
    // The temporary store lasts until the end of this statement, which is enough because ReadInt
    // returns a copy of the number.
    const std::optional<int> nLanguage = ReadInt(*Open(), kLanguageKey);
    if (!nLanguage || (*nLanguage != 0 && *nLanguage != 1))
        return std::nullopt;
    return nLanguage;
}

int CSettingsStore::ReadTotalFiles() const
{
    // A stored -3 gives 0 and a stored 1000000 gives 64.
    return std::clamp(ReadInt(*Open(), kTotalFilesKey).value_or(0), 0, kMaxTotalFilesWalk);
}

std::optional<std::string> CSettingsStore::ReadRecentFile(int i) const
{
    return ReadPath(*Open(), RecentFileKey(i));
}

CSettingsStore::WindowState CSettingsStore::ReadWindowState() const
{
    const std::unique_ptr<QSettings> settings = Open();
    WindowState state;
    state.strLastFolder = ReadPath(*settings, kLastFolderKey).value_or(std::string());
    state.strBootLogoRom = ReadPath(*settings, kBootLogoKey).value_or(std::string());
    const std::optional<int> nWidth = ReadInt(*settings, kWidthKey);
    const std::optional<int> nHeight = ReadInt(*settings, kHeightKey);
    // Both sides count or neither does: a width of 800 without a height leaves the size invalid,
    // as QSize starts out.
    if (nWidth && nHeight && *nWidth > 0 && *nHeight > 0)
        state.size = QSize(*nWidth, *nHeight);
    const std::optional<int> nScreen = ReadInt(*settings, kScreenKey);
    // The number is checked against the table before it is used as an index; one outside it keeps
    // the default, Exact.
    if (nScreen && *nScreen >= 0 && std::size_t(*nScreen) < kScreenProfiles.size())
        state.screen = kScreenProfiles[std::size_t(*nScreen)];
    return state;
}

void CSettingsStore::Write(int nLanguage, const std::vector<std::string>& recentFiles) const
{
    const std::unique_ptr<QSettings> settings = Open();
    settings->setValue(kLanguageKey, nLanguage);
    // The count comes from the same list as the paths, so a later walk from 0 to the count minus
    // one finds each File_ value written here.
    settings->setValue(kTotalFilesKey, int(recentFiles.size()));
    for (std::size_t i = 0; i < recentFiles.size(); ++i)
        settings->setValue(RecentFileKey(int(i)), QString::fromStdString(recentFiles[i]));
    settings->sync();
}

void CSettingsStore::WriteWindowState(const WindowState& state) const
{
    const std::unique_ptr<QSettings> settings = Open();
    const auto writePath = [&settings](const QString& strKey, const std::string& strPath) {
        // Removing the value, instead of skipping it, keeps a path from an earlier run from coming
        // back.
        if (strPath.empty())
            settings->remove(strKey);
        else
            settings->setValue(strKey, QString::fromStdString(strPath));
    };
    writePath(kLastFolderKey, state.strLastFolder);
    writePath(kBootLogoKey, state.strBootLogoRom);
    if (state.size.isValid()) {
        settings->setValue(kWidthKey, state.size.width());
        settings->setValue(kHeightKey, state.size.height());
    }
    else {
        settings->remove(kWidthKey);
        settings->remove(kHeightKey);
    }
    // Exact is what a missing value reads as, so it needs no entry. For other screens the place in
    // the table is stored, so reordering kScreenProfiles would change what stored numbers mean.
    if (state.screen == ScreenProfile::Exact)
        settings->remove(kScreenKey);
    else
        settings->setValue(kScreenKey, int(std::find(kScreenProfiles.begin(), kScreenProfiles.end(),
                                                     state.screen) - kScreenProfiles.begin()));
    // Pushes the changes out now instead of leaving that to the destructor.
    settings->sync();
}
