// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <Qt>

class QMimeData;
class QWidget;

// What became of a drag sent to a widget.
struct DragOutcome {
    bool bAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Sends pTarget the enter, move and drop of a drag of data at pos, as a drag
// from another program would, with the left button held and no modifier.
DragOutcome SendDrag(QWidget* pTarget, const QMimeData& data, const QPoint& pos,
                     Qt::DropActions actions);
