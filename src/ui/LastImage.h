// SPDX-License-Identifier: MIT
#pragma once

#include "app/CommandTexts.h"

#include <QObject>

#include <array>
#include <string>

class IDesktopServices;
class IDialogPrompts;
class QAction;
class QMenu;

// The image Generate wrote last, and what the window offers for it: opening it
// with the desktop's handler for .gba files (an emulator, as a rule) and
// showing it in its folder. The two commands are File menu items, disabled
// until an image is written, and buttons of the message that tells it written.
class CLastImage : public QObject
{
    Q_OBJECT

public:
    CLastImage(int nLanguage, IDialogPrompts& prompts, IDesktopServices& desktop, QObject* pParent);

    // Puts the two items into the menu before pBefore, a separator after them.
    void InsertActions(QMenu* pMenu, QAction* pBefore);
    // strPath becomes the last image; then the message of strText and
    // strDetails, with the two commands as buttons beside its OK.
    void ShowWritten(const std::string& strPath, const QString& strText, const QString& strDetails);
    const std::string& GetPath() const { return m_strPath; }

    void OpenInEmulator();
    void ShowInFolder();

private:
    QString Text(CommandTextId id) const;
    QString Path() const;
    // False, with a message, when the image is no longer there.
    bool ImageIsThere() const;
    // The message that the desktop could not open strWhat, unless bOpened.
    void TellIfNotOpened(bool bOpened, const QString& strWhat) const;

    int m_nLanguage;
    IDialogPrompts& m_prompts;
    IDesktopServices& m_desktop;
    std::string m_strPath;
    std::array<QAction*, 2> m_actions{}; // Open in Emulator, Show in Folder
};
