#include "ui/PhotoListView.h"

#include "app/LanguageTexts.h"
#include "model/PhotoItem.h"
#include "picture/PictureFit.h"
#include "picture/PictureLibrary.h"
#include "ui/DroppedFiles.h"
#include "ui/PreviewWnd.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kPathColumn = 2;
// The look of a row, in column 0 beside the photo's pointer.
constexpr int kLookRole = Qt::UserRole + 1;
enum class RowLook { Shown, Loading, NotRead };

const QString kRowsMimeType = QStringLiteral("application/x-kalidor-photo-rows");

RowLook LookOf(const CPhotoItem& photo)
{
    if (photo.GetPicture() != nullptr)
        return RowLook::Shown;
    return photo.GetStatus() == PictureStatus::Pending ? RowLook::Loading : RowLook::NotRead;
}

MoreTextId ReasonText(PictureStatus status)
{
    switch (status) {
    case PictureStatus::NotFound:
        return MoreTextId::PhotoNotFound;
    case PictureStatus::NotRegularFile:
        return MoreTextId::PhotoNotRegularFile;
    case PictureStatus::TooLarge:
        return MoreTextId::PhotoTooLarge;
    case PictureStatus::Damaged:
        return MoreTextId::PhotoDamaged;
    case PictureStatus::Pending:
        return MoreTextId::PhotoLoading;
    case PictureStatus::Loaded:
    case PictureStatus::Unsupported:
        break;
    }
    return MoreTextId::PhotoUnsupported;
}

// Halfway between the text and its ground: still readable, plainly set apart.
QColor Greyed(const QColor& text, const QColor& ground)
{
    return QColor((text.red() + ground.red()) / 2, (text.green() + ground.green()) / 2,
                  (text.blue() + ground.blue()) / 2);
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
        if (index.column() == kPathColumn)
            pOption->textElideMode = Qt::ElideMiddle;
        const auto look = RowLook(index.siblingAtColumn(0).data(kLookRole).toInt());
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
};

} // namespace

CPhotoListView::CPhotoListView(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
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
    ShowSelection(false);
}

void CPhotoListView::focusInEvent(QFocusEvent* pEvent)
{
    ShowSelection(true);
    QTreeWidget::focusInEvent(pEvent);
}

void CPhotoListView::focusOutEvent(QFocusEvent* pEvent)
{
    // An open menu does not take the focus from the list on the desktop.
    if (pEvent->reason() != Qt::PopupFocusReason)
        ShowSelection(false);
    QTreeWidget::focusOutEvent(pEvent);
}

void CPhotoListView::ShowSelection(bool bShow)
{
    QPalette shown = m_focusedPalette;
    if (!bShow) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            shown.setColor(group, QPalette::Highlight, shown.color(group, QPalette::Base));
            shown.setColor(group, QPalette::HighlightedText, shown.color(group, QPalette::Text));
        }
    }
    setPalette(shown);
}

QTreeWidgetItem* CPhotoListView::AddPhotoRow(CPhotoItem* pPhoto)
{
    auto* pRow = new QTreeWidgetItem;
    pRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    pRow->setText(0, QString::fromStdString(pPhoto->GetTitle()));
    pRow->setText(kPathColumn, QString::fromStdString(pPhoto->GetDirectory()));
    pRow->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(pPhoto)));
    SetRowLook(pRow, *pPhoto);
    addTopLevelItem(pRow);
    return pRow;
}

void CPhotoListView::UpdatePhotoRow(const CPhotoItem* pPhoto)
{
    if (QTreeWidgetItem* pRow = FindPhotoRow(pPhoto))
        SetRowLook(pRow, *pPhoto);
}

QTreeWidgetItem* CPhotoListView::FindPhotoRow(const CPhotoItem* pPhoto) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = topLevelItem(i);
        if (pRow->data(0, Qt::UserRole).value<void*>() == pPhoto)
            return pRow;
    }
    return nullptr;
}

CPhotoItem* CPhotoListView::PhotoOfRow(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    return static_cast<CPhotoItem*>(index.siblingAtColumn(0).data(Qt::UserRole).value<void*>());
}

void CPhotoListView::SetRowLook(QTreeWidgetItem* pRow, const CPhotoItem& photo) const
{
    const RowLook look = LookOf(photo);
    const PPL_Picture* pPicture = photo.GetPicture();
    QString size;
    QIcon icon;
    QString tip = QString::fromStdString(photo.GetFullPath());
    if (look == RowLook::Shown) {
        size = QString::asprintf("%ix%i", int(pPicture->width), int(pPicture->height));
        icon = QIcon(MakeThumbnail(*pPicture, m_screen, photo.GetColorMapping()));
    }
    else {
        // Never a size for a photo without picture; an ellipsis while it loads.
        if (look == RowLook::Loading)
            size = QStringLiteral("\u2026");
        icon = QIcon(MarkPixmap(look == RowLook::Loading ? QStyle::SP_BrowserReload
                                                           : QStyle::SP_MessageBoxWarning));
        tip = QString::fromUtf8(GetMoreText(m_nLanguage, ReasonText(photo.GetStatus()))) +
              QLatin1Char('\n') + tip;
    }
    pRow->setText(1, size);
    pRow->setIcon(0, icon);
    pRow->setData(0, kLookRole, int(look));
    for (int i = 0; i <= kPathColumn; ++i)
        pRow->setToolTip(i, tip);
}

