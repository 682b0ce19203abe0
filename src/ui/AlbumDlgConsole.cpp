// SPDX-License-Identifier: MIT
// The View menu: Console, the list's photos run by the viewer itself, on the
// host, in a window of its own, as the cartridge will show them; and Screen,
// the screen the preview, the thumbnails and the console are shown on.

#include "ui/AlbumDlg.h"

#include "model/PhotoList.h"
#include "ui/ConsoleView.h"
#include "ui/ScreenMenu.h"

void CAlbumDlg::CreateScreenMenu()
{
    CScreenMenu* pScreen = AddScreenMenu(GetMenu(MenuId::View), m_nLanguage, &m_windowState.screen,
                                         m_pPreview, m_pModel);
    connect(pScreen, &CScreenMenu::profileChanged, this, [this](ScreenProfile profile) {
        if (m_pConsoleView)
            m_pConsoleView->SetScreenProfile(profile);
    });
}

// A new window each time, from the photos as they are now: the one open
// before goes first, since there is one console at a time. A list without a
// photo to show gets the viewer's own screen for a cartridge of no photos.
void CAlbumDlg::OnConsole()
{
    std::vector<std::uint8_t> block = m_pPhotoList->MakeConsoleBlock(m_nLanguage);
    if (block.empty())
        return; // memory ran out
    delete m_pConsoleView;
    m_pConsoleView = new CConsoleView(std::move(block), 0, this);
    m_pConsoleView->SetScreenProfile(m_windowState.screen);
    m_pConsoleView->setWindowFlag(Qt::Window);
    m_pConsoleView->setAttribute(Qt::WA_DeleteOnClose);
    m_pConsoleView->setWindowTitle(
        GetText(MoreTextId::ConsoleTitle).arg(QString::fromStdString(m_pPhotoList->GetTitle())));
    m_pConsoleView->show();
    m_pConsoleView->activateWindow();
    m_pConsoleView->setFocus(); // its keys are the console's
}
