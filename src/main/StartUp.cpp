// SPDX-License-Identifier: MIT
#include "main/StartUp.h"

#include "app/AppTitle.h"
#include "app/ModuleDirectory.h"
#include "app/Version.h"
#include "cartridge/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <string>

namespace {

// Fills the global folder and title buffers, deriving the folder from where the executable lies.
void CopyText(char* szTarget, std::size_t nSize, const std::string& strText)
{
    // Longer text is cut to nSize - 1 characters and still terminated; the "%s" keeps a '%' in a
    // path from being read as a format.
    std::snprintf(szTarget, nSize, "%s", strText.c_str());
}

std::string FindAppDirectory()
{
    const std::string strModule =
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
    const std::string strExeDirectory = GetModuleDirectory(strModule);
    if (strExeDirectory.empty())
        return strExeDirectory;
    // cleanPath resolves any ".." and drops a closing slash, so the slash is put back below.
    const QString strData = QDir::cleanPath(QString::fromStdString(strExeDirectory) +
                                            QStringLiteral(KALIDOR_DATA_DIR_FROM_BIN));
    return ChooseAppDirectory(strExeDirectory,
                              QDir::toNativeSeparators(strData + QLatin1Char('/')).toStdString());
}

} // namespace

void InitProgramTexts()
{
    std::string strAppDir = FindAppDirectory();
    UpperCaseDriveLetter(strAppDir);
    // sizeof gives the capacity only while these globals are arrays, not pointers.
    CopyText(g_szAppDir, sizeof g_szAppDir, strAppDir);
    CopyText(g_szAppTitle, sizeof g_szAppTitle, FormatAppTitle(GetProgramVersion()));
}
