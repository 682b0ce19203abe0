#include "ui/PhotoListView.h"

#include <QFocusEvent>
#include <QHeaderView>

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
