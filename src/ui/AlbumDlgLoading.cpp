// SPDX-License-Identifier: MIT
// The main dialog's side of the loads: photos fill in as their pictures
// arrive, and the progress line under the list tells how far the loads are.

#include "ui/AlbumDlg.h"

#include "model/PhotoList.h"
#include "ui/CapacityGauge.h"
#include "ui/DropReader.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoLoader.h"
#include "ui/PreviewWnd.h"
#include "ui/ProgressLine.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

void CAlbumDlg::UpdateGauge()
{
    m_pGaugeTimer->stop();
    m_pGauge->Show(m_pModel->GetPhotos().size(), m_pPhotoList->GetCartridgeUse());
}

void CAlbumDlg::UpdateGaugeSoon()
{
    // Each arrival would go through the whole list again; a few times a second will do.
    if (!m_pGaugeTimer->isActive())
        m_pGaugeTimer->start();
}

void CAlbumDlg::CreateLoader(unsigned nThreads)
{
    m_pLoader = new CPhotoLoader(this, nThreads);
    connect(m_pLoader, &CPhotoLoader::photoLoaded, this, &CAlbumDlg::OnPhotoLoaded);
    connect(m_pLoader, &CPhotoLoader::progressChanged, this, &CAlbumDlg::OnLoadProgress);
    // Later, not from within the command that forgot the last photo loading.
    connect(m_pLoader, &CPhotoLoader::finished, this, &CAlbumDlg::OnLoadsFinished,
            Qt::QueuedConnection);
    m_pDropReader = new CDropReader(this);
    connect(m_pDropReader, &CDropReader::dropRead, this, &CAlbumDlg::OnDropRead);
}

bool CAlbumDlg::IsBusy() const
{
    return m_pLoader->IsLoading() || m_pDropReader->IsReading() || m_pSlicedInsert != nullptr ||
           m_strWaitingRom.has_value() ||
           IsGenerating();
}

void CAlbumDlg::LoadPendingPhotos()
{
    std::vector<CPhotoItem*> pending;
    for (CPhotoItem* pPhoto = m_pPhotoList->GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext()) {
        if (pPhoto->GetStatus() == PictureStatus::Pending)
            pending.push_back(pPhoto);
    }
    m_pLoader->Load(pending, false);
}

void CAlbumDlg::OnPhotoLoaded(CPhotoItem* pPhoto)
{
    m_pModel->PhotosChanged({pPhoto});
    UpdateGaugeSoon();
    // The preview keeps the photo; it converts the picture when handed it anew.
    if (m_pPreview->GetPhoto() == pPhoto) {
        ShowPhoto(nullptr);
        ShowPhoto(pPhoto);
    }
}

void CAlbumDlg::OnLoadProgress()
{
    if (m_pLoader->IsLoading())
        ShowLoadProgress();
}

void CAlbumDlg::ShowLoadProgress()
{
    const bool bWasShown = !m_pProgressLine->isHidden();
    if (m_pDropReader->IsReading()) {
        // How much a folder holds is known only at its end: the bar only says it goes on.
        m_pProgressLine->ShowProgress(GetText(MoreTextId::ReadingDrop), 0, 0, true);
    }
    else {
        const int nDone = int(m_pLoader->GetDone());
        const int nTotal = int(m_pLoader->GetTotal());
        const bool bCancel = m_strWaitingRom.has_value() || m_pLoader->HasRemovable();
        m_pProgressLine->ShowProgress(GetText(MoreTextId::Loading, nTotal).arg(nDone), nDone,
                                      nTotal, bCancel);
    }
    // A text of more lines than the line has room for; the line shrinks back
    // once the loads are over, not at every arrival.
    if (!bWasShown ||
        m_pProgressLine->heightForWidth(m_pProgressLine->width()) > m_pProgressLine->height())
        LayOutControls();
}

void CAlbumDlg::OnLoadsFinished()
{
    if (m_pLoader->IsLoading() || m_pDropReader->IsReading() || m_pSlicedInsert != nullptr)
        return;
    // Said once for the whole load, not once per file.
    const QString strNote = LoadNote();
    m_pLoader->ClearCounts();
    m_nSkippedFiles = 0;
    m_nTakenOut = 0;
    m_bCancelled = false;
    UpdateGauge();
    // A note already there stays: this is then a second call for the same moment.
    if (!strNote.isEmpty())
        m_pProgressLine->ShowNote(strNote);
    else if (m_pProgressLine->IsShowingProgress())
        m_pProgressLine->Clear();
    LayOutControls();
    // While another command's question is up, the waiting Generate comes after it.
    const QWidget* pModal = QApplication::activeModalWidget();
    if (m_strWaitingRom && pModal != nullptr && pModal != this) {
        QTimer::singleShot(50, this, &CAlbumDlg::OnLoadsFinished);
        return;
    }
    if (m_strWaitingRom) {
        const std::string strPath = *m_strWaitingRom;
        m_strWaitingRom.reset();
        GenerateNow(strPath);
    }
}

QString CAlbumDlg::LoadNote() const
{
    QStringList notes;
    if (m_bCancelled)
        notes << GetText(MoreTextId::TakenOut, m_nTakenOut);
    if (m_pLoader->GetFailed() > 0)
        notes << GetText(MoreTextId::NotRead, qint64(m_pLoader->GetFailed())).arg(m_pLoader->GetTotal());
    if (m_nSkippedFiles > 0)
        notes << GetText(MoreTextId::NotPictures, m_nSkippedFiles);
    return notes.join(QStringLiteral("; "));
}

void CAlbumDlg::OnCancelLoading()
{
    // A Generate waiting for the loads is given up with them, and so are the
    // drops still being read.
    FinishSlices();
    m_strWaitingRom.reset();
    m_pDropReader->CancelAll();
    const bool bWasLoading = m_pLoader->IsLoading();
    std::vector<int> rows;
    for (const CPhotoItem* pPhoto : m_pLoader->GetRemovable())
        if (const int nRow = m_pModel->RowOf(pPhoto); nRow >= 0)
            rows.push_back(nRow);
    std::sort(rows.begin(), rows.end());
    DeleteRows(rows);
    // Told with the rest once nothing loads.
    m_bCancelled = true;
    m_nTakenOut += int(rows.size());
    if (m_pLoader->IsLoading())
        ShowLoadProgress();
    else if (!bWasLoading)
        OnLoadsFinished(); // no load is left to finish
}
