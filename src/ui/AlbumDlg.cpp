// SPDX-License-Identifier: MIT
#include "ui/AlbumDlg.h"

#include "model/PhotoList.h"
#include "ui/DialogTemplate.h"
#include "ui/LinkLabel.h"
#include "ui/PhotoCommands.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PhotoLoader.h"
#include "ui/PreviewWnd.h"

#include <QTimer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QThread>
#include <QUndoStack>

CAlbumDlg::CAlbumDlg(CSettingsStore settings, IDialogPrompts* pPrompts, QWidget* pParent,
                     unsigned nLoadThreads)
    : QDialog(pParent), m_settings(std::move(settings)), m_pPrompts(pPrompts),
      m_pPhotoList(std::make_unique<CPhotoList>())
{
    // Prompts passed in stay the caller's and are used through the raw pointer, so they must
    // outlive the dialog.
    if (m_pPrompts == nullptr) {
        m_pOwnPrompts = std::make_unique<CQtDialogPrompts>(this);
        m_pPrompts = m_pOwnPrompts.get();
    }
    m_bListViewReady = 0;
    DetectLanguage();
    // Comes after the detection so that a stored language wins over the locale's.
    if (const std::optional<int> nStored = m_settings.ReadLanguage())
        SetLanguage(*nStored);
    m_windowState = m_settings.ReadWindowState();
    CreateLoader(nLoadThreads);
}

CAlbumDlg::~CAlbumDlg()
{
    // The child windows outlive this body; their last signals must find nothing to do.
    m_bListViewReady = 0;
    if (m_pListView != nullptr)
        disconnect(m_pListView->selectionModel(), nullptr, this, nullptr);
    // The image being written reads the photos.
    WaitForGenerate();
    delete m_pGenerateThread;
    m_pGenerateThread = nullptr;
    // No picture may arrive for a photo that is going.
    delete m_pLoader;
    m_pLoader = nullptr;
    delete m_pLinkLabel;
    m_pLinkLabel = nullptr;
    if (m_pPreview != nullptr)
        m_pPreview->ShowPhoto(nullptr);
    // The edits kept, and the rows, hold photos of the list; a drop going in
    // in slices goes with its command.
    m_pSlicedInsert = nullptr;
    if (m_pSliceTimer != nullptr)
        m_pSliceTimer->stop();
    if (m_pUndoStack != nullptr)
        m_pUndoStack->clear();
    if (m_pModel != nullptr)
        m_pModel->SetList(nullptr);
    m_pPhotoList.reset();
    SaveSettings();
}

void CAlbumDlg::Create(const QFont& font)
{
    if (m_pClient != nullptr)
        return;
    CreateControls(font);
    OnInitDialog();
}

int CAlbumDlg::DoModal()
{
    Create();
    return exec();
}

void CAlbumDlg::SetLanguage(int nLanguage)
{
    if (m_nLanguage != nLanguage)
        m_nLanguage = nLanguage;
}

const char* CAlbumDlg::GetText(TextId id) const
{
    return GetLanguageText(m_nLanguage, id);
}

QString CAlbumDlg::GetText(MoreTextId id) const
{
    return QString::fromUtf8(GetMoreText(m_nLanguage, id));
}

QString CAlbumDlg::GetText(MoreTextId id, qint64 nCount) const
{
    return GetCountedText(m_nLanguage, id, nCount);
}

void CAlbumDlg::DetectLanguage()
{
    SetLanguage(LANGUAGE_ENGLISH);
    // The default locale is the system's unless the program set another.
    SetLanguage(LanguageFromLocale(QLocale()));
}

void CAlbumDlg::SaveSettings()
{
    m_settings.Write(m_nLanguage, m_recentFiles.GetPaths());
    // Without controls the size read at construction is written back unchanged.
    if (m_pClient != nullptr)
        m_windowState.size = size();
    m_settings.WriteWindowState(m_windowState);
}

void CAlbumDlg::OnOK()
{
    // Calls done directly, because accept is overridden to come back here.
    if (PromptSaveModified())
        QDialog::done(IDOK);
}

void CAlbumDlg::OnCancel()
{
    if (PromptSaveModified())
        QDialog::done(IDCANCEL);
}

void CAlbumDlg::accept()
{
    OnOK();
}

void CAlbumDlg::reject()
{
    OnCancel();
}

void CAlbumDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // A focused push button takes Enter itself; it reaches here from the others.
    switch (pEvent->key()) {
    case Qt::Key_Escape:
        OnCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    default:
        QDialog::keyPressEvent(pEvent);
    }
}

void CAlbumDlg::closeEvent(QCloseEvent* pEvent)
{
    if (PromptSaveModified()) {
        QDialog::done(IDCANCEL);
        pEvent->accept();
    }
    else {
        pEvent->ignore();
    }
}

bool CAlbumDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // While a drop goes in in slices, the user acts on the whole of it.
    if (m_pSlicedInsert != nullptr) {
        switch (pEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Close:
            FinishSlices();
            break;
        default:
            break;
        }
    }
    if (pWatched == m_pClient && pEvent->type() == QEvent::Resize)
        LayOutControls();
    return QDialog::eventFilter(pWatched, pEvent);
}
