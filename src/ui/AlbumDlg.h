#pragma once

#include "app/LanguageTexts.h"
#include "app/RecentFiles.h"
#include "app/SettingsStore.h"
#include "ui/DesktopServices.h"
#include "ui/DialogPrompts.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CConsoleView;
class CLastImage;
class CLinkLabel;
class CPhotoItem;
class CPhotoList;
class CPhotoListView;
class CPhotoLoader;
class CPreviewWnd;
class CProgressLine;
class QAction;
class QMenu;
class QMenuBar;
class QModelIndex;

enum : int {
    MAX_RECENT_FILES = CRecentFiles::kMaxCount,
    ID_RECENT_FILE1 = 50001,
};

// The program's one window: the photo list, its buttons, the preview, the
// progress line, the File and Help menus. Every command calls the photo list
// and then brings the window up to date itself, in the order each handler gives.
// Pictures load on worker threads; the photos and the window are touched on the
// window's thread only.
//
// The code is split by what it holds: AlbumDlg.cpp the dialog's life, language
// and settings; AlbumDlgLayout.cpp its controls and their places;
// AlbumDlgActions.cpp the actions, the menu and the recent lists;
// AlbumDlgFileCommands.cpp the list file, Generate and the boot logo;
// AlbumDlgPhotoCommands.cpp the photos and their rows; AlbumDlgLoading.cpp the
// loads and the progress line.
class CAlbumDlg : public QDialog
{
    Q_OBJECT

public:
    // Settles the language from the locale and the settings; the window's
    // controls are made by Create. Without prompts the dialog uses Qt's own.
    // nLoadThreads 0: pictures load on all cores.
    explicit CAlbumDlg(CSettingsStore settings, IDialogPrompts* pPrompts = nullptr,
                       QWidget* pParent = nullptr, unsigned nLoadThreads = 0);
    // Writes the settings, however the dialog ended.
    ~CAlbumDlg() override;

    // Makes the controls of the main dialog's template and initialises them.
    void Create();
    // Create when not done yet, then runs the dialog until it ends.
    int DoModal();
    // The desktop that opens images and folders, in place of the real one;
    // set before Create.
    void SetDesktopServices(IDesktopServices& desktop) { m_pDesktop = &desktop; }

    void SetLanguage(int nLanguage);
    int GetLanguage() const { return m_nLanguage; }
    const char* GetText(TextId id) const;
    QString GetText(MoreTextId id) const;
    void DetectLanguage();

    void LoadRecentFiles();
    void AddRecentFile(std::string strPath);
    void RemoveRecentFile(const std::string& strPath);
    void OnRecentFile(int nCommand);
    void SaveSettings();

    int PromptSaveModified();
    void OpenListFile(std::string strPath);
    void UpdateTitle();
    void UpdateMenuState();
    void FillListView(CPhotoItem* pSelect);

    CPhotoList* GetPhotoList() const { return m_pPhotoList.get(); }
    CPreviewWnd* GetPreview() const { return m_pPreview; }
    CPhotoListView* GetListView() const { return m_pListView; }
    CProgressLine* GetProgressLine() const { return m_pProgressLine; }
    QMenu* GetFileMenu() const { return m_pFileMenu; }
    int GetRecentCount() const { return m_recentFiles.GetCount(); }
    const std::string& GetRecentFile(int i) const { return m_recentFiles.GetPath(i); }
    const std::string& GetBootLogoRom() const { return m_windowState.strBootLogoRom; }
    const std::string& GetLastFolder() const { return m_windowState.strLastFolder; }
    // Photos loading, or a Generate waiting for them.
    bool IsBusy() const;

public slots:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private slots:
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnBootLogo();
    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnBackgroundColor();
    void OnConsole();
    void OnGenerate();
    void OnOK();
    void OnCancel();

