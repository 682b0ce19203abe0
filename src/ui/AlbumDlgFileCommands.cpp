// SPDX-License-Identifier: MIT
// The main dialog's commands on the list file and the boot logo, the question
// asked before unsaved changes are lost, and the modified flag that follows
// the undo stack.

#include "app/AppTitle.h"
#include "cartridge/BootLogo.h"
#include "io/Utf8Path.h"
#include "model/PhotoList.h"
#include "model/PhotoListFile.h"
#include "ui/AlbumDlg.h"
#include "ui/BootLogoChoice.h"
#include "ui/LastImage.h"
#include "ui/DropReader.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoLoader.h"
#include "ui/ProgressLine.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoStack>
#include <filesystem>
#include <system_error>

namespace {

bool FileExists(const std::string& strPath)
{
    return QFileInfo::exists(QString::fromStdString(strPath));
}

} // namespace

int CAlbumDlg::PromptSaveModified()
{
    // A drop still going in is saved, or left, whole.
    FinishSlices();
    if (!m_pPhotoList->IsModified())
        return 1;
    const MessageAnswer answer =
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::ListModified)), MessageKind::Question);
    if (answer == MessageAnswer::Cancel)
        return 0;
    if (answer == MessageAnswer::No)
        return 1;
    if (!m_pPhotoList->GetTitle().empty()) {
        if (!SaveOverListFile())
            return 0;
    }
    else {
        const std::optional<std::string> strPath =
            AskSavePath(FileDialogId::SaveModifiedList, std::string());
        if (!strPath)
            return 0;
        m_pPhotoList->SaveAs(*strPath);
        if (!m_pPhotoList->IsModified())
            AddRecentFile(*strPath);
    }
    MarkCleanIfSaved();
    UpdateTitle();
    UpdateMenuState();
    // The user asked for the list to be kept: a list that could not be written
    // must not be dropped by the command that asked.
    if (m_pPhotoList->IsModified()) {
        m_pPrompts->ShowMessage(GetText(MoreTextId::ListNotSaved), MessageKind::Error);
        return 0;
    }
    return 1;
}

std::optional<std::string>
CAlbumDlg::AskSavePath(FileDialogId which, const std::string& strStart,
                       const std::function<bool(const std::string&)>& accept)
{
    std::optional<std::string> strPath = m_pPrompts->AskFileName(which, strStart);
    if (!strPath || (accept && !accept(*strPath)))
        return std::nullopt;
    // A list is written to the ".pl" file its name leads to: the question is
    // about that file, whatever name was typed.
    const bool bList = which == FileDialogId::SaveListAs || which == FileDialogId::SaveModifiedList;
    const std::string strFile = bList ? ListFilePath(*strPath) : *strPath;
    if (FileExists(strFile) && !MayReplace(strFile))
        return std::nullopt;
    return strPath;
}

bool CAlbumDlg::MayReplace(const std::string& strFile)
{
    std::error_code error;
    if (m_bListFileDamaged &&
        std::filesystem::equivalent(PathFromUtf8(strFile),
                                    PathFromUtf8(m_pPhotoList->GetFilePath()), error))
        return MayReplaceDamaged();
    return m_pPrompts->AskReplace(strFile);
}

bool CAlbumDlg::MayReplaceDamaged()
{
    return m_pPrompts->ShowMessage(GetText(MoreTextId::ReplaceDamaged)
                                       .arg(QString::fromStdString(m_pPhotoList->GetFilePath())),
                                   MessageKind::Question) == MessageAnswer::Yes;
}

bool CAlbumDlg::SaveOverListFile()
{
    if (m_bListFileDamaged && !MayReplaceDamaged())
        return false;
    m_pPhotoList->Save();
    return true;
}

void CAlbumDlg::RememberFolder(const std::string& strPath)
{
    const QFileInfo file(QString::fromStdString(strPath));
    m_windowState.strLastFolder = QDir::toNativeSeparators(file.absolutePath()).toStdString();
}

void CAlbumDlg::UpdateTitle()
{
    QString strCaption = QString::fromUtf8(g_szAppTitle);
    const std::string strTitle = m_pPhotoList->GetTitle();
    if (!strTitle.empty())
        strCaption += QStringLiteral(" (") + QString::fromStdString(strTitle) + QLatin1Char(')');
    setWindowTitle(strCaption);
}

void CAlbumDlg::ShowSaveResult()
{
    if (m_pPhotoList->IsModified())
        m_pPrompts->ShowMessage(GetText(MoreTextId::ListNotSaved), MessageKind::Error);
    else
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::ListSaved)),
                                MessageKind::Information);
}

