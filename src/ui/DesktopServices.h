// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the window asks of the desktop: a file, folder or web address opened
// with the handler the user set for it, or a program started. The window goes
// through this interface so that tests record the calls and nothing is launched.
class IDesktopServices
{
public:
    virtual ~IDesktopServices() = default;

    // False when the desktop could not open it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts the program on its own, not waited for; false when it did not start.
    virtual bool StartProgram(const QString& strProgram, const QStringList& args) = 0;
};

// The real desktop, through QDesktopServices and QProcess.
class CQtDesktopServices : public IDesktopServices
{
public:
    bool OpenUrl(const QUrl& url) override;
    bool StartProgram(const QString& strProgram, const QStringList& args) override;
};
