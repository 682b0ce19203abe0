// SPDX-License-Identifier: MIT
#include "ui/PhotoCommands.h"

#include "model/PhotoList.h"
#include "ui/PhotoListModel.h"

namespace {

// Keeps the order of photos. The callers hand the result to the load hook, so a photo already
// read, or one whose reading failed, is not read again by an undo or redo.
std::vector<CPhotoItem*> Pending(const std::vector<CPhotoItem*>& photos)
{
    std::vector<CPhotoItem*> pending;
    for (CPhotoItem* pPhoto : photos)
        if (pPhoto->GetStatus() == PictureStatus::Pending)
            pending.push_back(pPhoto);
    return pending;
}

// The raw pointers stay good when the unique_ptrs move on, so they can name the photos whether the
// command or the list owns them.
std::vector<CPhotoItem*> Pointers(const std::vector<std::unique_ptr<CPhotoItem>>& photos)
{
    std::vector<CPhotoItem*> pointers;
    pointers.reserve(photos.size());
    for (const std::unique_ptr<CPhotoItem>& photo : photos)
        pointers.push_back(photo.get());
    return pointers;
}

} // namespace

// m_photos is declared before m_out and so initialised first: Pointers reads photos before the
// move empties it. hooks is kept by reference and has to outlive the command.
CInsertPhotosCommand::CInsertPhotosCommand(CPhotoListModel& model, const PhotoEditHooks& hooks,
                                           PhotoSelection before, std::vector<int> rows,
                                           std::vector<std::unique_ptr<CPhotoItem>> photos)
    : CPhotoCommand(model, hooks, std::move(before)), m_rows(std::move(rows)),
      m_photos(Pointers(photos)), m_out(std::move(photos))
{
}

void CInsertPhotosCommand::redo()
{
    // The slice size counts for one redo. After an undo it is 0 here, and the whole insert goes in
    // at once.
    const std::size_t nFirst = m_nFirstSlice > 0 ? m_nFirstSlice : m_photos.size();
    m_nFirstSlice = 0;
    InsertNext(nFirst);
}

bool CInsertPhotosCommand::InsertNext(std::size_t nCount)
{
    const std::size_t nFrom = m_nIn;
    // With 10 photos of which 4 are in, an nCount of 100 gives 4 + min(100, 6) = 10.
    const std::size_t nTo = nFrom + std::min(nCount, m_photos.size() - nFrom);
    if (nFrom == 0 && nTo == m_photos.size()) {
        m_model.InsertPhotos(m_rows, std::move(m_out));
        m_out.clear();
        m_hooks.load(Pending(m_photos), true);
    }
    else if (nTo > nFrom) {
        // The rows above a slice are those put in before it: in the same order as a whole insert.
        const std::vector<int> rows(m_rows.begin() + std::ptrdiff_t(nFrom),
                                    m_rows.begin() + std::ptrdiff_t(nTo));
        std::vector<std::unique_ptr<CPhotoItem>> slice;
        slice.reserve(nTo - nFrom);
        // The moved entries stay in m_out as nulls, so that the index i still fits m_photos and
        // m_rows for the next slice.
        for (std::size_t i = nFrom; i < nTo; ++i)
            slice.push_back(std::move(m_out[i]));
        m_model.InsertPhotos(rows, std::move(slice));
    }
    m_nIn = nTo;
    if (!IsWhole())
        return false;
    // The loads of a drop put in by slices start once its last row is in: their
    // arrivals do not take turns from the slices, and they go in the same order.
    if (nFrom > 0)
        m_hooks.load(Pending(m_photos), true);
    m_out.clear();
    CPhotoItem* pLast = m_photos.empty() ? nullptr : m_photos.back();
    m_hooks.select(pLast, {pLast});
    return true;
}

void CInsertPhotosCommand::undo()
{
    // The hook runs while the list still owns the photos. All of m_rows is taken next, so the
    // insert has to be whole by now.
    m_hooks.leave(m_photos);
    m_out = m_model.TakePhotos(m_rows);
    // m_out holds the photos in row order again, the order of m_photos, so the next redo starts
    // from the first one.
    m_nIn = 0;
    m_hooks.select(m_before.pCurrent, m_before.selected);
}

