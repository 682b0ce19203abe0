// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file name patterns of the pictures Kalidor reads, lower case, such as
// "*.jpg": the classic set first, then what phones and cameras write; "*.heic",
// "*.heif" and "*.avif" only where GraphicsMagick has their coder. The Add
// dialog's filter and the choice of dropped files both take them from here.
const std::vector<std::string>& PictureFilePatterns();

// Whether a file name (without its directory) matches one of the patterns,
// letters in any case.
bool IsPictureFileName(std::string_view name);
