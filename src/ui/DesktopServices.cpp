// SPDX-License-Identifier: MIT
#include "ui/DesktopServices.h"

#include <QDesktopServices>
#include <QProcess>

// Passes requests straight to Qt's static helpers and returns their success flags, keeping no
// state of its own.
bool CQtDesktopServices::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool CQtDesktopServices::StartProgram(const QString& strProgram, const QStringList& args)
{
    return QProcess::startDetached(strProgram, args);
}
