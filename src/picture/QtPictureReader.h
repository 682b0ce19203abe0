// SPDX-License-Identifier: MIT
#pragma once

#include "picture/PictureRecord.h"
#include "picture/PictureStatus.h"

#include <cstddef>
#include <cstdint>

enum class EReadResult {
    Done,    // a picture came back
    Refused, // the file is too large or cut short: no other reader should try
    Failed,  // this reader does not take the file, or failed to; another one may try
};

// Reads a picture file held in memory with Qt's image readers, upright as its
// orientation tag says. With a box (both sides above 0) a JPEG is decoded at a
// reduced size, never below twice the box-fitted size. Unless Done, status
// says why: TooLarge or Damaged when Refused; Unsupported or, for a format Qt
// reads that failed to decode, Damaged when Failed.
EReadResult ReadWithQt(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth, int nBoxHeight,
                       CPictureRecord*& pRecord, PictureStatus& status);

// Peak bytes ReadWithQt takes for the file, from its header alone; 0 when Qt
// has no reader for it here or cannot read its size.
std::size_t EstimateQtBytes(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                            int nBoxHeight);
