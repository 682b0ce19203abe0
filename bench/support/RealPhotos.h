// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The real photographs bench/fetch-photos.sh unpacks into the build folder,
// one absolute path each; empty when they cannot be fetched.
std::vector<std::string> FetchRealPhotos();

// The photos named on the command line, or else the fetched real ones. When
// there are none it says so on stderr and gives an empty list.
std::vector<std::string> PhotosFromArguments(int argc, char** argv);
