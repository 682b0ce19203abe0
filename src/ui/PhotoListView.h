// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QUrl>
#include <QTreeView>

// What the record's title field will hold for a caption as typed: the text
// the console shows.
QString FoldedCaption(const QString& strCaption);

// The photo list's view over a CPhotoListModel: a report of three columns with
// full-row selection, several rows selectable, never sorted by its headings.
// Its selection is drawn in the desktop's colours while it has the keyboard
// focus, and in a paler shade of them while it has not, so that the rows a
// command will act on stay in sight.
//
// Rows without picture are greyed, those loading in italics. The view never
// changes the photo list: what the user asks of it by dropping files, dragging
// rows or pressing Delete comes out as a signal for the dialog.
class CPhotoListView : public QTreeView
{
    Q_OBJECT

public:
    explicit CPhotoListView(QWidget* pParent);

    // What a drag of the selected rows carries: their numbers, marked as this
    // view's own so that no other view or program can ask for a move.
    QMimeData* CreateRowsDragData() const;
    // The rows selected, ascending.
    QList<int> SelectedRows() const;

signals:
    // Files and folders dropped from a file manager, as it named them (local
    // files among them); their pictures go before row nRow, or after the last
    // row when nRow is -1. The dialog reads the folders (ExpandDroppedPaths).
    void filesDropped(const QList<QUrl>& urls, int nRow);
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
    void ShowFocusedSelection(bool bFocused);
    int RowCount() const;
    // The rows a drop carries when it is a row drag of this view; empty else.
    QList<int> DraggedRows(const QMimeData* pData) const;
    // The row a drop at pos goes before; RowCount() below the last.
    int DropRow(const QPoint& pos) const;
    // Takes a drag that this view can drop, and shows where it would go.
    bool AcceptDrag(QDropEvent* pEvent);
    void SetDropRow(int nRow);

    QPalette m_focusedPalette;
    int m_nDropRow = -1; // where the drop line is drawn; -1 when none
};