CRemovePhotosCommand::CRemovePhotosCommand(CPhotoListModel& model, const PhotoEditHooks& hooks,
                                           PhotoSelection before, std::vector<int> rows)
    : CPhotoCommand(model, hooks, std::move(before)), m_rows(std::move(rows))
{
    // The photo after the last one taken, else the nearest one before it that stays.
    if (m_rows.empty())
        return;
    m_pAfter = m_model.PhotoAt(m_rows.back() + 1);
    // k walks down m_rows beside nRow to skip the rows that go too. Rows 3 and 4 of five: row 5
    // gives null, row 3 matches and is skipped, row 2 is chosen. Rows 2 and 4: row 3 is chosen at
    // once.
    for (int nRow = m_rows.back() - 1, k = int(m_rows.size()) - 2; m_pAfter == nullptr && nRow >= 0;
         --nRow) {
        if (k >= 0 && m_rows[std::size_t(k)] == nRow)
            --k;
        else
            m_pAfter = m_model.PhotoAt(nRow);
    }
}

void CRemovePhotosCommand::redo()
{
    // Looked up before TakePhotos, which shifts the row numbers.
    std::vector<CPhotoItem*> leaving;
    for (int nRow : m_rows)
        leaving.push_back(m_model.PhotoAt(nRow));
    m_hooks.leave(leaving);
    m_out = m_model.TakePhotos(m_rows);
    CPhotoList& list = *m_model.GetList();
    m_bEmptied = list.GetFirst() == nullptr;
    if (m_bEmptied) {
        // An emptied list belongs to no file.
        m_strListPath = list.GetTitle().empty() ? std::string() : list.GetFilePath();
        list.SetPath(std::string());
    }
    m_hooks.select(m_pAfter, {m_pAfter});
}

void CRemovePhotosCommand::undo()
{
    // Taken before the move, since m_out no longer has the photos once the model owns them.
    const std::vector<CPhotoItem*> back = Pointers(m_out);
    m_model.InsertPhotos(m_rows, std::move(m_out));
    m_out.clear();
    if (m_bEmptied && !m_strListPath.empty())
        m_model.GetList()->SetPath(m_strListPath);
    // Not removable: these photos were in the list before the edit, so a Cancel must not take them
    // out.
    m_hooks.load(Pending(back), false);
    m_hooks.select(m_before.pCurrent, m_before.selected);
}

// The old order is copied from the model here, so the command has to be built before the rows
// move. Both orders hold pointers and own nothing.
CReorderPhotosCommand::CReorderPhotosCommand(CPhotoListModel& model, const PhotoEditHooks& hooks,
                                             PhotoSelection before, std::vector<CPhotoItem*> order,
                                             PhotoSelection after)
    : CPhotoCommand(model, hooks, std::move(before)), m_oldOrder(model.GetPhotos()),
      m_newOrder(std::move(order)), m_after(std::move(after))
{
}

void CReorderPhotosCommand::redo()
{
    m_model.Reorder(m_newOrder);
    m_hooks.select(m_after.pCurrent, m_after.selected);
}

void CReorderPhotosCommand::undo()
{
    m_model.Reorder(m_oldOrder);
    m_hooks.select(m_before.pCurrent, m_before.selected);
}

// Reads the old flags at once, so the model needs a list by now and must not have the new flags
// yet.
CSetListFlagsCommand::CSetListFlagsCommand(CPhotoListModel& model, const PhotoEditHooks& hooks,
                                           std::uint32_t nFlags)
    : m_model(model), m_hooks(hooks), m_nOld(model.GetList()->GetFlags()), m_nNew(nFlags)
{
}

void CSetListFlagsCommand::redo()
{
    Apply(m_nNew);
}

void CSetListFlagsCommand::undo()
{
    Apply(m_nOld);
}

void CSetListFlagsCommand::Apply(std::uint32_t nFlags)
{
    // Only the photos holding a picture now: those still loading keep their
    // place in the loader and take the new colours as they arrive.
    std::vector<CPhotoItem*> holding;
    for (CPhotoItem* pPhoto : m_model.GetPhotos())
        if (pPhoto->GetPicture() != nullptr)
            holding.push_back(pPhoto);
    m_model.GetList()->SetFlags(nFlags, RecordRemake::ByLoad);
    // A photo that held a picture before SetFlags and is Pending after it needs a new load. Photos
    // already Pending before are not in holding and so are not queued twice.
    const std::vector<CPhotoItem*> reloaded = Pending(holding);
    if (reloaded.empty())
        return;
    m_model.PhotosChanged(reloaded);
    m_hooks.changed(reloaded);
    m_hooks.load(reloaded, false);
}
