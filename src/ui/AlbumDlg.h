// SPDX-License-Identifier: MIT
#pragma once

#include "app/LanguageTexts.h"
#include "app/RecentFiles.h"
#include "app/SettingsStore.h"
#include "picture/PhotoFrame.h"
#include "ui/DesktopServices.h"
#include "ui/DialogPrompts.h"
#include "ui/DialogTemplate.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CConsoleView;
class CCapacityGauge;
class CDropReader;
class CInsertPhotosCommand;
class CLastImage;
class CLinkLabel;
class CPhotoItem;
class CPhotoList;
class CPhotoListModel;
class CPhotoListView;
class CPhotoLoader;
class CPreviewWnd;
class CProgressLine;
class QAction;
class QMenu;
class QMenuBar;
class QThread;
class QTimer;
class QModelIndex;
class QUndoCommand;
class QUndoStack;
enum class PhotoSortKey;
struct PhotoEditHooks;
struct PhotoSelection;
struct ReadDrop;

enum : int {
    MAX_RECENT_FILES = CRecentFiles::kMaxCount,
    ID_RECENT_FILE1 = 50001,
};

// The program's one window: the photo list, its buttons, the preview, the
// progress line, the capacity gauge and the menus (File, Edit, Photo, View
// and Help). Every edit of the photos is
// an undoable command on the list's item model (CPhotoListModel), which the
// view, the commands and the gauge share; the modified flag follows the undo
// stack's clean state. The actions are made in one table and enabled in one
// place. Pictures load, and images are written, on worker threads; the photos
// and the window are touched on the window's thread only.
//
// The code is split by what it holds: AlbumDlg.cpp the dialog's life, language
// and settings; AlbumDlgLayout.cpp its controls and their places;
// AlbumDlgActions.cpp the actions, the menus, their enabled states and the
// recent lists; AlbumDlgFileCommands.cpp the list file and the boot logo;
// AlbumDlgGenerate.cpp the cartridge image; AlbumDlgPhotoCommands.cpp the
// edits of the photos, each an undoable command on the list's model;
// AlbumDlgPhotoSettings.cpp the framing, captions, the list's settings and
// Find Missing Photos; AlbumDlgSelection.cpp the rows selected and the
// current photo; AlbumDlgLoading.cpp the loads, the progress line and the gauge.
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

    // Makes the controls of the main dialog's template and initialises them,
    // in the dialog font unless a test asks for another.
    void Create(const QFont& font = DialogFont());
    // Create when not done yet, then runs the dialog until it ends.
    int DoModal();
    // The desktop that opens images and folders, in place of the real one;
    // set before Create.
    void SetDesktopServices(IDesktopServices& desktop) { m_pDesktop = &desktop; }

    void SetLanguage(int nLanguage);
    int GetLanguage() const { return m_nLanguage; }
    const char* GetText(TextId id) const;
    QString GetText(MoreTextId id) const;
    // A counted text for nCount (GetCountedText).
    QString GetText(MoreTextId id, qint64 nCount) const;
    void DetectLanguage();

    void LoadRecentFiles();
    void AddRecentFile(std::string strPath);
    void RemoveRecentFile(const std::string& strPath);
    void OnRecentFile(int nCommand);
    void SaveSettings();

    int PromptSaveModified();
    void OpenListFile(std::string strPath);
    void UpdateTitle();
    // The enabled state of every action, in one place: Save and Save As as
    // the list allows them, Undo and Redo as the stack does, and nothing that
    // changes the list while an image is being written.
    void UpdateMenuState();
    // Selects the photo's row alone (none for null) and makes it current; the
    // rows themselves are the model's, always up to date.
    void FillListView(CPhotoItem* pSelect);

    CPhotoList* GetPhotoList() const { return m_pPhotoList.get(); }
    CPreviewWnd* GetPreview() const { return m_pPreview; }
    CPhotoListView* GetListView() const { return m_pListView; }
    CPhotoListModel* GetListModel() const { return m_pModel; }
    QUndoStack* GetUndoStack() const { return m_pUndoStack; }
    CProgressLine* GetProgressLine() const { return m_pProgressLine; }
    CCapacityGauge* GetGauge() const { return m_pGauge; }
    QMenu* GetFileMenu() const { return m_pFileMenu; }
    QMenu* GetMenu(MenuId id) const { return m_menus[std::size_t(id)]; }
    // The action of a command (ID_...), wherever it is shown; null for none.
    QAction* FindCommand(int nCommand) const;
    // The menu shown for the rows, as a right click opens it.
    QMenu* CreateRowMenu();
    int GetRecentCount() const { return m_recentFiles.GetCount(); }
    const std::string& GetRecentFile(int i) const { return m_recentFiles.GetPath(i); }
    const std::string& GetBootLogoRom() const { return m_windowState.strBootLogoRom; }
    const std::string& GetLastFolder() const { return m_windowState.strLastFolder; }
    // Photos loading, drops being read, or a Generate waiting for them or writing.
    bool IsBusy() const;
    bool IsGenerating() const { return m_pGenerateThread != nullptr; }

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
    void OnUndo();
    void OnRedo();
    void OnSelectAll();
    void OnSortByDate();
    void OnSortByName();
    void OnFit();
    void OnFill();
    void OnTurnLeft();
    void OnTurnRight();
    void OnEditCaption();
    void OnDateTaken();
    void OnOriginalGbaScreen();
    void OnFindMissing();
    void OnCaptionEdited(CPhotoItem* pPhoto, const QString& strCaption);
    void OnCropRequested(CPhotoItem* pPhoto, const PhotoFrame& frame);
    void OnGenerate();
    void OnOK();
    void OnCancel();

    void OnFilesDropped(const QList<QUrl>& urls, int nRow);
    void OnDropRead(const ReadDrop& drop);
    void OnRowsMoveRequested(const QList<int>& rows, int nToRow);
    void OnPhotoLoaded(CPhotoItem* pPhoto);
    void OnLoadProgress();
    void OnLoadsFinished();
    void OnCancelLoading();

