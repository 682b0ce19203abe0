// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

// The etched horizontal line between the dialog's list area and its bottom
// row: two pixels high, dark above and light below, with a light right end.
// Its colours are the palette's of creation time; later palette changes do not
// reach it. It spans its whole width, which the dialog changes as it grows.
class CSeparatorLine : public QWidget
{
    Q_OBJECT

public:
    CSeparatorLine(int x, int y, int nWidth, QWidget* pParent);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QColor m_crHighlight;
    QColor m_crShadow;
};
