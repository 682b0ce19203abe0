// SPDX-License-Identifier: MIT
// The main dialog's actions, made once with their keys; the menus that show
// them, the recent lists at the File menu's end and the rows' own menu; and
// every action's enabled state.

#include "ui/AlbumDlg.h"

#include "model/PhotoList.h"
#include "ui/HelpMenu.h"
#include "ui/LastImage.h"
#include "ui/ScreenMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QUndoStack>

#include <algorithm>
#include <iterator>

namespace {

struct CommandSetup
{
    int nCommand;
    void (CAlbumDlg::*pHandler)();
    QList<QKeySequence> keys;
};

// The menus' texts name their keys themselves ("&New (Ctrl+N)"), so a menu
// leaves out the column where Qt shows them again.
class CKeyNamedMenu : public QMenu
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

// A command and what goes with it in one of the tables below.
template <typename T> struct CommandWith
{
    int nCommand;
    T value;
};

// The buttons' commands, with the buttons' texts in the rows' menu.
constexpr CommandWith<TextId> kButtonCommands[] = {
    {ID_PHOTO_UP, TextId::Up},
    {ID_PHOTO_DOWN, TextId::Down},
    {ID_PHOTO_BACKGROUND_COLOR, TextId::BackgroundColor},
    {ID_PHOTO_DELETE, TextId::Delete},
};

// The rows' menu; 0 is a separator.
constexpr int kRowMenu[] = {
    ID_PHOTO_FIT,  ID_PHOTO_FILL,   0, ID_PHOTO_TURN_LEFT,        ID_PHOTO_TURN_RIGHT, 0,
    ID_PHOTO_CAPTION, ID_PHOTO_BACKGROUND_COLOR, 0, ID_PHOTO_UP, ID_PHOTO_DOWN,      0,
    ID_PHOTO_DELETE,
};

// The menus' object names, in MenuId's order.
constexpr const char* kMenuNames[] = {"fileMenu", "editMenu", "photoMenu", "viewMenu"};
static_assert(std::size(kMenuNames) == std::size_t(MenuId::Count));

// Commands that change the list: none of them while an image is written.
constexpr int kEditCommands[] = {
    ID_FILE_NEW,          ID_FILE_OPEN,         ID_FILE_FIND_MISSING, ID_EDIT_UNDO,
    ID_EDIT_REDO,         ID_EDIT_SORT_BY_DATE, ID_EDIT_SORT_BY_NAME, ID_PHOTO_DELETE,
    ID_PHOTO_UP,          ID_PHOTO_DOWN,        ID_PHOTO_BACKGROUND_COLOR, ID_PHOTO_FIT,
    ID_PHOTO_FILL,        ID_PHOTO_TURN_LEFT,   ID_PHOTO_TURN_RIGHT,  ID_PHOTO_CAPTION,
    ID_LIST_DATE_TAKEN,   ID_LIST_ORIGINAL_GBA_SCREEN,
};

// Fit and Fill, checked for the current photo's framing, one or the other.
constexpr CommandWith<FrameMode> kFrameModeCommands[] = {
    {ID_PHOTO_FIT, FrameMode::Fit},
    {ID_PHOTO_FILL, FrameMode::Fill},
};

// The list's settings, checked in the Photo menu while on.
constexpr CommandWith<ListFlag> kListSettingCommands[] = {
    {ID_LIST_DATE_TAKEN, kListDateTaken},
    {ID_LIST_ORIGINAL_GBA_SCREEN, kListOriginalGbaScreen},
};

} // namespace

