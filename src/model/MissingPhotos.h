// SPDX-License-Identifier: MIT
#pragma once

// Finding the files of photos that moved: a list's photos whose file is gone,
// each matched to a file of the same name under a folder the user names.

#include "model/PhotoList.h"

#include <string>
#include <vector>

struct PhotoRelink {
    CPhotoItem* pPhoto;
    std::string strPath; // the file found for it
};

// For every photo of the list whose file is not there, the file of the same
// name (extension included, letters as written) under strFolder or its
// sub-folders, the first by path when there are several. Hidden files and
// folders are passed over, and links to folders not followed. Photos whose
// name is found nowhere are not listed. CPhotoItem::Relink applies one.
std::vector<PhotoRelink> FindMissingPhotos(const CPhotoList& list, const std::string& strFolder);
