#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSettings;

// Where the program keeps what it remembers between runs: the language
// ([Preferences] Language) and the recent lists ([MRU] TotalFiles, File_0 to
// File_3). On Windows that is the registry key Software\Kalidor of the current
// user; elsewhere an INI file in the user's configuration folder. Every
// failure is silent: a value that cannot be read reads as missing.
class CSettingsStore
{
public:
    // The user's own store.
    CSettingsStore() = default;
    // An INI file at the path given, whatever the platform.
    explicit CSettingsStore(QString strIniFile) : m_strIniFile(std::move(strIniFile)) {}

    // The stored language, only when it is 0 or 1.
    std::optional<int> ReadLanguage() const;
    // The stored number of recent lists (0 when missing), bounded so that an
    // edited value cannot make start-up walk millions of names.
    int ReadTotalFiles() const;
    // File_<i>, when stored, not empty and at most kMaxPathBytes long.
    std::optional<std::string> ReadRecentFile(int i) const;

    // Writes the language, the count and File_0 up to File_<count - 1>;
    // File_<i> values at or beyond the count are left as they are.
    void Write(int nLanguage, const std::vector<std::string>& recentFiles) const;

    static constexpr int kMaxPathBytes = 1023;
    static constexpr int kMaxTotalFilesWalk = 64;

private:
    std::unique_ptr<QSettings> Open() const;

    QString m_strIniFile;
};
