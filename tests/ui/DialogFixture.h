// SPDX-License-Identifier: MIT
#pragma once

// What the main dialog's tests share: prompts answered from a script, a fresh
// settings file and photo files made on the spot, and helpers that act on the
// dialog as a user does.

#include "ui/AlbumDlg.h"
#include "ui/DesktopServices.h"
#include "ui/DialogPrompts.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QVariant>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemModel;
class QAction;
class QMenu;
class QPushButton;

// A row of the dialog's list, read through the list's model as a view would.
class CRow
{
public:
    CRow(const QAbstractItemModel* pModel, int nRow) : m_pModel(pModel), m_nRow(nRow) {}
    const CRow* operator->() const { return this; }

    QVariant data(int nColumn, int nRole) const;
    QString text(int nColumn) const { return data(nColumn, Qt::DisplayRole).toString(); }
    QString toolTip(int nColumn) const { return data(nColumn, Qt::ToolTipRole).toString(); }
    QPixmap pixmap() const { return data(0, Qt::DecorationRole).value<QPixmap>(); }

private:
    const QAbstractItemModel* m_pModel;
    int m_nRow;
};

// Counts the times a model's rows were made again or reordered: a reset, a
// layout change, rows inserted or removed. Changes of a row's data do not count.
class CRowRebuildSpy
{
public:
    explicit CRowRebuildSpy(const QAbstractItemModel* pModel);
    int Count() const { return m_nCount; }

private:
    int m_nCount = 0;
};

struct PromptCall
{
    enum Kind { Message, File, Color, Replace, Folder } kind;
    QString strText;         // Message; Replace: the path
    MessageKind messageKind; // Message
    FileDialogId fileDialog; // File
    COLORREF crInitial;      // Color
    QString strCaption;      // the dialog's caption while the prompt is up
    QString strDetails;      // Message: its informative text
    std::string strStart;    // File: where the dialog starts
    std::vector<MessageButton> buttons; // Message: its own buttons beside OK
};

// Answers from queues. A question, file dialog, replace question or colour
// dialog with nothing queued is counted in m_nUnscripted and cancelled (the
// replace question answered No); an OK box needs nothing. A file dialog of
// several files takes m_fileLists first, else one entry of m_files. A message
// with buttons of its own takes m_buttons, OK when nothing is queued; a
// disabled button cannot be pressed: it counts in m_nUnscripted and gives OK.
class CScriptedPrompts : public IDialogPrompts
{
public:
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
    // From m_files, as a file dialog is answered.
    std::optional<std::string> AskFolder(const std::string& strStart) override;

    std::deque<MessageAnswer> m_answers;
    std::deque<std::optional<std::size_t>> m_buttons;
    std::deque<std::optional<std::string>> m_files;
    std::deque<std::vector<std::string>> m_fileLists;
    std::deque<bool> m_replaces;
    std::deque<std::optional<COLORREF>> m_colors;
    std::vector<PromptCall> m_calls;
    int m_nUnscripted = 0;
    QWidget* m_pWatched = nullptr;

    // The messages shown, in order.
    QStringList Messages() const;
};

// Records what the window asks of the desktop; each call gives m_bSucceeds.
class CRecordedDesktop : public IDesktopServices
{
public:
    bool OpenUrl(const QUrl& url) override;
    bool StartProgram(const QString& strProgram, const QStringList& args) override;

    // "open <url>" or "start <program> <arg>...", in order.
    QStringList m_calls;
    bool m_bSucceeds = true;
};

class CDialogFixture
{
public:
    CDialogFixture();
    ~CDialogFixture();

    // The folder of this fixture's files, with a closing slash.
    std::string Dir() const;
    QString SettingsFile() const { return m_strSettings; }

    // A PNG of w x h filled with color, in the fixture's folder or a subfolder.
    std::string MakePhoto(const QString& strName, int w, int h, QColor color);
    // The image as a PNG, in the fixture's folder or a subfolder.
    std::string SavePhoto(const QString& strName, const QImage& image);
    // A file that no picture reader takes.
    std::string MakeBrokenPhoto(const QString& strName);
    // A list file of the photos given, written by the photo list itself.
    std::string MakeList(const QString& strName, const std::vector<std::string>& photos);

    // Writes a value into the settings file before the dialog starts.
    void StoreSetting(const QString& strKey, const QVariant& value);

    // Constructs, creates and shows the dialog, and waits until it is active.
    CAlbumDlg& Start(const QFont& font = DialogFont());
    // Destroys the dialog: the settings are written.
    void Stop();
    CAlbumDlg& Dlg() { return *m_pDlg; }

    QPushButton* Button(const char* szName) const;
    // Clicks and waits until the photos have loaded and a Generate waiting for
    // them is done.
    void Click(const char* szName);
    // Clicks and returns at once, with the loads it started still running.
    void Press(const char* szName);
    void WaitIdle();
    QAction* Command(int nCommand) const;
    // Triggers and waits as Click does.
    void Trigger(int nCommand);
    // The texts of the File menu's items in order; "-" for a separator.
    QStringList MenuTexts() const;
    QStringList MenuTexts(const QMenu* pMenu) const;
    CRow Row(int i) const;
    // The texts of column 0, top to bottom.
    QStringList RowNames() const;
    QStringList Headings() const;
    int RowCount() const;
    QList<int> SelectedRows() const;
    void ClickRow(int i, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString FocusName() const;

    // Adds a photo through the Add button and its file dialog, and waits for it.
    void AddPhoto(const std::string& strPath);
    // Adds the photos chosen together in Add's file dialog, and waits for them.
    void AddPhotos(const std::vector<std::string>& paths);
    // Adds them as AddPhotos does and returns at once, their loads running.
    void StartAdding(const std::vector<std::string>& paths);

    // The preview's drawing area as it is on screen.
    QImage PreviewImage() const;

    CScriptedPrompts m_prompts;
    CRecordedDesktop m_desktop;

private:
    QTemporaryDir m_dir;
    QString m_strSettings;
    std::unique_ptr<CAlbumDlg> m_pDlg;
};

// Fills the program's title and directory as start-up does; the directory is
// a temporary one that holds a small stand-in for KD.BIN.
void InitProgramGlobals();
// Replaces the stand-in for KD.BIN with one of nBytes bytes (192 at first).
void WriteViewer(qint64 nBytes);
// InitProgramGlobals, with US English as the default locale: the one the
// tests' expected texts are written in.
void InitProgramGlobalsInEnglish();

// Saves a picture of the window as strFile in the tests' screenshot folder,
// for people to look at; false when it cannot be written.
bool SaveScreenshot(QWidget& window, const QString& strFile);

// Whether the window is there and comes on screen within the usual wait.
bool IsShownOnScreen(QWidget* pWindow);

// The window of type T that parent owns, once it is on screen; null when there
// is none or it does not come up.
template <class T>
T* ShownChild(const QObject& parent)
{
    T* pWindow = parent.findChild<T*>();
    return IsShownOnScreen(pWindow) ? pWindow : nullptr;
}
