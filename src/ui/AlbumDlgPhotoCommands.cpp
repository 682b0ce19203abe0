// SPDX-License-Identifier: MIT
// The main dialog's edits of the photos (Add, drops, Delete, Up, Down, a
// dragged block, Background Color, the sorts), each an undoable command on the
// list's model, and Undo and Redo themselves.

#include "ui/AlbumDlg.h"

#include "model/PhotoList.h"
#include "model/PhotoListFile.h"
#include "model/PhotoSorting.h"
#include "model/PhotosInList.h"
#include "ui/DropReader.h"
#include "ui/PhotoCommands.h"
#include "ui/PhotoListModel.h"
#include "ui/PhotoListView.h"
#include "ui/PhotoLoader.h"
#include "ui/PreviewWnd.h"
#include "ui/ProgressLine.h"

#include <QApplication>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <set>

namespace {

// Rows a turn of the event loop for a large drop: each turn stays a few milliseconds.
constexpr std::size_t kRowsPerSlice = 250;

bool Contains(const std::vector<CPhotoItem*>& photos, const CPhotoItem* pPhoto)
{
    return std::find(photos.begin(), photos.end(), pPhoto) != photos.end();
}

} // namespace

void CAlbumDlg::CreateEditHooks()
{
    m_pEditHooks = std::make_unique<PhotoEditHooks>();
    m_pEditHooks->select = [this](CPhotoItem* pCurrent, const std::vector<CPhotoItem*>& selected) {
        SelectPhotos(pCurrent, selected);
    };
    m_pEditHooks->load = [this](const std::vector<CPhotoItem*>& photos, bool bRemovable) {
        m_pLoader->Load(photos, bRemovable);
    };
    m_pEditHooks->leave = [this](const std::vector<CPhotoItem*>& photos) {
        if (Contains(photos, m_pPreview->GetPhoto()))
            ShowPhoto(nullptr);
        m_pLoader->Forget(photos);
    };
    m_pEditHooks->changed = [this](const std::vector<CPhotoItem*>& photos) {
        if (Contains(photos, m_pPreview->GetPhoto()))
            m_pPreview->update();
    };
}

void CAlbumDlg::RunEdit(const std::function<void()>& edit)
{
    FinishSlices();
    // The rows change under the view: only the selection the edit leaves counts.
    m_bListViewReady = 0;
    edit();
    m_bListViewReady = 1;
}

void CAlbumDlg::PushEdit(QUndoCommand* pCommand)
{
    RunEdit([this, pCommand] { m_pUndoStack->push(pCommand); });
}

void CAlbumDlg::OnUndo()
{
    if (!IsGenerating())
        RunEdit([this] { m_pUndoStack->undo(); });
}

void CAlbumDlg::OnRedo()
{
    if (!IsGenerating())
        RunEdit([this] { m_pUndoStack->redo(); });
}

void CAlbumDlg::OnSelectAll()
{
    m_pListView->selectAll();
}

void CAlbumDlg::OnAdd()
{
    if (IsGenerating())
        return;
    const std::vector<std::string> paths =
        m_pPrompts->AskFileNames(FileDialogId::AddPhoto, m_windowState.strLastFolder);
    if (paths.empty())
        return;
    RememberFolder(paths.back());
    InsertPhotos(paths, -1, FindPhotosInList(*m_pPhotoList, paths));
}

void CAlbumDlg::OnFilesDropped(const QList<QUrl>& urls, int nRow)
{
    if (IsGenerating())
        return;
    // The folders are read on a worker; the window goes on meanwhile.
    m_pDropReader->Read(urls, nRow, HeldPaths(*m_pPhotoList));
    ShowLoadProgress();
}

void CAlbumDlg::OnDropRead(const ReadDrop& drop)
{
    if (IsGenerating())
        return;
    if (!m_pLoader->IsLoading())
        m_nSkippedFiles = 0;
    m_nSkippedFiles += drop.nSkipped;
    // Past the last row (rows taken away while the folders were read): at the end.
    InsertPhotos(drop.paths, drop.nRow, drop.inList);
    // With nothing to load, the note comes at once.
    if (!m_pLoader->IsLoading())
        OnLoadsFinished();
}

