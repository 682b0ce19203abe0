// SPDX-License-Identifier: MIT
#include "ui/PhotoListView.h"

#include "cartridge/TitleFolding.h"
#include "ui/DroppedFiles.h"
#include "ui/PhotoListModel.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

using RowLook = CPhotoListModel::RowLook;

// CreateRowsDragData writes this format and DraggedRows reads it; the two must agree on its
// fields.
const QString kRowsMimeType = QStringLiteral("application/x-kalidor-photo-rows");

// nPercent of a colour over its ground.
QColor Mixed(const QColor& colour, const QColor& ground, int nPercent)
{
    const auto mix = [nPercent](int c, int g) { return (c * nPercent + g * (100 - nPercent)) / 100; };
    return QColor(mix(colour.red(), ground.red()), mix(colour.green(), ground.green()),
                  mix(colour.blue(), ground.blue()));
}

// Halfway between the text and its ground: still readable, plainly set apart.
QColor Greyed(const QColor& text, const QColor& ground)
{
    return Mixed(text, ground, 50);
}

// Greys the text of rows without picture, selected or not, sets the loading
// rows in italics, and elides the path in its middle, where its two ends stay.
class CPhotoRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(pOption, index);
        if (index.column() == CPhotoListModel::kPathColumn)
            pOption->textElideMode = Qt::ElideMiddle;
        const auto look = RowLook(index.siblingAtColumn(0).data(CPhotoListModel::kLookRole).toInt());
        if (look == RowLook::Shown)
            return;
        QPalette& palette = pOption->palette;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Text,
                             Greyed(palette.color(group, QPalette::Text),
                                    palette.color(group, QPalette::Base)));
            palette.setColor(group, QPalette::HighlightedText,
                             Greyed(palette.color(group, QPalette::HighlightedText),
                                    palette.color(group, QPalette::Highlight)));
        }
        if (look == RowLook::Loading)
            pOption->font.setItalic(true);
    }

    // The caption's field shows, as the user types, what the record will hold:
    // accents folded, at most the record's 24 bytes.
    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        auto* pEditor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(pParent, option, index));
        if (pEditor == nullptr)
            return pEditor;
        pEditor->setObjectName(QStringLiteral("captionEditor"));
        connect(pEditor, &QLineEdit::textEdited, pEditor, [pEditor](const QString& strTyped) {
            const QString strHeld = FoldedCaption(strTyped);
            if (strHeld == strTyped)
                return;
            const int nCursor = std::min(pEditor->cursorPosition(), int(strHeld.size()));
            pEditor->setText(strHeld);
            pEditor->setCursorPosition(nCursor);
        });
        return pEditor;
    }
};

} // namespace

QString FoldedCaption(const QString& strCaption)
{
    return QString::fromLatin1(FoldedTitleText(strCaption.toStdString()));
}

CPhotoListView::CPhotoListView(QWidget* pParent) : QTreeView(pParent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    // The caption is edited in place by a double click on the name (only the
    // name is editable) or by F2, which the dialog's Edit Caption gives.
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(CPhotoListModel::kThumbnailWidth, CPhotoListModel::kThumbnailHeight));
    setItemDelegate(new CPhotoRowDelegate(this));
    // Drags and drops are the view's own: it draws where a drop would go and
    // asks the dialog for every change instead of moving its rows.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_focusedPalette = palette();
    ShowFocusedSelection(false);
}

void CPhotoListView::focusInEvent(QFocusEvent* pEvent)
{
    ShowFocusedSelection(true);
    QTreeView::focusInEvent(pEvent);
}

void CPhotoListView::focusOutEvent(QFocusEvent* pEvent)
{
    // An open menu does not take the focus from the list on the desktop.
    if (pEvent->reason() != Qt::PopupFocusReason)
        ShowFocusedSelection(false);
    QTreeView::focusOutEvent(pEvent);
}

void CPhotoListView::ShowFocusedSelection(bool bFocused)
{
    QPalette shown = m_focusedPalette;
    if (!bFocused) {
        // A third of the highlight over the ground, under the plain text:
        // still in sight, plainly not where the keys go.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor ground = shown.color(group, QPalette::Base);
            shown.setColor(group, QPalette::Highlight,
                           Mixed(m_focusedPalette.color(QPalette::Active, QPalette::Highlight),
                                 ground, 35));
            shown.setColor(group, QPalette::HighlightedText, shown.color(group, QPalette::Text));
        }
    }
    setPalette(shown);
}

int CPhotoListView::RowCount() const
{
    return model() != nullptr ? model()->rowCount() : 0;
}

QList<int> CPhotoListView::SelectedRows() const
{
    // From the ranges themselves: the selection model's selectedRows() looks
    // through every range for every row, too slow for thousands of ranges.
    std::vector<bool> selected(std::size_t(RowCount()), false);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.left() == 0)
            for (int nRow = range.top(); nRow <= range.bottom() && nRow < RowCount(); ++nRow)
                selected[std::size_t(nRow)] = true;
    QList<int> rows;
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i])
            rows << int(i);
    return rows;
}

void CPhotoListView::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Delete &&
        (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        pEvent->accept();
        emit deletePressed();
        return;
    }
    QTreeView::keyPressEvent(pEvent);
}

QMimeData* CPhotoListView::CreateRowsDragData() const
{
    const QList<int> rows = SelectedRows();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << QCoreApplication::applicationPid() << quintptr(this) << rows;
    auto* pData = new QMimeData;
    pData->setData(kRowsMimeType, bytes);
    return pData;
}

