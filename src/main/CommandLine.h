// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// What the arguments ask for: the window (with a list to open, maybe), or one
// of the runs without a window.
enum class CommandKind { Window, Generate, Info, Help, Version, UsageError };

struct CommandLine
{
    CommandKind kind = CommandKind::Window;
    QString strList;    // the list the window opens
    QStringList paths;  // what --generate puts in the image: lists, photos, folders
    QString strOutput;  // the image --generate writes
    bool bFill = false;      // --fill
    bool bDateTaken = false; // --date-taken
    QString strSaveList;     // --save-list: the list --generate also writes
    int nLanguage = -1; // --language: 0 English, 1 French; -1 for the settings' language
    bool bOriginalGbaScreen = false; // --original-gba-screen: the list's setting turned on
    bool bPartial = false;   // --partial: a damaged list gives the image of the photos read
    QString strImage;   // the image --info checks
    QString strMessage; // the help text, or what is wrong with the arguments
};

// True when the arguments (the program first) ask for a run without a window:
// they name one of its options, or, holding no option at all, more than one
// list (wrong arguments, told without a display). Qt's own options, which the
// window's application object takes, leave the decision to the window.
bool RunsWithoutWindow(const QStringList& arguments);

// The arguments (the program first) read into a command; texts in the
// language given. Needs Qt's application object, whose program name the help
// text shows.
CommandLine ParseCommandLine(const QStringList& arguments, int nTextLanguage);

// Runs a command other than the window and gives the exit status: 0 done,
// 1 not done, 2 for wrong arguments. Messages go to standard error, the help,
// the version and the report of --info to standard output.
int RunCommandLine(const CommandLine& command, int nTextLanguage);