void CAlbumDlg::InsertPhotos(const std::vector<std::string>& paths, int nRow,
                             const std::vector<bool>& inList)
{
    if (IsGenerating())
        return;
    // A drop read meanwhile comes after the whole of a large one going in:
    // its row is counted once that is in.
    FinishSlices();
    // Asked once for the whole Add or drop.
    const auto nAlready = std::count(inList.begin(), inList.end(), true);
    bool bLeaveOut = false;
    if (nAlready > 0) {
        const MessageAnswer answer = m_pPrompts->ShowMessage(
            GetText(MoreTextId::AlreadyInList, nAlready), MessageKind::Question);
        if (answer == MessageAnswer::Cancel)
            return;
        bLeaveOut = answer == MessageAnswer::Yes;
    }

    std::vector<std::unique_ptr<CPhotoItem>> photos;
    QStringList refused;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& strPath = paths[i];
        if (bLeaveOut && inList[i])
            continue;
        std::unique_ptr<CPhotoItem> photo = m_pPhotoList->MakePhoto(strPath);
        if (photo == nullptr)
            refused << QString::fromStdString(strPath);
        else
            photos.push_back(std::move(photo));
    }
    if (!photos.empty()) {
        const int nFirst = nRow < 0 || nRow > m_pModel->rowCount() ? m_pModel->rowCount() : nRow;
        std::vector<int> rows(photos.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = nFirst + int(i);
        const bool bSliced = photos.size() > kRowsPerSlice;
        auto* pCommand = new CInsertPhotosCommand(*m_pModel, *m_pEditHooks, GetSelection(),
                                                  std::move(rows), std::move(photos));
        if (bSliced)
            pCommand->SetFirstSlice(kRowsPerSlice);
        PushEdit(pCommand);
        if (!pCommand->IsWhole()) {
            m_pSlicedInsert = pCommand;
            qApp->installEventFilter(this);
            if (m_pSliceTimer == nullptr) {
                m_pSliceTimer = new QTimer(this);
                m_pSliceTimer->setInterval(0);
                connect(m_pSliceTimer, &QTimer::timeout, this, &CAlbumDlg::InsertNextSlice);
            }
            m_pSliceTimer->start();
        }
    }
    if (!refused.isEmpty())
        m_pPrompts->ShowMessage(
            GetText(MoreTextId::PathTooLong).arg(kMaxPathBytes).arg(refused.join(QLatin1Char('\n'))),
            MessageKind::Error);
}

void CAlbumDlg::InsertNextSlice()
{
    if (m_pSlicedInsert == nullptr) {
        EndSlices();
        return;
    }
    const int bWasReady = m_bListViewReady;
    m_bListViewReady = 0;
    const bool bWhole = m_pSlicedInsert->InsertNext(kRowsPerSlice);
    m_bListViewReady = bWasReady;
    if (bWhole)
        EndSlices();
}

void CAlbumDlg::FinishSlices()
{
    if (m_pSlicedInsert == nullptr)
        return;
    const int bWasReady = m_bListViewReady;
    m_bListViewReady = 0;
    m_pSlicedInsert->InsertNext(std::size_t(-1));
    m_bListViewReady = bWasReady;
    EndSlices();
}

void CAlbumDlg::EndSlices()
{
    const bool bWasSlicing = m_pSlicedInsert != nullptr;
    m_pSlicedInsert = nullptr;
    if (m_pSliceTimer != nullptr)
        m_pSliceTimer->stop();
    qApp->removeEventFilter(this);
    if (!bWasSlicing)
        return;
    UpdateGauge();
    // With nothing left to load, the note comes now.
    if (!m_pLoader->IsLoading())
        OnLoadsFinished();
}

void CAlbumDlg::OnDelete()
{
    DeleteRows(GetTargetRows());
}

