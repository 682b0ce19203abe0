// SPDX-License-Identifier: MIT
#pragma once

#include "model/Color.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

// The modal questions of the main dialog: message boxes, file dialogs and the
// colour dialog. They go through this interface so that tests answer them from
// a script and nothing modal blocks a headless run.
enum class MessageKind {
    Question,    // Yes, No and Cancel
    Information, // OK
    Error,       // OK
};

enum class MessageAnswer { Ok, Yes, No, Cancel };

// A button of a message's own, beside its OK.
struct MessageButton
{
    QString strText; // with its mnemonic: "Show in &Folder"
    bool bEnabled = true;
};

// One file dialog per purpose; each remembers the last file chosen in it.
enum class FileDialogId { AddPhoto, OpenList, SaveListAs, SaveModifiedList, GenerateRom, BootLogoRom };
inline constexpr int kFileDialogCount = 6;

struct FileDialogSetup
{
    const char* szFilter;           // "description|patterns|...||", patterns split by ';'
    const char* szDefaultExtension; // without its full stop; "" for none
    bool bOpen;                     // open an existing file, else save
    bool bSeveral;                  // several files may be chosen at once (open only)
};

const FileDialogSetup& GetFileDialogSetup(FileDialogId which);

// "Image Files|*.tga;*.bmp||" becomes {"Image Files (*.tga *.bmp)"}.
QStringList QtNameFilters(const char* szFilter);

class IDialogPrompts
{
public:
    virtual ~IDialogPrompts() = default;

    // Captioned with the program's title; strDetails, when not empty, is the
    // box's informative text under the message.
    virtual MessageAnswer ShowMessage(const QString& strText, MessageKind kind,
                                      const QString& strDetails) = 0;
    MessageAnswer ShowMessage(const QString& strText, MessageKind kind)
    {
        return ShowMessage(strText, kind, QString());
    }
    // A message of kind Information or Error with buttons of its own beside
    // its OK; the index of the one pressed, or nothing for OK or for the box
    // closed otherwise.
    virtual std::optional<std::size_t> ShowMessageWithButtons(
        const QString& strText, MessageKind kind, const QString& strDetails,
        const std::vector<MessageButton>& buttons) = 0;
    // The chosen path, or nothing when the user cancelled. strStart is where
    // the dialog starts: a folder, or a file name to propose; "" leaves the
    // dialog where it was last.
    virtual std::optional<std::string> AskFileName(FileDialogId which,
                                                   const std::string& strStart) = 0;
    // The chosen paths in the dialog's order, none when the user cancelled.
    virtual std::vector<std::string> AskFileNames(FileDialogId which,
                                                  const std::string& strStart) = 0;
    // Whether the existing file at strPath may be replaced: Qt's own question,
    // in the language of Qt's installed translation.
    virtual bool AskReplace(const std::string& strPath) = 0;
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<COLORREF> AskColor(COLORREF crInitial) = 0;
    // The chosen folder, or nothing when the user cancelled; the dialog starts
    // in strStart, or where it was last for "".
    virtual std::optional<std::string> AskFolder(const std::string& strStart) = 0;
};

// The real prompts, on Qt's own dialogs. The file dialogs are made on first use
// and kept; the colour dialog's custom colours start white and stay for the run.
class CQtDialogPrompts : public IDialogPrompts
{
public:
    explicit CQtDialogPrompts(QWidget* pOwner);
    ~CQtDialogPrompts() override;

    using IDialogPrompts::ShowMessage;
    MessageAnswer ShowMessage(const QString& strText, MessageKind kind,
                              const QString& strDetails) override;
    std::optional<std::size_t> ShowMessageWithButtons(
        const QString& strText, MessageKind kind, const QString& strDetails,
        const std::vector<MessageButton>& buttons) override;
    std::optional<std::string> AskFileName(FileDialogId which, const std::string& strStart) override;
    std::vector<std::string> AskFileNames(FileDialogId which, const std::string& strStart) override;
    bool AskReplace(const std::string& strPath) override;
    std::optional<COLORREF> AskColor(COLORREF crInitial) override;
    std::optional<std::string> AskFolder(const std::string& strStart) override;

    // The text of the replace question for a path, as AskReplace shows it.
    static QString ReplaceQuestion(const std::string& strPath);

private:
    QWidget* m_pOwner;
    std::array<QPointer<QFileDialog>, kFileDialogCount> m_fileDialogs;
    std::array<QString, kFileDialogCount> m_lastFiles;
    QString m_strLastFolder;
};
