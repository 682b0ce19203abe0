// SPDX-License-Identifier: MIT
#pragma once

// Whether files about to be added are already photos of the list: the same
// file, however its path is written (relative, with "..", through links).

#include "model/PhotoList.h"

#include <string>
#include <vector>

// One flag per path, true where the list already holds that file.
std::vector<bool> FindPhotosInList(const CPhotoList& list, const std::vector<std::string>& paths);

// The same against the load paths of a list's photos taken beforehand
// (HeldPaths), so that the files can be looked at on another thread.
std::vector<std::string> HeldPaths(const CPhotoList& list);
std::vector<bool> FindPathsAmong(const std::vector<std::string>& held,
                                 const std::vector<std::string>& paths);
