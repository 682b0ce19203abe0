#pragma once

#include "cartridge/ScreenModel.h"

#include <QList>
#include <QPixmap>
#include <QStyle>
#include <QStringList>
#include <QTreeWidget>

class CPhotoItem;
struct PPL_Picture;

// The photo list's view: a report of three columns with full-row selection,
// several rows selectable, never sorted. Its selection is drawn only while it
// has the keyboard focus, as the desktop's list controls do without their
// "show selection always" style.
//
// Each row shows one photo: a thumbnail, its name, its size and its directory,
// in the look of its picture's status (loading, or not read and why). The view
// never changes the photo list: what the user asks of it by dropping files,
// dragging rows or pressing Delete comes out as a signal for the dialog.
class CPhotoListView : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int kThumbnailWidth = 36;
    static constexpr int kThumbnailHeight = 24;

    explicit CPhotoListView(QWidget* pParent);

    // The language of the rows' tooltips and marks (0 English, 1 French), for
    // the rows made from then on.
    void SetLanguage(int nLanguage) { m_nLanguage = nLanguage; }

    // Appends the row of pPhoto, its item data pointing to the photo (which the
    // view does not own), and returns it.
    QTreeWidgetItem* AddPhotoRow(CPhotoItem* pPhoto);
    // Brings the row of pPhoto up to date with the photo's status and picture,
    // as after its load; nothing when no row shows it.
    void UpdatePhotoRow(const CPhotoItem* pPhoto);
    QTreeWidgetItem* FindPhotoRow(const CPhotoItem* pPhoto) const;
    // The photo of the row of index; null for an index that names no row.
    static CPhotoItem* PhotoOfRow(const QModelIndex& index);

    // The screen the thumbnails are shown on (View > Screen); every row's
    // thumbnail is made again.
    void SetScreenProfile(ScreenProfile profile);

    // The picture fitted into 36 x 24 and centred on a transparent ground, as
    // the screen shows it once encoded with the mapping.
    static QPixmap MakeThumbnail(const PPL_Picture& picture,
                                 ScreenProfile profile = ScreenProfile::Exact,
                                 ColorMapping mapping = ColorMapping::Plain);
    // The style's icon centred in the same box: the mark of a row that loads
    // (SP_BrowserReload) or could not be read (SP_MessageBoxWarning).
    QPixmap MarkPixmap(QStyle::StandardPixmap mark) const;

    // What a drag of the selected rows carries: their numbers, marked as this
    // view's own so that no other view or program can ask for a move.
    QMimeData* CreateRowsDragData() const;

signals:
    // Pictures dropped from a file manager, expanded from folders and sorted
    // (ExpandDroppedPaths); they go before row nRow, or after the last row
    // when nRow is -1. nSkipped counts the dropped files that are not pictures.
    void photosDropped(const QStringList& paths, int nRow, int nSkipped = 0);
    // The rows (ascending) dragged as a block, to go before row nToRow
    // (numbered before the move, never one of the rows), or after the last row
    // when nToRow is -1. Never sent for a drop that would change no place.
    void rowsMoveRequested(const QList<int>& rows, int nToRow);
    void deletePressed();

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void ShowSelection(bool bShow);
    void SetRowLook(QTreeWidgetItem* pRow, const CPhotoItem& photo) const;
    // The rows a drop carries when it is a row drag of this view; empty else.
    QList<int> DraggedRows(const QMimeData* pData) const;
    // The row a drop at pos goes before; topLevelItemCount() below the last.
    int DropRow(const QPoint& pos) const;
    // Takes a drag that this view can drop, and shows where it would go.
    bool AcceptDrag(QDropEvent* pEvent);
    void SetDropRow(int nRow);

    QPalette m_focusedPalette;
    int m_nLanguage = 0;
    ScreenProfile m_screen = ScreenProfile::Exact;
    int m_nDropRow = -1; // where the drop line is drawn; -1 when none
};
