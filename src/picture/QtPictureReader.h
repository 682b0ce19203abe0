#pragma once

#include "picture/PictureRecord.h"

#include <cstddef>
#include <cstdint>

enum class EReadResult {
    Done,    // a picture came back
    Refused, // the file is too large or cut short: no other reader should try
    Failed,  // this reader does not take the file; another one may
};

// Reads a picture file held in memory with Qt's image readers, upright as its
// orientation tag says. With a box (both sides above 0) a JPEG is decoded at a
// reduced size, never below twice the box-fitted size.
EReadResult ReadWithQt(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth, int nBoxHeight,
                       CPictureRecord*& pRecord);

