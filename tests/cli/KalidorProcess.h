// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

// One run of a kalidor executable as a script runs it: no display and no Qt
// platform named, a configuration folder of the test's own, and the locale
// given (LANG; "C" for English).
struct ProcessResult
{
    int nExit = -1; // -1 when it did not end by itself
    QString strOut;
    QString strErr;
};

// childSetUp, when given, runs in the child before the program starts (on
// POSIX systems: a limit set, a signal's disposition).
ProcessResult RunProcess(const QString& strProgram, const QStringList& arguments,
                         const std::string& strConfigDir, const QString& strLang = QStringLiteral("C"),
                         const std::function<void()>& childSetUp = {});

// The configuration file the program reads from strConfigDir, with the
// settings' language (0 or 1) and, when not empty, the boot-logo ROM.
void WriteSettings(const std::string& strConfigDir, int nLanguage, const std::string& strLogoRom = {});
