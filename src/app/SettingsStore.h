// SPDX-License-Identifier: MIT
#pragma once

#include "cartridge/ScreenModel.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSettings;

// Where the program keeps what it remembers between runs: the language
// ([Preferences] Language), the recent lists ([MRU] TotalFiles, File_0 to
// File_3) and the window's state ([Window] LastFolder, Width, Height,
// BootLogoRom, Screen). On Windows that is the registry key Software\Kalidor of the current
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

    // The window's state, each part by the same rules as a recent list's path
    // or, for the size, when both sides are positive.
    struct WindowState
    {
        std::string strLastFolder; // where Add and Open start; "" for none
        QSize size;                // the window's last size; invalid for none
        std::string strBootLogoRom; // the ROM whose boot logo Generate copies; "" for none
        // View > Screen, stored by its place in kScreenProfiles.
        ScreenProfile screen = ScreenProfile::Exact;
    };
    WindowState ReadWindowState() const;

    // Writes the language, the count and File_0 up to File_<count - 1>;
    // File_<i> values at or beyond the count are left as they are.
    void Write(int nLanguage, const std::vector<std::string>& recentFiles) const;
    // Writes the window's state; an empty path, an invalid size or the Exact
    // screen removes its value.
    void WriteWindowState(const WindowState& state) const;

    static constexpr int kMaxTotalFilesWalk = 64;

private:
    std::unique_ptr<QSettings> Open() const;

    QString m_strIniFile;
};
