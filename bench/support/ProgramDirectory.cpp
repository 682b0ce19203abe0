// SPDX-License-Identifier: MIT
#include "ProgramDirectory.h"

#include "cartridge/AppDirectory.h"

#include <QFileInfo>
#include <cstdio>

// Writes the program's absolute folder and a closing slash to g_szAppDir: /opt/x/prog gives
// /opt/x/.
void UseDirectoryOf(const QString& strProgram)
{
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s/",
                  qPrintable(QFileInfo(strProgram).absolutePath()));
}
