// SPDX-License-Identifier: MIT
#include "app/ModuleDirectory.h"

#include "cartridge/AppDirectory.h"
#include "io/Utf8Path.h"

#include <filesystem>
#include <system_error>

// Works out the program's directory: cuts a module path after its last separator, puts a Windows
// drive letter in upper case, and chooses between two directories by where the viewer file lies.
std::string GetModuleDirectory(std::string_view moduleFile, PathStyle style)
{
    const std::size_t nLowest = style == PathStyle::Windows ? 1 : 0;
    for (std::size_t i = moduleFile.size(); i > nLowest; --i) {
        const char c = moduleFile[i - 1];
        const bool bSeparator = style == PathStyle::Windows ? (c == '\\' || c == ':') : c == '/';
        if (bSeparator)
            return std::string(moduleFile.substr(0, i));
    }
    return std::string();
}

void UpperCaseDriveLetter(std::string& strDirectory, PathStyle style)
{
    if (style != PathStyle::Windows || strDirectory.size() < 3)
        return;
    // Only a full "c:\" start changes; "c:photos" stays.
    if (strDirectory[1] == ':' && strDirectory[2] == '\\' && strDirectory[0] >= 'a' &&
        strDirectory[0] <= 'z')
        strDirectory[0] = char(strDirectory[0] - 'a' + 'A');
}

std::string ChooseAppDirectory(const std::string& strExeDirectory,
                               const std::string& strDataDirectory)
{
    std::error_code ec;
    const auto hasStub = [&ec](const std::string& strDirectory) {
        // With ec passed, a failed file query counts as no viewer instead of throwing.
        return !strDirectory.empty() &&
               std::filesystem::is_regular_file(PathFromUtf8(strDirectory) / kViewerFileName, ec);
    };
    // The data directory wins only when it alone has the viewer; with neither, the executable's
    // stays.
    if (!hasStub(strExeDirectory) && hasStub(strDataDirectory))
        return strDataDirectory;
    return strExeDirectory;
}
