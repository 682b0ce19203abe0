// SPDX-License-Identifier: MIT
#include "RepeatedList.h"

#include "model/PhotoList.h"

#include <QTemporaryDir>

// Row i takes set[i % set.size()], so 5 rows from 3 photos use 0, 1, 2, 0, 1; set must not be
// empty unless nPhotos is 0.
std::string SaveRepeatedList(const QTemporaryDir& folder, const std::vector<std::string>& set,
                             std::size_t nPhotos)
{
    const std::string strList = folder.filePath(QStringLiteral("album.pl")).toStdString();
    CPhotoList list;
    for (std::size_t i = 0; i < nPhotos; ++i)
        list.Insert(set[i % set.size()], nullptr);
    list.SaveAs(strList);
    return strList;
}
