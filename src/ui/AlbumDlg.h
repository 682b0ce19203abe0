#pragma once

#include "app/SettingsStore.h"
#include "ui/DialogPrompts.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class CLinkLabel;
class CPhotoItem;
class CPhotoList;
class CPhotoListView;
class CPreviewWnd;
class QAction;
class QMenu;
class QMenuBar;
class QModelIndex;

enum : int {
    MAX_RECENT_FILES = 4,
    ID_RECENT_FILE1 = 50001,
};

// The program's one window: the photo list, its buttons, the preview and the
// File menu. Every command calls the photo list and then brings the window up
// to date itself, in the order each handler gives.
class CAlbumDlg : public QDialog
{
    Q_OBJECT

public:
    // Settles the language from the locale and the settings; the window's
    // controls are made by Create. Without prompts the dialog uses Qt's own.
    explicit CAlbumDlg(CSettingsStore settings, IDialogPrompts* pPrompts = nullptr,
                       QWidget* pParent = nullptr);
    // Writes the settings, however the dialog ended.
    ~CAlbumDlg() override;

    // Makes the controls of template 105 and initialises them.
    void Create();
    // Create when not done yet, then runs the dialog until it ends.
    int DoModal();

    void SetLanguage(int nLanguage);
    int GetLanguage() const { return m_nLanguage; }
    const char* GetText(int k) const;
    void DetectLanguage();

    void LoadRecentFiles();
    void AddRecentFile(std::string strPath);
    void RemoveRecentFile(std::string strPath);
    void OnRecentFile(int nCommand);
    void SaveSettings();

    int PromptSaveModified();
    void OpenListFile(std::string strPath);
    void UpdateTitle();
    void UpdateMenuState();
    void FillListView(CPhotoItem* pSelect);

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnBackgroundColor();
    void OnGenerate();
    void OnOK();
    void OnCancel();

    // Menu commands and the recent lists, by command number, as the menu and
    // the keys send them; a grayed item sends nothing.
    void SendCommand(int nCommand);

    CPhotoList* GetPhotoList() const { return m_pPhotoList.get(); }
    CPreviewWnd* GetPreview() const { return m_pPreview; }
    CPhotoListView* GetListView() const { return m_pListView; }
    QMenu* GetFileMenu() const { return m_pFileMenu; }
    int GetRecentCount() const { return m_nRecentCount; }
    const std::string& GetRecentFile(int i) const { return m_strRecent[std::size_t(i)]; }

public slots:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void CreateControls();
    void OnInitDialog();
    void InstallMenu();
    // The entry equal to the path without regard to case, or -1.
    int FindRecentFile(const std::string& strPath) const;
    void RelabelRecentFiles();
    void OnListItemChanged(const QModelIndex& index);
    void ShowPhoto(CPhotoItem* pPhoto);
    void ShowSaveResult();
    QAction* FindCommand(int nCommand) const;
    QWidget* GetControl(int nId) const;
    void EndDialog(int nResult);

    CSettingsStore m_settings;
    std::unique_ptr<IDialogPrompts> m_pOwnPrompts;
    IDialogPrompts* m_pPrompts;

    int m_nLanguage = 0;
    int m_bListViewReady = 0;
    QMenuBar* m_pMenuBar = nullptr;
    QMenu* m_pFileMenu = nullptr;
    int m_nRecentCount = 0;
    std::array<std::string, MAX_RECENT_FILES> m_strRecent;
    CLinkLabel* m_pLinkLabel = nullptr;
    CPreviewWnd* m_pPreview = nullptr;
    std::unique_ptr<CPhotoList> m_pPhotoList;

    QWidget* m_pClient = nullptr;
    CPhotoListView* m_pListView = nullptr;
    QWidget* m_pPreviewPlace = nullptr;
};
