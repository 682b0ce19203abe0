#include "app/SettingsStore.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString kLanguageKey = QStringLiteral("Preferences/Language");
const QString kTotalFilesKey = QStringLiteral("MRU/TotalFiles");

QString RecentFileKey(int i)
{
    return QStringLiteral("MRU/File_%1").arg(i);
}

std::optional<int> ReadInt(const QSettings& settings, const QString& strKey)
{
    const QVariant value = settings.value(strKey);
    bool bOk = false;
    const int n = value.toInt(&bOk);
    if (!value.isValid() || !bOk)
        return std::nullopt;
    return n;
}

} // namespace

std::unique_ptr<QSettings> CSettingsStore::Open() const
{
    if (!m_strIniFile.isEmpty())
        return std::make_unique<QSettings>(m_strIniFile, QSettings::IniFormat);
#ifdef _WIN32
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kalidor"));
#else
    // An INI file: Kalidor/Kalidor.conf in the user's configuration folder.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kalidor"), QStringLiteral("Kalidor"));
#endif
}

std::optional<int> CSettingsStore::ReadLanguage() const
{
    const std::optional<int> nLanguage = ReadInt(*Open(), kLanguageKey);
    if (!nLanguage || (*nLanguage != 0 && *nLanguage != 1))
        return std::nullopt;
    return nLanguage;
}

int CSettingsStore::ReadTotalFiles() const
{
    return std::clamp(ReadInt(*Open(), kTotalFilesKey).value_or(0), 0, kMaxTotalFilesWalk);
}

std::optional<std::string> CSettingsStore::ReadRecentFile(int i) const
{
    const QVariant value = Open()->value(RecentFileKey(i));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    std::string strPath = value.toString().toStdString();
    strPath.resize(std::min(strPath.size(), strPath.find('\0')));
    if (strPath.empty() || strPath.size() > std::size_t(kMaxPathBytes))
        return std::nullopt;
    return strPath;
}

void CSettingsStore::Write(int nLanguage, const std::vector<std::string>& recentFiles) const
{
    const std::unique_ptr<QSettings> settings = Open();
    settings->setValue(kLanguageKey, nLanguage);
    settings->setValue(kTotalFilesKey, int(recentFiles.size()));
    for (std::size_t i = 0; i < recentFiles.size(); ++i)
        settings->setValue(RecentFileKey(int(i)), QString::fromStdString(recentFiles[i]));
    settings->sync();
}
