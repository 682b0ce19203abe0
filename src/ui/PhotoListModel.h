// SPDX-License-Identifier: MIT
#pragma once

#include "cartridge/ScreenModel.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

class CPhotoItem;
class CPhotoList;
struct PPL_Picture;

// The photo list as the window's item model: one row per photo in the list's
// order, three columns (the caption under the heading Name, the size of the
// framed picture, the directory). Every change of the photos
// and of their order goes through it, so that the views, the undo commands and
// the capacity gauge see the same rows; it tells the views which rows changed
// instead of building them again. Thumbnails are made when a view first asks
// for them and kept until the photo changes.
class CPhotoListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kThumbnailWidth = 36;
    static constexpr int kThumbnailHeight = 24;
    static constexpr int kNameColumn = 0;
    static constexpr int kSizeColumn = 1;
    static constexpr int kPathColumn = 2;
    // Column 0's photo pointer (void*), and the look of its row (RowLook).
    static constexpr int kPhotoRole = Qt::UserRole;
    static constexpr int kLookRole = Qt::UserRole + 1;
    enum class RowLook { Shown, Loading, NotRead };

    explicit CPhotoListModel(QObject* pParent = nullptr);
    ~CPhotoListModel() override;

    // The rows become the photos of pList (not owned; null for none).
    void SetList(CPhotoList* pList);
    CPhotoList* GetList() const { return m_pList; }
    // The language of the tooltips (0 English, 1 French) and the headings.
    void SetLanguage(int nLanguage);
    void SetHeadings(const QStringList& headings);
    // The screen the thumbnails are shown on (View > Screen); each is made again.
    void SetScreenProfile(ScreenProfile profile);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A caption typed into the name: told as captionEdited, never set here,
    // so that the edit goes through the undo stack like any other.
    bool setData(const QModelIndex& index, const QVariant& value, int nRole) override;

    // The photo of a row; null for a row that does not exist.
    CPhotoItem* PhotoAt(int nRow) const;
    // The row of a photo; -1 when it is not in the list.
    int RowOf(const CPhotoItem* pPhoto) const;
    const std::vector<CPhotoItem*>& GetPhotos() const { return m_rows; }
    // The photo of an index of any model whose column 0 holds kPhotoRole.
    static CPhotoItem* PhotoOfIndex(const QModelIndex& index);

    // Puts photos in at the rows given (ascending, numbered as they will be
    // once in): a block for an Add, scattered rows for photos put back.
    void InsertPhotos(const std::vector<int>& rows,
                      std::vector<std::unique_ptr<CPhotoItem>> photos);
    // Takes the photos of the rows given (ascending) out, without destroying them.
    std::vector<std::unique_ptr<CPhotoItem>> TakePhotos(const std::vector<int>& rows);
    // The list in a new order of the same photos.
    void Reorder(const std::vector<CPhotoItem*>& order);
    // Their rows show what the photos hold now (picture, colour, path...).
    void PhotosChanged(const std::vector<CPhotoItem*>& photos);

    // The screen in miniature: the picture scaled as 240 x 160 is to 36 x 24
    // and centred on the background colour, as the console shows it, both as
    // the screen shows them once encoded with the mapping.
    static QPixmap MakeThumbnail(const PPL_Picture& picture, const QColor& ground,
                                 ScreenProfile profile = ScreenProfile::Exact,
                                 ColorMapping mapping = ColorMapping::Plain);
    // The style's icon centred in the thumbnail's box: the mark of a row that
    // loads (SP_BrowserReload) or could not be read (SP_MessageBoxWarning).
    static QPixmap MarkPixmap(bool bLoading);

signals:
    void captionEdited(CPhotoItem* pPhoto, const QString& strCaption);

private:
    static RowLook LookOf(const CPhotoItem& photo);
    QPixmap Thumbnail(const CPhotoItem& photo) const;
    // The rows as runs of consecutive numbers (first, last), ascending.
    static std::vector<std::pair<int, int>> Runs(const std::vector<int>& rows);
    void Forget(const CPhotoItem* pPhoto);
    // The list's chain made the rows' order, the photos added owned by it.
    void LinkAsRows(std::vector<std::unique_ptr<CPhotoItem>> added);

    CPhotoList* m_pList = nullptr;
    std::vector<CPhotoItem*> m_rows;
    int m_nLanguage = 0;
    ScreenProfile m_screen = ScreenProfile::Exact;
    QStringList m_headings;
    mutable std::unordered_map<const CPhotoItem*, QPixmap> m_thumbnails;
    mutable QPixmap m_marks[2]; // not read, loading
    // Row of each photo, made again on the first look after the order changed.
    mutable std::unordered_map<const CPhotoItem*, int> m_rowOf;
    mutable bool m_bRowOfStale = true;
};
