// The main dialog's commands on the photos (Add, drops, Delete, Up, Down, a
// dragged block, Background Color), the rows that show them and the choice of
// the current photo.

#include "ui/AlbumDlg.h"

#include "model/PhotoList.h"
#include "model/PhotoListFile.h"
#include "ui/PhotoListView.h"
#include "ui/PhotoLoader.h"
#include "ui/PreviewWnd.h"
#include "ui/ProgressLine.h"

#include <algorithm>
#include <set>

namespace {

bool Contains(const std::vector<CPhotoItem*>& photos, const CPhotoItem* pPhoto)
{
    return std::find(photos.begin(), photos.end(), pPhoto) != photos.end();
}

} // namespace

void CAlbumDlg::FillListView(CPhotoItem* pSelect)
{
    FillListView(pSelect, pSelect != nullptr ? std::vector<CPhotoItem*>{pSelect}
                                             : std::vector<CPhotoItem*>());
}

void CAlbumDlg::FillListView(CPhotoItem* pCurrent, const std::vector<CPhotoItem*>& selected)
{
    m_bListViewReady = 0;
    const bool bAutoScroll = m_pListView->hasAutoScroll();
    m_pListView->setAutoScroll(false);
    m_pListView->setUpdatesEnabled(false);
    m_pListView->clear();
    for (CPhotoItem* pPhoto = m_pPhotoList->GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext()) {
        QTreeWidgetItem* pRow = m_pListView->AddPhotoRow(pPhoto);
        const QModelIndex index = m_pListView->indexFromItem(pRow);
        if (pPhoto == pCurrent) {
            // Also the keyboard's starting row, so that the focus arriving
            // later does not make the first row current instead.
            m_pListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
        if (Contains(selected, pPhoto))
            m_pListView->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_pListView->setUpdatesEnabled(true);
    m_pListView->setAutoScroll(bAutoScroll);
    if (pCurrent != nullptr)
        m_pListView->setFocus();
    m_bListViewReady = 1;
}

CPhotoItem* CAlbumDlg::PhotoAtRow(int nRow) const
{
    CPhotoItem* pPhoto = nRow < 0 ? nullptr : m_pPhotoList->GetFirst();
    for (int i = 0; pPhoto != nullptr && i < nRow; ++i)
        pPhoto = pPhoto->GetNext();
    return pPhoto;
}

void CAlbumDlg::OnListItemChanged(const QModelIndex& index)
{
    if (!m_bListViewReady)
        return;
    m_pPhotoList->SetCurrent(CPhotoListView::PhotoOfRow(index));
    ShowPhoto(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::ShowPhoto(CPhotoItem* pPhoto)
{
    m_pPreview->ShowPhoto(pPhoto);
}

std::vector<CPhotoItem*> CAlbumDlg::GetTargetPhotos() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_pListView->selectionModel()->selectedRows())
        rows << index.row();
    std::vector<CPhotoItem*> photos;
    if (rows.size() < 2) {
        if (m_pPhotoList->GetCurrent() != nullptr)
            photos.push_back(m_pPhotoList->GetCurrent());
        return photos;
    }
    std::sort(rows.begin(), rows.end());
    for (int nRow : rows)
        photos.push_back(CPhotoListView::PhotoOfRow(m_pListView->model()->index(nRow, 0)));
    return photos;
}

void CAlbumDlg::OnAdd()
{
    const std::vector<std::string> paths =
        m_pPrompts->AskFileNames(FileDialogId::AddPhoto, m_windowState.strLastFolder);
    if (paths.empty())
        return;
    RememberFolder(paths.back());
    InsertPhotos(paths, nullptr);
}

void CAlbumDlg::OnPhotosDropped(const QStringList& paths, int nRow, int nSkipped)
{
    if (!m_pLoader->IsLoading())
        m_nSkippedFiles = 0;
    m_nSkippedFiles += nSkipped;
    // With no picture among them nothing loads, and the note comes at once.
    if (paths.isEmpty() && !m_pLoader->IsLoading()) {
        if (m_nSkippedFiles > 0)
            m_pProgressLine->ShowNote(GetText(MoreTextId::NotPictures).arg(m_nSkippedFiles));
        m_nSkippedFiles = 0;
        LayOutControls();
        return;
    }
    std::vector<std::string> files;
    for (const QString& strPath : paths)
        files.push_back(strPath.toStdString());
    InsertPhotos(files, PhotoAtRow(nRow));
}

void CAlbumDlg::InsertPhotos(const std::vector<std::string>& paths, CPhotoItem* pBefore)
{
    CPhotoItem* pLast = nullptr;
    QStringList refused;
    for (const std::string& strPath : paths) {
        CPhotoItem* pPhoto = m_pPhotoList->Insert(strPath, pBefore);
        if (pPhoto == nullptr) {
            refused << QString::fromStdString(strPath);
            continue;
        }
        m_pLoader->Load(pPhoto, true);
        pLast = pPhoto;
    }
    if (pLast != nullptr) {
        // The last one becomes current, as a single photo added does.
        m_pPhotoList->SetCurrent(pLast);
        UpdateMenuState();
        FillListView(m_pPhotoList->GetCurrent());
        ShowPhoto(m_pPhotoList->GetCurrent());
    }
    if (!refused.isEmpty())
        m_pPrompts->ShowMessage(
            GetText(MoreTextId::PathTooLong).arg(kMaxPathBytes).arg(refused.join(QLatin1Char('\n'))),
            MessageKind::Error);
}

void CAlbumDlg::OnDelete()
{
    DeletePhotos(GetTargetPhotos());
}

void CAlbumDlg::DeletePhotos(const std::vector<CPhotoItem*>& doomed)
{
    if (doomed.empty())
        return;
    if (Contains(doomed, m_pPreview->GetPhoto()))
        ShowPhoto(nullptr);
    // Top to bottom: each Delete makes the next photo current, so the last one
    // leaves the photo after the block current, or the one before it.
    for (CPhotoItem* pPhoto : doomed) {
        m_pLoader->Forget(pPhoto);
        m_pPhotoList->Delete(pPhoto);
    }
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent());
    ShowPhoto(m_pPhotoList->GetCurrent());
    if (m_pPhotoList->GetFirst() == nullptr) {
        m_pPhotoList->SetPath(std::string());
        m_pPhotoList->SetModified(0);
        UpdateTitle();
    }
}

void CAlbumDlg::OnUp()
{
    MovePhotos(true);
}

void CAlbumDlg::OnDown()
{
    MovePhotos(false);
}

void CAlbumDlg::MovePhotos(bool bUp)
{
    std::vector<CPhotoItem*> photos = GetTargetPhotos();
    if (!bUp)
        std::reverse(photos.begin(), photos.end());
    CPhotoItem* pCurrent = m_pPhotoList->GetCurrent();
    // A photo at the end, or behind one that is stuck there, stays; the others
    // move one place, so a block moves as one.
    std::set<CPhotoItem*> stuck;
    bool bMoved = false;
    for (CPhotoItem* pPhoto : photos) {
        CPhotoItem* pNeighbour = bUp ? pPhoto->GetPrevious() : pPhoto->GetNext();
        if (pNeighbour == nullptr || stuck.count(pNeighbour) != 0) {
            stuck.insert(pPhoto);
            continue;
        }
        bMoved |= (bUp ? m_pPhotoList->MoveUp(pPhoto) : m_pPhotoList->MoveDown(pPhoto)) != 0;
    }
    if (!bMoved)
        return;
    m_pPhotoList->SetCurrent(pCurrent);
    UpdateMenuState();
    if (photos.size() > 1)
        FillListView(m_pPhotoList->GetCurrent(), photos);
    else
        FillListView(m_pPhotoList->GetCurrent());
}

void CAlbumDlg::OnRowsMoveRequested(const QList<int>& rows, int nToRow)
{
    std::vector<CPhotoItem*> block;
    std::vector<CPhotoItem*> order;
    int nRow = 0;
    for (CPhotoItem* pPhoto = m_pPhotoList->GetFirst(); pPhoto != nullptr;
         pPhoto = pPhoto->GetNext(), ++nRow)
        (rows.contains(nRow) ? block : order).push_back(pPhoto);
    if (block.empty())
        return;
    // The block goes before the first photo at or after the drop row that is
    // not part of it, or at the end.
    CPhotoItem* pBefore = PhotoAtRow(nToRow);
    while (pBefore != nullptr && Contains(block, pBefore))
        pBefore = pBefore->GetNext();
    const auto itBefore = pBefore != nullptr ? std::find(order.begin(), order.end(), pBefore)
                                             : order.end();
    order.insert(itBefore, block.begin(), block.end());

    CPhotoItem* pCurrent = m_pPhotoList->GetCurrent();
    bool bMoved = false;
    // Each photo rises to its place; those before it are already in theirs.
    for (std::size_t i = 0; i < order.size(); ++i) {
        CPhotoItem* pPrevious = i == 0 ? nullptr : order[i - 1];
        while (order[i]->GetPrevious() != pPrevious) {
            m_pPhotoList->MoveUp(order[i]);
            bMoved = true;
        }
    }
    if (!bMoved)
        return;
    m_pPhotoList->SetCurrent(pCurrent);
    UpdateMenuState();
    FillListView(m_pPhotoList->GetCurrent(), block);
}

void CAlbumDlg::OnBackgroundColor()
{
    const std::vector<CPhotoItem*> photos = GetTargetPhotos();
    if (photos.empty())
        return;
    const CPhotoItem* pCurrent = m_pPhotoList->GetCurrent();
    const COLORREF crInitial =
        (Contains(photos, pCurrent) ? pCurrent : photos.front())->GetColor();
    const std::optional<COLORREF> crColor = m_pPrompts->AskColor(crInitial);
    if (!crColor)
        return;
    for (CPhotoItem* pPhoto : photos)
        pPhoto->SetColor(*crColor);
    m_pPhotoList->SetModified(1);
    UpdateMenuState();
    m_pPreview->update();
}
