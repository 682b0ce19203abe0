// SPDX-License-Identifier: MIT
// The main dialog's selection: the rows the commands act on, the current
// photo that the preview shows, and the selection each edit leaves.

#include "model/PhotoList.h"
#include "ui/AlbumDlg.h"
#include "ui/PhotoCommands.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PreviewWnd.h"

#include <QItemSelection>
#include <algorithm>

void CAlbumDlg::FillListView(CPhotoItem* pSelect)
{
    SelectPhotos(pSelect, pSelect != nullptr ? std::vector<CPhotoItem*>{pSelect}
                                             : std::vector<CPhotoItem*>());
}

void CAlbumDlg::SelectPhotos(CPhotoItem* pCurrent, const std::vector<CPhotoItem*>& selected)
{
    const int bWasReady = m_bListViewReady;
    m_bListViewReady = 0;
    const bool bAutoScroll = m_pListView->hasAutoScroll();
    m_pListView->setAutoScroll(false);
    QItemSelectionModel* pSelection = m_pListView->selectionModel();
    std::vector<int> rows;
    rows.reserve(selected.size());
    for (const CPhotoItem* pPhoto : selected)
        if (const int nRow = m_pModel->RowOf(pPhoto); nRow >= 0)
            rows.push_back(nRow);
    std::sort(rows.begin(), rows.end());
    // Runs of rows as ranges: a selection of thousands stays a few ranges.
    QItemSelection selection;
    const int nLastColumn = m_pModel->columnCount() - 1;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(m_pModel->index(rows[i], 0), m_pModel->index(rows[j], nLastColumn));
        i = j + 1;
    }
    const int nCurrent = m_pModel->RowOf(pCurrent);
    // Also the keyboard's starting row, so that the focus arriving later does
    // not make the first row current instead.
    pSelection->setCurrentIndex(nCurrent >= 0 ? m_pModel->index(nCurrent, 0) : QModelIndex(),
                                QItemSelectionModel::NoUpdate);
    pSelection->select(selection, QItemSelectionModel::ClearAndSelect);
    m_pListView->setAutoScroll(bAutoScroll);
    m_pPhotoList->SetCurrent(nCurrent >= 0 ? pCurrent : nullptr);
    ShowPhoto(m_pPhotoList->GetCurrent());
    if (m_pPhotoList->GetCurrent() != nullptr)
        m_pListView->setFocus();
    m_bListViewReady = bWasReady;
}

void CAlbumDlg::OnListItemChanged(const QModelIndex& index)
{
    if (!m_bListViewReady)
        return;
    m_pPhotoList->SetCurrent(CPhotoListModel::PhotoOfIndex(index));
    ShowPhoto(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::ShowPhoto(CPhotoItem* pPhoto)
{
    m_pPreview->ShowPhoto(pPhoto);
    UpdateMenuState(); // Fit or Fill checked for it
}

std::vector<int> CAlbumDlg::GetTargetRows() const
{
    const QList<int> selected = m_pListView->SelectedRows();
    if (selected.size() >= 2)
        return std::vector<int>(selected.begin(), selected.end());
    const int nCurrent = m_pModel->RowOf(m_pPhotoList->GetCurrent());
    return nCurrent >= 0 ? std::vector<int>{nCurrent} : std::vector<int>();
}

std::vector<CPhotoItem*> CAlbumDlg::GetTargetPhotos() const
{
    std::vector<CPhotoItem*> photos;
    for (const int nRow : GetTargetRows())
        photos.push_back(m_pModel->PhotoAt(nRow));
    return photos;
}

PhotoSelection CAlbumDlg::GetSelection() const
{
    PhotoSelection selection;
    selection.pCurrent = m_pPhotoList->GetCurrent();
    for (const int nRow : m_pListView->SelectedRows())
        selection.selected.push_back(m_pModel->PhotoAt(nRow));
    return selection;
}
