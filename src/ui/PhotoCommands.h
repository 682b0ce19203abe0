// SPDX-License-Identifier: MIT
#pragma once

#include "ui/PhotoListModel.h"

#include <QUndoCommand>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPhotoItem;
class CPhotoList;

// What the edits of the photo list need of the window around the model.
struct PhotoEditHooks {
    // The rows to select, and the current photo among them (null: none).
    std::function<void(CPhotoItem* pCurrent, const std::vector<CPhotoItem*>& selected)> select;
    // Photos whose file is to be read (again): new, put back while not loaded,
    // or given another path or framing. bRemovable: Cancel takes them out
    // while they load (those just added).
    std::function<void(const std::vector<CPhotoItem*>& photos, bool bRemovable)> load;
    // Photos about to leave the list: nothing may keep them or load them.
    std::function<void(const std::vector<CPhotoItem*>& photos)> leave;
    // Photos that show differently now (colour, framing, caption).
    std::function<void(const std::vector<CPhotoItem*>& photos)> changed;
};

// What was selected when an edit began, brought back by its undo.
struct PhotoSelection {
    CPhotoItem* pCurrent = nullptr;
    std::vector<CPhotoItem*> selected;
};

// One undoable edit of the photo list, on its model. Each command's first
// redo is the edit itself as the window makes it; undo and redo then go back
// and forth, each leaving the rows it touched selected.
class CPhotoCommand : public QUndoCommand {
public:
    CPhotoCommand(CPhotoListModel& model, const PhotoEditHooks& hooks, PhotoSelection before)
        : m_model(model), m_hooks(hooks), m_before(std::move(before))
    {
    }

protected:
    CPhotoListModel& m_model;
    const PhotoEditHooks& m_hooks;
    PhotoSelection m_before;
};

// Photos put in at rows (ascending, as they will be numbered): an Add, a drop.
// The last one becomes current and the only one selected.
class CInsertPhotosCommand : public CPhotoCommand {
public:
    CInsertPhotosCommand(CPhotoListModel& model, const PhotoEditHooks& hooks, PhotoSelection before,
                         std::vector<int> rows, std::vector<std::unique_ptr<CPhotoItem>> photos);
    // The first redo puts in only the first nCount photos; InsertNext puts in
    // the rest, a slice at a time, so that a large drop never holds the window
    // for long. The whole insert stays one step of Undo.
    void SetFirstSlice(std::size_t nCount) { m_nFirstSlice = nCount; }
    // Puts in up to nCount more photos after those already in; true once all
    // are in (the last then current and selected, as after a whole redo).
    bool InsertNext(std::size_t nCount);
    bool IsWhole() const { return m_nIn == m_photos.size(); }
    void redo() override;
    void undo() override;

private:
    std::vector<int> m_rows;
    std::vector<CPhotoItem*> m_photos;
    std::vector<std::unique_ptr<CPhotoItem>> m_out; // owned while not in the list
    std::size_t m_nIn = 0;                          // how many of the photos are in
    std::size_t m_nFirstSlice = 0;
};

// The photos of rows (ascending) taken out. The photo after the last of them,
// else the one before it, becomes current. When no photo is left, the list
// also loses its file, which the undo gives back.
class CRemovePhotosCommand : public CPhotoCommand {
public:
    CRemovePhotosCommand(CPhotoListModel& model, const PhotoEditHooks& hooks, PhotoSelection before,
                         std::vector<int> rows);
    void redo() override;
    void undo() override;
    // Whether the last redo left the list without photos.
    bool EmptiedList() const { return m_bEmptied; }

private:
    std::vector<int> m_rows;
    std::vector<std::unique_ptr<CPhotoItem>> m_out;
    CPhotoItem* m_pAfter = nullptr;
    std::string m_strListPath; // the list's file, when the redo took it away
    bool m_bEmptied = false;
};

// The same photos in another order: Up, Down, a dragged block, a sort.
class CReorderPhotosCommand : public CPhotoCommand {
public:
    CReorderPhotosCommand(CPhotoListModel& model, const PhotoEditHooks& hooks,
                          PhotoSelection before, std::vector<CPhotoItem*> order,
                          PhotoSelection after);
    void redo() override;
    void undo() override;

private:
    std::vector<CPhotoItem*> m_oldOrder;
    std::vector<CPhotoItem*> m_newOrder;
    PhotoSelection m_after;
};

// One value of each photo set: a colour, a framing, a caption, a path. The
// first redo leaves the selection as it is; later ones select the photos.
// Commands of one nMergeId on the same photos, one after the other, are one
// step of Undo (the crop window moved key by key); -1 never merges.
template <typename T> class CSetPhotoValueCommand : public CPhotoCommand {
public:
    using Getter = std::function<T(const CPhotoItem&)>;
    using Setter = std::function<void(CPhotoItem&, const T&)>;

    CSetPhotoValueCommand(CPhotoListModel& model, const PhotoEditHooks& hooks,
                          PhotoSelection before, std::vector<CPhotoItem*> photos,
                          std::vector<T> values, const Getter& get, Setter set, bool bReload,
                          int nMergeId = -1)
        : CPhotoCommand(model, hooks, std::move(before)), m_photos(std::move(photos)),
          m_newValues(std::move(values)), m_set(std::move(set)), m_bReload(bReload),
          m_nMergeId(nMergeId)
    {
        for (const CPhotoItem* pPhoto : m_photos)
            m_oldValues.push_back(get(*pPhoto));
    }

    int id() const override { return m_nMergeId; }

    bool mergeWith(const QUndoCommand* pOther) override
    {
        const auto* pNext = dynamic_cast<const CSetPhotoValueCommand*>(pOther);
        if (pNext == nullptr || pNext->m_photos != m_photos)
            return false;
        m_newValues = pNext->m_newValues;
        return true;
    }

    void redo() override
    {
        Apply(m_newValues);
        if (m_bDone)
            m_hooks.select(m_before.pCurrent, m_photos);
        m_bDone = true;
    }

    void undo() override
    {
        Apply(m_oldValues);
        m_hooks.select(m_before.pCurrent, m_before.selected);
    }

private:
    void Apply(const std::vector<T>& values)
    {
        for (std::size_t i = 0; i < m_photos.size(); ++i)
            m_set(*m_photos[i], values[i]);
        m_model.PhotosChanged(m_photos);
        m_hooks.changed(m_photos);
        if (m_bReload)
            m_hooks.load(m_photos, false);
    }

    std::vector<CPhotoItem*> m_photos;
    std::vector<T> m_oldValues;
    std::vector<T> m_newValues;
    Setter m_set;
    bool m_bReload;
    int m_nMergeId;
    bool m_bDone = false;
};

// The list's settings word (ListFlag bits) changed. Records whose colours
// change with it are made again by loads of their photos, on the loader's
// workers, not here.
class CSetListFlagsCommand : public QUndoCommand {
public:
    CSetListFlagsCommand(CPhotoListModel& model, const PhotoEditHooks& hooks, std::uint32_t nFlags);
    void redo() override;
    void undo() override;

private:
    void Apply(std::uint32_t nFlags);

    CPhotoListModel& m_model;
    const PhotoEditHooks& m_hooks;
    std::uint32_t m_nOld;
    std::uint32_t m_nNew;
};
