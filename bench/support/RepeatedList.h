// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class QTemporaryDir;

// Saves in folder a photo list of nPhotos rows that takes the photos of set in
// turn, again from the first when they run out; gives the list's path.
std::string SaveRepeatedList(const QTemporaryDir& folder, const std::vector<std::string>& set,
                             std::size_t nPhotos);
