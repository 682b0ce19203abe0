// SPDX-License-Identifier: MIT
#pragma once

// Whether an image written at a path would destroy a file that Generate reads:
// a list it came from, the viewer KD.BIN that every image is made from, or
// one of its photos. Files are compared by identity, so that a link or
// another spelling of the same file is caught.

#include <string>
#include <vector>

class CPhotoList;

enum class ImageClash { None, List, Viewer, Photo };

struct ImageClashReport {
    ImageClash clash = ImageClash::None;
    std::string strFile; // the file the image would replace, as Generate reads it
};

// strLists: the list files the photos come from.
ImageClashReport FindImageClash(const std::string& strImage, const CPhotoList& list,
                                const std::vector<std::string>& lists);
