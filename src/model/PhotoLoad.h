// SPDX-License-Identifier: MIT
#pragma once

// What loading a photo's file gives: its picture framed for the screen, the
// cartridge record made from it and the date the photo was taken. Made on
// the thread that loads (a worker of the loader), so that neither the window
// nor Generate decodes or compresses a picture again; a photo takes it with
// CPhotoItem::SetLoad.

#include "cartridge/RomWriter.h"
#include "picture/PhotoFrame.h"
#include "picture/PictureLibrary.h"

#include <cstdint>
#include <string>

struct PhotoLoad {
    PicturePtr pPicture;                           // null when the file gave none
    PictureStatus status = PictureStatus::Damaged; // why, then
    RomRecord record;                              // empty without a picture
    std::uint32_t nDateTaken = 0;                  // EXIF, packed as a record's date; 0 for none
    ColorMapping mapping = ColorMapping::Plain;    // the record's colours
};

// Loads the file at strLoadPath framed into the screen and completes it, the
// record made beside the decode where the decoder's rows allow it
// (StreamedRecord.h). Any thread.
PhotoLoad LoadPhoto(const std::string& strLoadPath, const PhotoFrame& frame, ColorMapping mapping);

// The load of a picture read elsewhere (the batch's worker): its record and
// the file's date taken. Takes pPicture. Any thread.
PhotoLoad CompletePhotoLoad(const std::string& strLoadPath, PPL_Picture* pPicture,
                            PictureStatus status, ColorMapping mapping);

// What the record of the picture is made from: the photo as Generate first
// sees it.
RomPhoto PhotoForRecord(const PPL_Picture& picture, const std::string& strLoadPath,
                        ColorMapping mapping);

// The record of the picture, with its colours by the mapping; its colour,
// title and date words are written again at each Generate. Any thread.
RomRecord PhotoRecord(const PPL_Picture& picture, const std::string& strLoadPath,
                      ColorMapping mapping);
