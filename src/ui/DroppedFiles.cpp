// SPDX-License-Identifier: MIT
#include "ui/DroppedFiles.h"

#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

// Refuses an event whose source does not allow copying or that has no local file among its URLs;
// one local file is enough.
bool AcceptFileDrag(QDropEvent* pEvent)
{
    if (!(pEvent->possibleActions() & Qt::CopyAction))
        return false;
    const QList<QUrl> urls = pEvent->mimeData()->urls();
    if (std::none_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        return false;
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
    return true;
}
