#pragma once

#include "model/Color.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>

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

// One file dialog per purpose; each remembers the last file chosen in it.
enum class FileDialogId { AddPhoto, OpenList, SaveListAs, SaveModifiedList, GenerateRom };
inline constexpr int kFileDialogCount = 5;

struct FileDialogSetup
{
    const char* szFilter;           // "description|patterns|...||", patterns split by ';'
    const char* szDefaultExtension; // without its full stop; "" for none
    bool bOpen;                     // open an existing file, else save
};

const FileDialogSetup& GetFileDialogSetup(FileDialogId which);

// "Image Files|*.tga;*.bmp||" becomes {"Image Files (*.tga *.bmp)"}.
QStringList QtNameFilters(const char* szFilter);

class IDialogPrompts
{
public:
    virtual ~IDialogPrompts() = default;

    // Captioned with the program's title.
    virtual MessageAnswer ShowMessage(const QString& strText, MessageKind kind) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> AskFileName(FileDialogId which) = 0;
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<COLORREF> AskColor(COLORREF crInitial) = 0;
};

// The real prompts, on Qt's own dialogs. The file dialogs are made on first use
// and kept; the colour dialog's custom colours start white and stay for the run.
class CQtDialogPrompts : public IDialogPrompts
{
public:
    explicit CQtDialogPrompts(QWidget* pOwner);
    ~CQtDialogPrompts() override;

    MessageAnswer ShowMessage(const QString& strText, MessageKind kind) override;
    std::optional<std::string> AskFileName(FileDialogId which) override;
    std::optional<COLORREF> AskColor(COLORREF crInitial) override;

private:
    QWidget* m_pOwner;
    std::array<QPointer<QFileDialog>, kFileDialogCount> m_fileDialogs;
    std::array<QString, kFileDialogCount> m_lastFiles;
};