int CAlbumDlg::LeaveList()
{
    FinishSlices();
    if (!PromptSaveModified())
        return 0;
    // A Generate still waiting, and drops still being read, were for the list that goes.
    m_strWaitingRom.reset();
    m_pDropReader->CancelAll();
    m_pLoader->ForgetAll();
    m_pProgressLine->Clear();
    // The list's photos go with it; the preview and the rows must not hold one of them.
    ShowPhoto(nullptr);
    m_pUndoStack->clear();
    RunEdit([this] { m_pModel->SetList(nullptr); });
    return 1;
}

void CAlbumDlg::MarkCleanIfSaved()
{
    if (m_pPhotoList->IsModified())
        return;
    m_pUndoStack->setClean();
    // The file is now the list's, whole.
    m_bListFileDamaged = false;
}

void CAlbumDlg::OnUndoIndexChanged()
{
    m_pPhotoList->SetModified(!m_pUndoStack->isClean());
    UpdateTitle();
    UpdateMenuState();
    UpdateGauge();
}

void CAlbumDlg::ShowNewList()
{
    // The edits kept were of the list that went.
    const bool bModified = m_pPhotoList->IsModified();
    RunEdit([this] { m_pModel->SetList(m_pPhotoList.get()); });
    m_pUndoStack->clear();
    // A list that opened with less than its file holds is not what its file says.
    if (bModified)
        m_pUndoStack->resetClean();
    ShowPhoto(m_pPhotoList->GetCurrent());
    UpdateTitle();
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
    UpdateGauge();
}

void CAlbumDlg::OnFileNew()
{
    if (!LeaveList())
        return;
    m_pPhotoList = std::make_unique<CPhotoList>();
    m_bListFileDamaged = false;
    ShowNewList();
}

void CAlbumDlg::OnFileOpen()
{
    const std::optional<std::string> strPath =
        m_pPrompts->AskFileName(FileDialogId::OpenList, m_windowState.strLastFolder);
    if (!strPath)
        return;
    RememberFolder(*strPath);
    OpenListFile(*strPath);
}

void CAlbumDlg::OpenListFile(std::string strPath)
{
    if (!LeaveList())
        return;
    // The records are read at once; the pictures follow on the workers.
    ListFileReport report;
    const int bOpened = m_pPhotoList->Open(strPath, false, &report);
    if (bOpened)
        AddRecentFile(strPath);
    else
        RemoveRecentFile(strPath);
    m_bListFileDamaged = report.damage != ListDamage::None;
    LoadPendingPhotos();
    ShowNewList();
    if (m_bListFileDamaged)
        m_pPrompts->ShowMessage(GetText(report.damage == ListDamage::Records
                                            ? MoreTextId::ListDamaged
                                            : MoreTextId::SettingsLost)
                                    .arg(report.nDamageOffset)
                                    .arg(report.nPhotosRead),
                                MessageKind::Error);
}

void CAlbumDlg::OnFileSave()
{
    FinishSlices();
    if (!m_pPhotoList->IsModified() || m_pPhotoList->GetFirst() == nullptr)
        return;
    if (m_pPhotoList->GetTitle().empty()) {
        OnFileSaveAs();
        return;
    }
    if (!SaveOverListFile())
        return;
    MarkCleanIfSaved();
    UpdateMenuState();
    ShowSaveResult();
}

void CAlbumDlg::OnFileSaveAs()
{
    FinishSlices();
    if (m_pPhotoList->GetFirst() == nullptr)
        return;
    const std::optional<std::string> strPath = AskSavePath(FileDialogId::SaveListAs, std::string());
    if (!strPath)
        return;
    m_pPhotoList->SaveAs(*strPath);
    // Moved to another folder, the list holds its relative photo paths as
    // absolute ones: the rows show them.
    std::vector<CPhotoItem*> photos;
    for (CPhotoItem* pPhoto = m_pPhotoList->GetFirst(); pPhoto != nullptr; pPhoto = pPhoto->GetNext())
        photos.push_back(pPhoto);
    m_pModel->PhotosChanged(photos);
    MarkCleanIfSaved();
    // A list that was not written is not offered among the recent lists.
    if (!m_pPhotoList->IsModified())
        AddRecentFile(*strPath);
    UpdateTitle();
    UpdateMenuState();
    ShowSaveResult();
}

void CAlbumDlg::OnBootLogo()
{
    m_windowState.strBootLogoRom = AskBootLogo(
        *m_pPrompts, m_nLanguage, m_windowState.strBootLogoRom, m_windowState.strLastFolder);
}
