// SPDX-License-Identifier: MIT
#include "ui/SeparatorLine.h"

#include <QPainter>

// Paints with three fills that together cover both pixel rows at the current width.
// WA_OpaquePaintEvent relies on that, because Qt then erases nothing beforehand and a missed pixel
// would keep stale content.
CSeparatorLine::CSeparatorLine(int x, int y, int nWidth, QWidget* pParent)
    : QWidget(pParent), m_crHighlight(palette().color(QPalette::Light)),
      m_crShadow(palette().color(QPalette::Dark))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(x, y, nWidth, 2);
    show();
}

void CSeparatorLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int nWidth = width();
    painter.fillRect(0, 0, nWidth - 1, 1, m_crShadow);
    painter.fillRect(nWidth - 1, 0, 1, 1, m_crHighlight);
    painter.fillRect(0, 1, nWidth, 1, m_crHighlight);
}