    void OnPhotosDropped(const QStringList& paths, int nRow, int nSkipped);
    void OnRowsMoveRequested(const QList<int>& rows, int nToRow);
    void OnPhotoLoaded(CPhotoItem* pPhoto);
    void OnLoadProgress();
    void OnLoadsFinished();
    void OnCancelLoading();

private:
    // AlbumDlgLayout.cpp
    void CreateControls();
    void OnInitDialog();
    void LayOutControls();
    QWidget* GetControl(int nId) const;

    // AlbumDlgActions.cpp
    void CreateActions();
    void CreateMenus();
    // AlbumDlgConsole.cpp: the View menu and its Console window.
    void CreateViewMenu();
    void UpdateRecentFileActions();
    QAction* FindCommand(int nCommand) const;

    // AlbumDlgFileCommands.cpp
    void ShowSaveResult();
    // Asks to save a modified list, then lets go of everything that belongs
    // to it; 0 when the user cancelled and the list stays.
    int LeaveList();
    // The window shows the list that replaced the one left.
    void ShowNewList();
    // The path chosen in a save dialog, once the user agreed to replace the
    // file there; nothing when either was cancelled.
    std::optional<std::string> AskSavePath(FileDialogId which, const std::string& strStart);
    void GenerateNow(const std::string& strPath);
    void RememberFolder(const std::string& strPath);

    // AlbumDlgPhotoCommands.cpp
    void OnListItemChanged(const QModelIndex& index);
    void ShowPhoto(CPhotoItem* pPhoto);
    // The photos that Delete, Up, Down and Background Color act on: the
    // selected rows' when there are several, else the current photo.
    std::vector<CPhotoItem*> GetTargetPhotos() const;
    void FillListView(CPhotoItem* pCurrent, const std::vector<CPhotoItem*>& selected);
    // Inserts before pBefore (null: at the end), loads them, makes the last
    // one current; paths a list file cannot hold are refused with a message.
    void InsertPhotos(const std::vector<std::string>& paths, CPhotoItem* pBefore);
    void DeletePhotos(const std::vector<CPhotoItem*>& doomed);
    // Up or Down on the target photos.
    void MovePhotos(bool bUp);
    CPhotoItem* PhotoAtRow(int nRow) const;

    // AlbumDlgLoading.cpp
    void CreateLoader(unsigned nThreads);
    void ShowLoadProgress();
    // What the loads since the last idle moment left to tell, or "".
    QString LoadNote() const;
    void LoadPendingPhotos();

    CSettingsStore m_settings;
    std::unique_ptr<IDialogPrompts> m_pOwnPrompts;
    IDialogPrompts* m_pPrompts;
    CQtDesktopServices m_ownDesktop;
    IDesktopServices* m_pDesktop = &m_ownDesktop;

    int m_nLanguage = 0;
    int m_bListViewReady = 0;
    CRecentFiles m_recentFiles;
    CSettingsStore::WindowState m_windowState;
    std::unique_ptr<CPhotoList> m_pPhotoList;
    CPhotoLoader* m_pLoader = nullptr;
    // The image Generate writes once the loads it waits for are done.
    std::optional<std::string> m_strWaitingRom;
    // Dropped files that were not pictures, since the loads were last idle.
    int m_nSkippedFiles = 0;

    QMenuBar* m_pMenuBar = nullptr;
    QMenu* m_pFileMenu = nullptr;
    // The Console window, while open; one at a time.
    QPointer<CConsoleView> m_pConsoleView;
    std::vector<QAction*> m_commands;
    QAction* m_pRecentSeparator = nullptr;
    std::array<QAction*, MAX_RECENT_FILES> m_recentActions{};
    CLastImage* m_pLastImage = nullptr;

    QWidget* m_pClient = nullptr;
    QSize m_baseClientSize;
    QSize m_basePreviewSize;
    CLinkLabel* m_pLinkLabel = nullptr;
    QWidget* m_pSeparatorLine = nullptr;
    CPreviewWnd* m_pPreview = nullptr;
    CPhotoListView* m_pListView = nullptr;
    QWidget* m_pPreviewPlace = nullptr;
    CProgressLine* m_pProgressLine = nullptr;
};
