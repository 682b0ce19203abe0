// SPDX-License-Identifier: MIT
#include "picture/DroppedPaths.h"

#include "picture/PictureFileTypes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// One folder level at a time: the same order as comparing the paths with '/'
// below every other character.
bool LessByFolders(const QString& a, const QString& b)
{
    // A plain comparison would put "trip 2" first, since a space (32) is below '/' (47); here '/'
    // ranks 0 and the space 33.
    const auto rank = [](QChar c) { return c == QLatin1Char('/') ? 0u : c.unicode() + 1u; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&rank](QChar x, QChar y) { return rank(x) < rank(y); });
}

} // namespace

QStringList ExpandDroppedPaths(const QList<QUrl>& urls, int* pSkipped, const std::atomic<bool>* pStop)
{
    // Relaxed order is enough, as the flag announces no other data. Without a flag the reading
    // runs to its end.
    const auto stopped = [pStop] { return pStop != nullptr && pStop->load(std::memory_order_relaxed); };
    QStringList paths;
    // A file dropped both alone and within its folder is counted once.
    QSet<QString> skipped;
    const auto take = [&](const QString& path) {
        if (IsPictureFileName(QFileInfo(path).fileName().toStdString()))
            paths << path;
        else
            skipped.insert(path);
    };
    for (const QUrl& url : urls) {
        if (stopped())
            break;
        if (!url.isLocalFile()) {
            skipped.insert(url.toString());
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        // One spelling for each absolute path lets the set and the removal of duplicates below
        // work by comparing strings.
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        if (!info.isDir()) {
            take(path);
            continue;
        }
        // Hidden entries and links to folders stay out because neither QDir::Hidden nor
        // FollowSymlinks is given.
        QDirIterator it(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (!stopped() && it.hasNext())
            take(QDir::cleanPath(it.next()));
    }
    std::sort(paths.begin(), paths.end(), LessByFolders);
    // unique drops only neighbours, so it needs the sort first; LessByFolders ties only identical
    // paths, which puts duplicates side by side.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    // After an early stop this counts just what was passed over until then.
    if (pSkipped != nullptr)
        *pSkipped = int(skipped.size());
    return paths;
}