QList<int> CPhotoListView::DraggedRows(const QMimeData* pData) const
{
    if (pData == nullptr || !pData->hasFormat(kRowsMimeType))
        return {};
    QDataStream stream(pData->data(kRowsMimeType));
    qint64 nPid = 0;
    quintptr nView = 0;
    QList<int> rows;
    stream >> nPid >> nView >> rows;
    if (stream.status() != QDataStream::Ok || nPid != QCoreApplication::applicationPid() ||
        nView != quintptr(this))
        return {};
    const bool bValid =
        std::is_sorted(rows.begin(), rows.end()) &&
        std::adjacent_find(rows.begin(), rows.end()) == rows.end() &&
        std::all_of(rows.begin(), rows.end(),
                    [this](int nRow) { return nRow >= 0 && nRow < RowCount(); });
    return bValid ? rows : QList<int>();
}

void CPhotoListView::startDrag(Qt::DropActions)
{
    QMimeData* pData = CreateRowsDragData();
    const QList<int> rows = DraggedRows(pData);
    if (rows.isEmpty()) {
        delete pData;
        return;
    }
    auto* pDrag = new QDrag(this);
    pDrag->setMimeData(pData);
    pDrag->setPixmap(model()->index(rows.first(), 0).data(Qt::DecorationRole).value<QPixmap>());
    // The drop asks the dialog for the move; nothing is left to do here after.
    pDrag->exec(Qt::MoveAction, Qt::MoveAction);
}

int CPhotoListView::DropRow(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return RowCount();
    return pos.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
}

bool CPhotoListView::AcceptDrag(QDropEvent* pEvent)
{
    const QPoint pos = pEvent->position().toPoint();
    // Rows of this view come first, as a move; anything else must pass as a file drag.
    if (!DraggedRows(pEvent->mimeData()).isEmpty() &&
        (pEvent->possibleActions() & Qt::MoveAction)) {
        pEvent->setDropAction(Qt::MoveAction);
        pEvent->accept();
    }
    else if (!AcceptFileDrag(pEvent)) {
        SetDropRow(-1);
        return false;
    }
    SetDropRow(DropRow(pos));
    return true;
}

void CPhotoListView::SetDropRow(int nRow)
{
    // Drag moves arrive in quick succession, so the view is redrawn only when the line changes
    // place.
    if (nRow != m_nDropRow) {
        m_nDropRow = nRow;
        viewport()->update();
    }
}

// The base is not called, because it would judge by the formats the model takes; the dragging
// state it would set is set here.
void CPhotoListView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (AcceptDrag(pEvent))
        setState(DraggingState);
    else
        pEvent->ignore();
}

void CPhotoListView::dragMoveEvent(QDragMoveEvent* pEvent)
{
    // The base scrolls near the edges; what can be dropped is decided here.
    QTreeView::dragMoveEvent(pEvent);
    if (!AcceptDrag(pEvent))
        pEvent->ignore();
}

void CPhotoListView::dragLeaveEvent(QDragLeaveEvent* pEvent)
{
    QTreeView::dragLeaveEvent(pEvent);
    SetDropRow(-1);
}

void CPhotoListView::dropEvent(QDropEvent* pEvent)
{
    stopAutoScroll();
    setState(NoState);
    SetDropRow(-1);
    const QList<int> rows = DraggedRows(pEvent->mimeData());
    const int nCount = RowCount();
    int nRow = DropRow(pEvent->position().toPoint());
    // The signals go out once the drop is over, so that a message box the
    // dialog may show does not keep the dragging program waiting.
    if (!rows.isEmpty() && (pEvent->possibleActions() & Qt::MoveAction)) {
        pEvent->setDropAction(Qt::MoveAction);
        pEvent->accept();
        // A drop onto the block itself puts it before the next row outside it.
        while (rows.contains(nRow))
            ++nRow;
        // A whole block dropped just below itself stays where it is (a drop at
        // its start came here too).
        if (rows.last() - rows.first() + 1 == rows.size() && nRow == rows.last() + 1)
            return;
        const int nToRow = nRow >= nCount ? -1 : nRow;
        QMetaObject::invokeMethod(
            this, [this, rows, nToRow] { emit rowsMoveRequested(rows, nToRow); },
            Qt::QueuedConnection);
        return;
    }
    if (!AcceptFileDrag(pEvent)) {
        pEvent->ignore();
        return;
    }
    const QList<QUrl> urls = pEvent->mimeData()->urls();
    const int nToRow = nRow >= nCount ? -1 : nRow;
    QMetaObject::invokeMethod(
        this, [this, urls, nToRow] { emit filesDropped(urls, nToRow); }, Qt::QueuedConnection);
}

void CPhotoListView::paintEvent(QPaintEvent* pEvent)
{
    QTreeView::paintEvent(pEvent);
    if (m_nDropRow < 0)
        return;
    int y = 0;
    if (m_nDropRow < RowCount())
        y = visualRect(model()->index(m_nDropRow, 0)).top();
    else if (RowCount() > 0)
        y = visualRect(model()->index(RowCount() - 1, 0)).bottom() + 1;
    QPainter painter(viewport());
    painter.fillRect(QRect(0, y - 1, viewport()->width(), 2),
                     m_focusedPalette.color(QPalette::Active, QPalette::Highlight));
}
