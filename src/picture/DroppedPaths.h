// SPDX-License-Identifier: MIT
#pragma once

// The pictures among files and folders named by URLs, as a drop on the window
// or the command line's paths bring them.

#include <QList>
#include <QStringList>
#include <QUrl>

#include <atomic>

// The pictures among dropped file and folder URLs (text/uri-list): a folder
// brings the pictures of its sub-folders too. The paths come back absolute,
// each once, sorted by path one folder level at a time, so that "trip/b.jpg"
// comes before "trip 2/a.jpg". A file is a picture by its name, as the Add
// dialog's filter decides. Files that are not pictures, and URLs that are not
// local files, are passed over and counted in *pSkipped (pSkipped may be null).
// Hidden files and folders inside a dropped folder are passed over uncounted,
// and links to folders there are not followed, so that a link loop ends.
// Once *pStop (when given) turns true, the reading ends early with part of
// the answer, for a caller that no longer wants it.
QStringList ExpandDroppedPaths(const QList<QUrl>& urls, int* pSkipped,
                               const std::atomic<bool>* pStop = nullptr);
