#pragma once

#include <QTreeWidget>

// The photo list's view: a report of three columns with full-row selection,
// several rows selectable, never sorted. Its selection is drawn only while it
// has the keyboard focus, as the desktop's list controls do without their
// "show selection always" style.
class CPhotoListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CPhotoListView(QWidget* pParent);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    void ShowSelection(bool bShow);

    QPalette m_focusedPalette;
};
