// SPDX-License-Identifier: MIT
#pragma once

#include <QMenu>
#include <QPointer>

class CAboutDialog;
class CKeysDialog;
class IDesktopServices;

// The Help menu: the console's keys and About, each a window of its own made
// on first use and shown again, not doubled, when asked again.
class CHelpMenu : public QMenu
{
    Q_OBJECT

public:
    // pWindow owns the two windows.
    CHelpMenu(int nLanguage, IDesktopServices& desktop, QWidget* pWindow);

    void ShowKeys();
    void ShowAbout();

private:
    int m_nLanguage;
    IDesktopServices& m_desktop;
    QWidget* m_pWindow;
    QPointer<CKeysDialog> m_pKeys;
    QPointer<CAboutDialog> m_pAbout;
};
