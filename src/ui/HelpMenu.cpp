// SPDX-License-Identifier: MIT
#include "ui/HelpMenu.h"

#include "app/CommandTexts.h"
#include "ui/AboutDialog.h"
#include "ui/KeysDialog.h"

namespace {

// Fills the Help menu from a small table and opens its two windows without blocking. Choosing an
// entry runs ShowKeys or ShowAbout, which makes its window if there is none and passes it to
// Present; raising and activating there bring forward a window already open behind others.
void Present(QDialog* pDialog)
{
    pDialog->show();
    pDialog->raise();
    pDialog->activateWindow();
}

} // namespace

CHelpMenu::CHelpMenu(int nLanguage, IDesktopServices& desktop, QWidget* pWindow)
    : QMenu(QString::fromUtf8(GetCommandText(nLanguage, CommandTextId::HelpMenu)), pWindow),
      m_nLanguage(nLanguage), m_desktop(desktop), m_pWindow(pWindow)
{
    setObjectName(QStringLiteral("helpMenu"));
    const struct
    {
        int nCommand;
        CommandTextId text;
        void (CHelpMenu::*pHandler)();
    } setups[] = {
        {ID_HELP_KEYS, CommandTextId::KeysCommand, &CHelpMenu::ShowKeys},
        {ID_HELP_ABOUT, CommandTextId::AboutCommand, &CHelpMenu::ShowAbout},
    };
    // Each action carries its command id as data, and its handler is a member function of this
    // menu.
    for (const auto& setup : setups) {
        QAction* pAction = addAction(QString::fromUtf8(GetCommandText(nLanguage, setup.text)));
        pAction->setData(setup.nCommand);
        connect(pAction, &QAction::triggered, this, setup.pHandler);
    }
}

void CHelpMenu::ShowKeys()
{
    // The QPointer is null before the first use and again if the window was destroyed.
    if (!m_pKeys)
        m_pKeys = new CKeysDialog(m_nLanguage, m_pWindow);
    Present(m_pKeys);
}

void CHelpMenu::ShowAbout()
{
    if (!m_pAbout)
        m_pAbout = new CAboutDialog(m_nLanguage, m_desktop, m_pWindow);
    Present(m_pAbout);
}
