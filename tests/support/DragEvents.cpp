// SPDX-License-Identifier: MIT
#include "DragEvents.h"

#include <QApplication>
#include <QDropEvent>
#include <QWidget>

// Delivers the three events in turn with sendEvent, so the target has handled one before the next
// is built. Move and drop follow even a refused enter; the outcome is that of the drop alone.
DragOutcome SendDrag(QWidget* pTarget, const QMimeData& data, const QPoint& pos,
                     Qt::DropActions actions)
{
    QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &enter);
    QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &move);
    QDropEvent drop(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &drop);
    return {drop.isAccepted(), drop.dropAction()};
}