QPixmap CPhotoListView::MarkPixmap(QStyle::StandardPixmap mark) const
{
    // Drawn in the thumbnail's box, so that every row's name starts at the same place.
    QPixmap pixmap(kThumbnailWidth, kThumbnailHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    style()->standardIcon(mark).paint(&painter, QRect(0, 0, kThumbnailWidth, kThumbnailHeight));
    return pixmap;
}

void CPhotoListView::SetScreenProfile(ScreenProfile profile)
{
    m_screen = profile;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (const CPhotoItem* pPhoto = PhotoOfRow(model()->index(i, 0)))
            SetRowLook(topLevelItem(i), *pPhoto);
}

QPixmap CPhotoListView::MakeThumbnail(const PPL_Picture& picture, ScreenProfile profile,
                                      ColorMapping mapping)
{
    QPixmap thumbnail(kThumbnailWidth, kThumbnailHeight);
    thumbnail.fill(Qt::transparent);
    const QImage image = ShowOnScreen(CPreviewWnd::ConvertPicture(picture), profile, mapping);
    if (image.isNull())
        return thumbnail;
    const FittedSize fitted =
        FitIntoBox(image.width(), image.height(), kThumbnailWidth, kThumbnailHeight);
    QPainter painter(&thumbnail);
    painter.drawImage(QPoint((kThumbnailWidth - fitted.nWidth) / 2,
                             (kThumbnailHeight - fitted.nHeight) / 2),
                      image.scaled(fitted.nWidth, fitted.nHeight, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation));
    return thumbnail;
}

void CPhotoListView::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Delete &&
        (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        pEvent->accept();
        emit deletePressed();
        return;
    }
    QTreeWidget::keyPressEvent(pEvent);
}

QMimeData* CPhotoListView::CreateRowsDragData() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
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
                    [this](int nRow) { return nRow >= 0 && nRow < topLevelItemCount(); });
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
    pDrag->setPixmap(topLevelItem(rows.first())->icon(0).pixmap(iconSize()));
    // The drop asks the dialog for the move; nothing is left to do here after.
    pDrag->exec(Qt::MoveAction, Qt::MoveAction);
}

int CPhotoListView::DropRow(const QPoint& pos) const
{
    QTreeWidgetItem* pRow = itemAt(pos);
    if (pRow == nullptr)
        return topLevelItemCount();
    const int nRow = indexOfTopLevelItem(pRow);
    return pos.y() < visualItemRect(pRow).center().y() ? nRow : nRow + 1;
}

bool CPhotoListView::AcceptDrag(QDropEvent* pEvent)
{
    const QPoint pos = pEvent->position().toPoint();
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
    if (nRow != m_nDropRow) {
        m_nDropRow = nRow;
        viewport()->update();
    }
}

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
    QTreeWidget::dragMoveEvent(pEvent);
    if (!AcceptDrag(pEvent))
        pEvent->ignore();
}

void CPhotoListView::dragLeaveEvent(QDragLeaveEvent* pEvent)
{
    QTreeWidget::dragLeaveEvent(pEvent);
    SetDropRow(-1);
}

void CPhotoListView::dropEvent(QDropEvent* pEvent)
{
    stopAutoScroll();
    setState(NoState);
    SetDropRow(-1);
    const QList<int> rows = DraggedRows(pEvent->mimeData());
    const int nCount = topLevelItemCount();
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
    int nSkipped = 0;
    const QStringList paths = ExpandDroppedPaths(pEvent->mimeData()->urls(), &nSkipped);
    const int nToRow = nRow >= nCount ? -1 : nRow;
    QMetaObject::invokeMethod(
        this, [this, paths, nToRow, nSkipped] { emit photosDropped(paths, nToRow, nSkipped); },
        Qt::QueuedConnection);
}

void CPhotoListView::paintEvent(QPaintEvent* pEvent)
{
    QTreeWidget::paintEvent(pEvent);
    if (m_nDropRow < 0)
        return;
    int y = 0;
    if (m_nDropRow < topLevelItemCount())
        y = visualItemRect(topLevelItem(m_nDropRow)).top();
    else if (topLevelItemCount() > 0)
        y = visualItemRect(topLevelItem(topLevelItemCount() - 1)).bottom() + 1;
    QPainter painter(viewport());
    painter.fillRect(QRect(0, y - 1, viewport()->width(), 2),
                     m_focusedPalette.color(QPalette::Active, QPalette::Highlight));
}
