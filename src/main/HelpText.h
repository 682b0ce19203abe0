// SPDX-License-Identifier: MIT
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

// The --help text, laid out as QCommandLineParser lays it out (usage, the
// description, the options with their values, the arguments) but with the
// headings in the language of the other texts, and wrapped only where the
// language's typography lets a line break: never before a French ':', ';',
// '!', '?' or '»', nor after a '«'.
struct HelpArgument {
    QString strName;
    QString strDescription;
    QString strSyntax; // as the usage line shows it: "[list]"
};

QString MakeHelpText(int nLanguage, const QString& strProgram, const QString& strDescription,
                     const QList<QCommandLineOption>& options, const HelpArgument& argument);
