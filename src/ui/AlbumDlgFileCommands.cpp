// The main dialog's commands on the list file, the cartridge image and the
// boot logo, and the question asked before unsaved changes are lost.

#include "ui/AlbumDlg.h"

#include "app/AppTitle.h"
#include "cartridge/BootLogo.h"
#include "cartridge/RomWriter.h"
#include "model/PhotoList.h"
#include "ui/PhotoLoader.h"
#include "ui/ProgressLine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// Below this many photos Generate is over before a progress line could be read.
constexpr std::size_t kGenerateProgressFrom = 20;

bool FileExists(const std::string& strPath)
{
    return QFileInfo::exists(QString::fromStdString(strPath));
}

} // namespace

int CAlbumDlg::PromptSaveModified()
{
    if (!m_pPhotoList->IsModified())
        return 1;
    const MessageAnswer answer =
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::ListModified)), MessageKind::Question);
    if (answer == MessageAnswer::Cancel)
        return 0;
    if (answer == MessageAnswer::No)
        return 1;
    if (!m_pPhotoList->GetTitle().empty()) {
        m_pPhotoList->Save();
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

std::optional<std::string> CAlbumDlg::AskSavePath(FileDialogId which, const std::string& strStart)
{
    std::optional<std::string> strPath = m_pPrompts->AskFileName(which, strStart);
    if (strPath && FileExists(*strPath) && !m_pPrompts->AskReplace(*strPath))
        return std::nullopt;
    return strPath;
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
    if (!PromptSaveModified())
        return 0;
    // A Generate still waiting was for the list that goes.
    m_strWaitingRom.reset();
    m_pLoader->ForgetAll();
    m_pProgressLine->Clear();
    // The list's photos go with it; the preview must not hold one of them.
    ShowPhoto(nullptr);
    return 1;
}

void CAlbumDlg::ShowNewList()
{
    ShowPhoto(m_pPhotoList->GetCurrent());
    UpdateTitle();
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::OnFileNew()
{
    if (!LeaveList())
        return;
    m_pPhotoList = std::make_unique<CPhotoList>();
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
    const int bOpened = m_pPhotoList->Open(strPath, false);
    if (bOpened)
        AddRecentFile(strPath);
    else
        RemoveRecentFile(strPath);
    LoadPendingPhotos();
    ShowNewList();
}

void CAlbumDlg::OnFileSave()
{
    if (!m_pPhotoList->IsModified() || m_pPhotoList->GetFirst() == nullptr)
        return;
    if (m_pPhotoList->GetTitle().empty()) {
        OnFileSaveAs();
        return;
    }
    m_pPhotoList->Save();
    UpdateMenuState();
    ShowSaveResult();
}

void CAlbumDlg::OnFileSaveAs()
{
    if (m_pPhotoList->GetFirst() == nullptr)
        return;
    const std::optional<std::string> strPath = AskSavePath(FileDialogId::SaveListAs, std::string());
    if (!strPath)
        return;
    m_pPhotoList->SaveAs(*strPath);
    // A list that was not written is not offered among the recent lists.
    if (!m_pPhotoList->IsModified())
        AddRecentFile(*strPath);
    UpdateTitle();
    UpdateMenuState();
    ShowSaveResult();
}

void CAlbumDlg::OnGenerate()
{
    if (m_strWaitingRom)
        return;
    // The list's own name and folder, when it has them.
    std::string strProposal;
    if (!m_pPhotoList->GetTitle().empty())
        strProposal = m_pPhotoList->GetDirectory() + m_pPhotoList->GetTitle() + ".gba";
    const std::optional<std::string> strPath = AskSavePath(FileDialogId::GenerateRom, strProposal);
    if (!strPath)
        return;
    // No image may lack a photo still loading: it is written once they are in.
    if (m_pLoader->IsLoading()) {
        m_strWaitingRom = *strPath;
        ShowLoadProgress();
        return;
    }
    GenerateNow(*strPath);
}

void CAlbumDlg::GenerateNow(const std::string& strPath)
{
    RomOptions options;
    BootLogo logo;
    if (!m_windowState.strBootLogoRom.empty() &&
        ReadBootLogo(m_windowState.strBootLogoRom, logo) == LogoCheck::Ok)
        options.pLogo = &logo;
    std::size_t nWithPicture = 0;
    std::size_t nWithout = 0;
    for (const CPhotoItem* pPhoto = m_pPhotoList->GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext())
        ++(pPhoto->GetPicture() != nullptr ? nWithPicture : nWithout);
    QElapsedTimer shown;
    if (nWithPicture >= kGenerateProgressFrom) {
        // Painted at once: the window's events wait until the image is written.
        options.progress = [this, &shown](std::size_t nDone, std::size_t nTotal) {
            if (shown.isValid() && shown.elapsed() < 50 && nDone < nTotal)
                return;
            shown.start();
            m_pProgressLine->ShowProgress(
                GetText(MoreTextId::Writing).arg(nDone).arg(nTotal), int(nDone), int(nTotal), false);
            LayOutControls();
            m_pClient->repaint();
        };
    }
    const int bWritten = m_pPhotoList->GenerateRom(strPath, m_nLanguage, options);
    m_pProgressLine->Clear();
    LayOutControls();
    if (!bWritten) {
        m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::GenerateError)), MessageKind::Error);
        return;
    }
    QString strDetails = GetText(MoreTextId::GenerateDetails)
                             .arg(QString::fromStdString(strPath))
                             .arg(nWithPicture)
                             .arg(nWithout);
    if (options.pLogo == nullptr)
        strDetails += QStringLiteral("\n\n") + GetText(MoreTextId::NoBootLogo);
    m_pPrompts->ShowMessage(QString::fromUtf8(GetText(TextId::GenerateOver)),
                            MessageKind::Information, strDetails);
}

void CAlbumDlg::OnBootLogo()
{
    const std::string& strStart = m_windowState.strBootLogoRom.empty()
                                      ? m_windowState.strLastFolder
                                      : m_windowState.strBootLogoRom;
    const std::optional<std::string> strPath =
        m_pPrompts->AskFileName(FileDialogId::BootLogoRom, strStart);
    if (!strPath)
        return;
    BootLogo logo;
    const LogoCheck check = ReadBootLogo(*strPath, logo);
    if (check != LogoCheck::Ok) {
        m_pPrompts->ShowMessage(GetText(MoreTextId::BootLogoRefused)
                                    .arg(QString::fromStdString(*strPath),
                                         GetText(LogoRefusalText(check))),
                                MessageKind::Error);
        return;
    }
    m_windowState.strBootLogoRom = *strPath;
}