private:
    // AlbumDlgLayout.cpp
    void CreateControls(const QFont& dialogFont);
    void OnInitDialog();
    void LayOutControls();
    // The font's dialog units, large enough for the preview's place to hold
    // the preview at its first size.
    CDialogUnits GetDialogUnits() const;
    QWidget* GetControl(int nId) const;

    // AlbumDlgActions.cpp
    void CreateActions();
    void CreateMenus();
    // AlbumDlgConsole.cpp: the View menu's Screen, which the Console window
    // shows too.
    void CreateScreenMenu();
    void UpdateRecentFileActions();

    // AlbumDlgPhotoSettings.cpp: one of the list's settings (a ListFlag)
    // turned on or off, undoably.
    void ToggleListFlag(std::uint32_t nFlag);

    // AlbumDlgFileCommands.cpp
    void ShowSaveResult();
    // The list's modified flag, title and menus follow the undo stack.
    void OnUndoIndexChanged();
    // The stack's state now is the list file's, when the list was written.
    void MarkCleanIfSaved();
    // Asks to save a modified list, then lets go of everything that belongs
    // to it; 0 when the user cancelled and the list stays.
    int LeaveList();
    // The window shows the list that replaced the one left.
    void ShowNewList();
    // The path chosen in a save dialog, once accept (when given) took it and
    // the user agreed to replace the file there; nothing when either was
    // cancelled or accept refused it.
    std::optional<std::string> AskSavePath(
        FileDialogId which, const std::string& strStart,
        const std::function<bool(const std::string&)>& accept = {});
    // Whether the existing file may be replaced: the list file opened
    // damaged is asked about as such.
    bool MayReplace(const std::string& strFile);
    // The question about the list file opened damaged.
    bool MayReplaceDamaged();
    // Save over the list's own file, once the user agreed when it was opened
    // damaged; false when they did not.
    bool SaveOverListFile();
    void RememberFolder(const std::string& strPath);

    // AlbumDlgGenerate.cpp
    struct GenerateJob;
    void GenerateNow(const std::string& strPath);
    void OnGenerateFinished();
    void WaitForGenerate();

    // AlbumDlgSelection.cpp
    void OnListItemChanged(const QModelIndex& index);
    void ShowPhoto(CPhotoItem* pPhoto);
    // The rows that Delete, Up, Down and Background Color act on, ascending:
    // the selected rows when there are several, else the current photo's.
    std::vector<int> GetTargetRows() const;
    std::vector<CPhotoItem*> GetTargetPhotos() const;
    PhotoSelection GetSelection() const;
    // Selects the rows of the photos, makes pCurrent current and shows it;
    // the list view takes the focus when there is a current photo.
    void SelectPhotos(CPhotoItem* pCurrent, const std::vector<CPhotoItem*>& selected);

    // AlbumDlgPhotoCommands.cpp
    void CreateEditHooks();
    // Does the edit and keeps it for Undo.
    void PushEdit(QUndoCommand* pCommand);
    // A large drop goes in a slice of rows a turn of the event loop, so that
    // the window keeps answering; before any other edit, save, Generate or
    // user input, what is left of it goes in at once.
    void InsertNextSlice();
    void FinishSlices();
    void EndSlices();
    // Runs a change of the rows with the view's notifications held back.
    void RunEdit(const std::function<void()>& edit);
    // Puts the files in before row nRow (-1: at the end), loads them, makes the
    // last one current; paths a list file cannot hold are refused with a
    // message, and the user chooses whether photos already there come again
    // (inList, one flag a path: those FindPhotosInList found).
    void InsertPhotos(const std::vector<std::string>& paths, int nRow,
                      const std::vector<bool>& inList);
    void DeleteRows(const std::vector<int>& rows);
    // Up or Down on the target photos.
    void MovePhotos(bool bUp);
    void ReorderPhotos(std::vector<CPhotoItem*> order, const std::vector<CPhotoItem*>& selected);
    void SortPhotos(PhotoSortKey key);
    // Sets each photo's framing to what change makes of it, undoably; nothing
    // when no framing changes.
    void ReframePhotos(const std::vector<CPhotoItem*>& photos,
                       const std::function<PhotoFrame(const PhotoFrame&)>& change);

    // AlbumDlgLoading.cpp
    void CreateLoader(unsigned nThreads);
    void ShowLoadProgress();
    // The gauge under the list, at once or (while pictures arrive) soon.
    void UpdateGauge();
    void UpdateGaugeSoon();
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
    // The list's file was damaged when it was opened: saving over it loses
    // what could not be read, and is asked about first.
    bool m_bListFileDamaged = false;
    CPhotoListModel* m_pModel = nullptr;
    QUndoStack* m_pUndoStack = nullptr;
    std::unique_ptr<PhotoEditHooks> m_pEditHooks;
    CPhotoLoader* m_pLoader = nullptr;
    // Generate's worker and what it writes, while it writes.
    QThread* m_pGenerateThread = nullptr;
    std::shared_ptr<GenerateJob> m_pGenerateJob;
    // The image Generate writes once the loads it waits for are done.
    std::optional<std::string> m_strWaitingRom;
    // Dropped files that were not pictures, and photos Cancel took out, since
    // the loads were last idle.
    int m_nSkippedFiles = 0;
    int m_nTakenOut = 0;
    bool m_bCancelled = false;
    CDropReader* m_pDropReader = nullptr;
    CInsertPhotosCommand* m_pSlicedInsert = nullptr; // the drop going in in slices
    QTimer* m_pSliceTimer = nullptr;

    QMenuBar* m_pMenuBar = nullptr;
    QMenu* m_pFileMenu = nullptr;
    // The Console window, while open; one at a time.
    QPointer<CConsoleView> m_pConsoleView;
    std::array<QMenu*, std::size_t(MenuId::Count)> m_menus{};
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
    CCapacityGauge* m_pGauge = nullptr;
    QTimer* m_pGaugeTimer = nullptr;
};