void CAlbumDlg::DeleteRows(const std::vector<int>& rows)
{
    if (rows.empty() || IsGenerating())
        return;
    auto* pCommand = new CRemovePhotosCommand(*m_pModel, *m_pEditHooks, GetSelection(), rows);
    PushEdit(pCommand);
    // An emptied list is untitled and not modified: closing then asks nothing.
    if (pCommand->EmptiedList()) {
        m_pUndoStack->setClean();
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
    const std::vector<int> rows = GetTargetRows();
    if (rows.empty() || IsGenerating())
        return;
    std::vector<CPhotoItem*> order = m_pModel->GetPhotos();
    // A photo at the end, or behind one that is stuck there, stays; the others
    // move one place, so a block moves as one.
    std::set<int> taken(rows.begin(), rows.end());
    const int nCount = int(order.size());
    const int nStep = bUp ? 1 : -1;
    for (int k = 0; k < int(rows.size()); ++k) {
        const int nRow = rows[std::size_t(bUp ? k : int(rows.size()) - 1 - k)];
        const int nTo = nRow - nStep;
        if (nTo < 0 || nTo >= nCount || taken.count(nTo) != 0)
            continue;
        std::swap(order[std::size_t(nRow)], order[std::size_t(nTo)]);
        taken.erase(nRow);
        taken.insert(nTo);
    }
    std::vector<CPhotoItem*> moved;
    for (const int nRow : rows)
        moved.push_back(m_pModel->PhotoAt(nRow));
    // A single photo moved is selected alone, as it always was.
    ReorderPhotos(std::move(order), moved.size() > 1 ? moved : std::vector<CPhotoItem*>{
                                                                   m_pPhotoList->GetCurrent()});
}

void CAlbumDlg::OnRowsMoveRequested(const QList<int>& rows, int nToRow)
{
    if (IsGenerating())
        return;
    std::vector<CPhotoItem*> block;
    std::vector<CPhotoItem*> order;
    for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow)
        (rows.contains(nRow) ? block : order).push_back(m_pModel->PhotoAt(nRow));
    if (block.empty())
        return;
    // The block goes before the first photo at or after the drop row that is
    // not part of it, or at the end.
    CPhotoItem* pBefore = nullptr;
    for (int nRow = nToRow; nRow >= 0 && nRow < m_pModel->rowCount() && pBefore == nullptr; ++nRow)
        if (!Contains(block, m_pModel->PhotoAt(nRow)))
            pBefore = m_pModel->PhotoAt(nRow);
    const auto itBefore = pBefore != nullptr ? std::find(order.begin(), order.end(), pBefore)
                                             : order.end();
    order.insert(itBefore, block.begin(), block.end());
    ReorderPhotos(std::move(order), block);
}

void CAlbumDlg::ReorderPhotos(std::vector<CPhotoItem*> order, const std::vector<CPhotoItem*>& selected)
{
    // Up on the first photo, Down on the last, a drop in place: nothing at all.
    if (order == m_pModel->GetPhotos())
        return;
    PhotoSelection after;
    after.pCurrent = m_pPhotoList->GetCurrent();
    after.selected = selected;
    PushEdit(new CReorderPhotosCommand(*m_pModel, *m_pEditHooks, GetSelection(), std::move(order),
                                       std::move(after)));
}

void CAlbumDlg::SortPhotos(PhotoSortKey key)
{
    if (!IsGenerating())
        ReorderPhotos(SortedPhotos(*m_pPhotoList, key), GetSelection().selected);
}

void CAlbumDlg::OnSortByName()
{
    SortPhotos(PhotoSortKey::Name);
}

void CAlbumDlg::OnSortByDate()
{
    SortPhotos(PhotoSortKey::DateTaken);
}

void CAlbumDlg::OnBackgroundColor()
{
    const std::vector<CPhotoItem*> photos = GetTargetPhotos();
    if (photos.empty() || IsGenerating())
        return;
    const CPhotoItem* pCurrent = m_pPhotoList->GetCurrent();
    const COLORREF crInitial =
        (Contains(photos, pCurrent) ? pCurrent : photos.front())->GetColor();
    const std::optional<COLORREF> crColor = m_pPrompts->AskColor(crInitial);
    if (!crColor)
        return;
    PushEdit(new CSetPhotoValueCommand<COLORREF>(
        *m_pModel, *m_pEditHooks, GetSelection(), photos,
        std::vector<COLORREF>(photos.size(), *crColor),
        [](const CPhotoItem& photo) { return photo.GetColor(); },
        [](CPhotoItem& photo, const COLORREF& cr) { photo.SetColor(cr); }, false));
}
