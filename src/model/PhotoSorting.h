// SPDX-License-Identifier: MIT
#pragma once

// The orders the list can be sorted into; the window applies one with
// CPhotoList::Reorder, and undoes it with the order it had.

#include "model/PhotoList.h"

#include <string>
#include <vector>

enum class PhotoSortKey {
    Name, // the caption, letters case aside and numbers by their value ("IMG_2" before "IMG_10")
    DateTaken, // the date taken, or the file's date for a photo whose file tells none
};

// The list's photos in the key's order; photos that compare equal keep their
// order.
std::vector<CPhotoItem*> SortedPhotos(const CPhotoList& list, PhotoSortKey key);

// Whether a comes before b by name, as SortedPhotos sorts them.
bool NameBefore(const std::string& a, const std::string& b);
