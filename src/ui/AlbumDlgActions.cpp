// The main dialog's actions, made once with their standard keys; the File menu
// that shows them with the recent lists at its end; and their enabled state.

#include "ui/AlbumDlg.h"

#include "model/PhotoList.h"
#include "ui/HelpMenu.h"
#include "ui/LastImage.h"
#include "ui/ScreenMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

struct CommandSetup
{
    int nCommand;
    void (CAlbumDlg::*pHandler)();
    QKeySequence::StandardKey key;
};

// The File menu's texts name their keys themselves ("&New (Ctrl+N)"), so the
// menu leaves out the column where Qt shows them again.
class CFileMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem* pOption, const QAction* pAction) const override
    {
        QMenu::initStyleOption(pOption, pAction);
        pOption->text = pOption->text.section(QLatin1Char('\t'), 0, 0);
    }
};

} // namespace

void CAlbumDlg::CreateActions()
{
    const CommandSetup setups[] = {
        {ID_FILE_NEW, &CAlbumDlg::OnFileNew, QKeySequence::New},
        {ID_FILE_OPEN, &CAlbumDlg::OnFileOpen, QKeySequence::Open},
        {ID_FILE_SAVE, &CAlbumDlg::OnFileSave, QKeySequence::Save},
        {ID_FILE_SAVE_AS, &CAlbumDlg::OnFileSaveAs, QKeySequence::UnknownKey},
        {ID_FILE_BOOT_LOGO, &CAlbumDlg::OnBootLogo, QKeySequence::UnknownKey},
        {ID_FILE_QUIT, &CAlbumDlg::OnOK, QKeySequence::UnknownKey},
    };
    for (const CommandSetup& setup : setups) {
        auto* pAction = new QAction(this);
        pAction->setData(setup.nCommand);
        pAction->setShortcuts(setup.key);
        // The keys work wherever the focus is in the window, menu open or not.
        addAction(pAction);
        connect(pAction, &QAction::triggered, this, setup.pHandler);
        m_commands.push_back(pAction);
    }

    m_pRecentSeparator = new QAction(this);
    m_pRecentSeparator->setSeparator(true);
    for (int j = 0; j < MAX_RECENT_FILES; ++j) {
        auto* pAction = new QAction(this);
        pAction->setData(ID_RECENT_FILE1 + j);
        connect(pAction, &QAction::triggered, this,
                [this, j] { OnRecentFile(ID_RECENT_FILE1 + j); });
        m_recentActions[std::size_t(j)] = pAction;
    }
    m_pLastImage = new CLastImage(m_nLanguage, *m_pPrompts, *m_pDesktop, this);
}

void CAlbumDlg::CreateMenus()
{
    const MenuText& menu = GetMenuText(m_nLanguage);
    m_pFileMenu = new CFileMenu(QString::fromUtf8(menu.szPopup), m_pMenuBar);
    m_pMenuBar->addMenu(m_pFileMenu);
    m_pFileMenu->setObjectName(QStringLiteral("fileMenu"));
    for (const MenuItemText& item : menu.items) {
        if (item.szText == nullptr) {
            m_pFileMenu->addSeparator();
            continue;
        }
        QAction* pAction = FindCommand(item.nCommand);
        pAction->setText(QString::fromUtf8(item.szText));
        m_pFileMenu->addAction(pAction);
    }
    m_pLastImage->InsertActions(m_pFileMenu, FindCommand(ID_FILE_BOOT_LOGO));
    CreateViewMenu();
    m_pMenuBar->addMenu(new CHelpMenu(m_nLanguage, *m_pDesktop, this));
}

QAction* CAlbumDlg::FindCommand(int nCommand) const
{
    const auto it = std::find_if(m_commands.begin(), m_commands.end(), [nCommand](QAction* pAction) {
        return pAction->data().toInt() == nCommand;
    });
    return it == m_commands.end() ? nullptr : *it;
}

void CAlbumDlg::UpdateMenuState()
{
    const bool bHasPhotos = m_pPhotoList->GetFirst() != nullptr;
    if (QAction* pSave = FindCommand(ID_FILE_SAVE))
        pSave->setEnabled(m_pPhotoList->IsModified() && bHasPhotos);
    if (QAction* pSaveAs = FindCommand(ID_FILE_SAVE_AS))
        pSaveAs->setEnabled(bHasPhotos);
}

void CAlbumDlg::LoadRecentFiles()
{
    m_recentFiles.Load(m_settings);
    UpdateRecentFileActions();
}

void CAlbumDlg::AddRecentFile(std::string strPath)
{
    m_recentFiles.Add(std::move(strPath));
    UpdateRecentFileActions();
}

void CAlbumDlg::RemoveRecentFile(const std::string& strPath)
{
    if (m_recentFiles.Remove(strPath))
        UpdateRecentFileActions();
}

void CAlbumDlg::OnRecentFile(int nCommand)
{
    const int k = nCommand - ID_RECENT_FILE1;
    if (k < 0 || k >= m_recentFiles.GetCount())
        return;
    // The entry may move or go while the list opens.
    const std::string strPath = m_recentFiles.GetPath(k);
    OpenListFile(strPath);
}

// The menu holds exactly the entries there are: a separator and one item each
// after Quit, none of them when the list is empty.
void CAlbumDlg::UpdateRecentFileActions()
{
    const int nCount = m_recentFiles.GetCount();
    m_pFileMenu->removeAction(m_pRecentSeparator);
    for (QAction* pAction : m_recentActions)
        m_pFileMenu->removeAction(pAction);
    if (nCount == 0)
        return;
    m_pFileMenu->addAction(m_pRecentSeparator);
    for (int j = 0; j < nCount; ++j) {
        QAction* pAction = m_recentActions[std::size_t(j)];
        pAction->setText(QString::asprintf("&%i %s", j + 1, m_recentFiles.GetPath(j).c_str()));
        m_pFileMenu->addAction(pAction);
    }
}
