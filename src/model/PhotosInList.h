#pragma once

// Whether files about to be added are already photos of the list: the same
// file, however its path is written (relative, with "..", through links).

#include "model/PhotoList.h"

#include <string>
#include <vector>

// One flag per path, true where the list already holds that file.
std::vector<bool> FindPhotosInList(const CPhotoList& list, const std::vector<std::string>& paths);