void CAlbumDlg::CreateActions()
{
    const auto keys = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key); };
    const CommandSetup setups[] = {
        {ID_FILE_NEW, &CAlbumDlg::OnFileNew, keys(QKeySequence::New)},
        {ID_FILE_OPEN, &CAlbumDlg::OnFileOpen, keys(QKeySequence::Open)},
        {ID_FILE_SAVE, &CAlbumDlg::OnFileSave, keys(QKeySequence::Save)},
        {ID_FILE_SAVE_AS, &CAlbumDlg::OnFileSaveAs, {}},
        {ID_FILE_FIND_MISSING, &CAlbumDlg::OnFindMissing, {}},
        {ID_FILE_BOOT_LOGO, &CAlbumDlg::OnBootLogo, {}},
        {ID_FILE_QUIT, &CAlbumDlg::OnOK, {}},
        {ID_EDIT_UNDO, &CAlbumDlg::OnUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        // The desktop's other Redo keys (Ctrl+Y) work too.
        {ID_EDIT_REDO, &CAlbumDlg::OnRedo,
         QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)} +
             keys(QKeySequence::Redo)},
        {ID_EDIT_SELECT_ALL, &CAlbumDlg::OnSelectAll, {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {ID_EDIT_SORT_BY_DATE, &CAlbumDlg::OnSortByDate, {}},
        {ID_EDIT_SORT_BY_NAME, &CAlbumDlg::OnSortByName, {}},
        {ID_PHOTO_DELETE, &CAlbumDlg::OnDelete, {}},
        {ID_PHOTO_UP, &CAlbumDlg::OnUp, {}},
        {ID_PHOTO_DOWN, &CAlbumDlg::OnDown, {}},
        {ID_PHOTO_BACKGROUND_COLOR, &CAlbumDlg::OnBackgroundColor, {}},
        {ID_PHOTO_FIT, &CAlbumDlg::OnFit, {}},
        {ID_PHOTO_FILL, &CAlbumDlg::OnFill, {}},
        {ID_PHOTO_TURN_LEFT, &CAlbumDlg::OnTurnLeft, {}},
        {ID_PHOTO_TURN_RIGHT, &CAlbumDlg::OnTurnRight, {}},
        {ID_PHOTO_CAPTION, &CAlbumDlg::OnEditCaption, {QKeySequence(Qt::Key_F2)}},
        {ID_LIST_DATE_TAKEN, &CAlbumDlg::OnDateTaken, {}},
        {ID_LIST_ORIGINAL_GBA_SCREEN, &CAlbumDlg::OnOriginalGbaScreen, {}},
        {ID_VIEW_CONSOLE, &CAlbumDlg::OnConsole, {QKeySequence(Qt::Key_F5)}},
    };
    for (const CommandSetup& setup : setups) {
        auto* pAction = new QAction(this);
        pAction->setData(setup.nCommand);
        QList<QKeySequence> shortcuts;
        for (const QKeySequence& key : setup.keys)
            if (!shortcuts.contains(key))
                shortcuts << key;
        pAction->setShortcuts(shortcuts);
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
    for (const CommandWith<ListFlag>& setting : kListSettingCommands)
        FindCommand(setting.nCommand)->setCheckable(true);
    // Choosing the framing checked already keeps it checked.
    auto* pFrameModes = new QActionGroup(this);
    pFrameModes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const CommandWith<FrameMode>& command : kFrameModeCommands) {
        QAction* pAction = FindCommand(command.nCommand);
        pAction->setCheckable(true);
        pFrameModes->addAction(pAction);
    }
    for (int nMenu = 0; nMenu < int(MenuId::Count); ++nMenu) {
        const MenuText& text = GetMenuText(m_nLanguage, MenuId(nMenu));
        QMenu* pMenu = new CKeyNamedMenu(QString::fromUtf8(text.szPopup), m_pMenuBar);
        m_pMenuBar->addMenu(pMenu);
        for (const MenuItemText& item : text.items) {
            if (item.szText == nullptr) {
                pMenu->addSeparator();
                continue;
            }
            QAction* pAction = FindCommand(item.nCommand);
            pAction->setText(QString::fromUtf8(item.szText));
            pMenu->addAction(pAction);
        }
        pMenu->setObjectName(QString::fromLatin1(kMenuNames[nMenu]));
        m_menus[std::size_t(nMenu)] = pMenu;
    }
    m_pFileMenu = m_menus[std::size_t(MenuId::File)];
    for (const CommandWith<TextId>& command : kButtonCommands)
        FindCommand(command.nCommand)->setText(QString::fromUtf8(GetText(command.value)));
    m_pLastImage->InsertActions(m_pFileMenu, FindCommand(ID_FILE_BOOT_LOGO));
    CreateScreenMenu();
    m_pMenuBar->addMenu(new CHelpMenu(m_nLanguage, *m_pDesktop, this));
}

QMenu* CAlbumDlg::CreateRowMenu()
{
    auto* pMenu = new CKeyNamedMenu(this);
    pMenu->setObjectName(QStringLiteral("rowMenu"));
    for (const int nCommand : kRowMenu) {
        if (nCommand == 0)
            pMenu->addSeparator();
        else
            pMenu->addAction(FindCommand(nCommand));
    }
    return pMenu;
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
    const bool bFree = !IsGenerating();
    if (QAction* pSave = FindCommand(ID_FILE_SAVE))
        pSave->setEnabled(m_pPhotoList->IsModified() && bHasPhotos);
    if (QAction* pSaveAs = FindCommand(ID_FILE_SAVE_AS))
        pSaveAs->setEnabled(bHasPhotos);
    for (const int nCommand : kEditCommands)
        if (QAction* pAction = FindCommand(nCommand))
            pAction->setEnabled(bFree);
    if (QAction* pUndo = FindCommand(ID_EDIT_UNDO))
        pUndo->setEnabled(bFree && m_pUndoStack->canUndo());
    if (QAction* pRedo = FindCommand(ID_EDIT_REDO))
        pRedo->setEnabled(bFree && m_pUndoStack->canRedo());
    for (const CommandWith<ListFlag>& setting : kListSettingCommands)
        FindCommand(setting.nCommand)->setChecked((m_pPhotoList->GetFlags() & setting.value) != 0);
    // Neither without a current photo.
    const CPhotoItem* pCurrent = m_pPhotoList->GetCurrent();
    for (const CommandWith<FrameMode>& command : kFrameModeCommands)
        FindCommand(command.nCommand)
            ->setChecked(pCurrent != nullptr && pCurrent->GetFrame().mode == command.value);
    for (QAction* pAction : m_recentActions)
        pAction->setEnabled(bFree);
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
