// SPDX-License-Identifier: MIT
#pragma once

#include "picture/PictureRecord.h"
#include "picture/PictureStatus.h"

#include <cstddef>
#include <cstdint>

// Reads a picture file held in memory with GraphicsMagick, for the formats Qt
// has no reader for here (TGA variants, PCX, SGI, Sun raster, HEIC, AVIF and
// others); szPath is the file's name, which decides the format only when the
// bytes have no signature (TGA). Returns null when GraphicsMagick cannot read
// the file either, with status Unsupported, TooLarge (larger than the library's
// bound) or Damaged.
CPictureRecord* ReadWithMagick(const std::uint8_t* pData, std::size_t nSize, const char* szPath,
                               PictureStatus& status);

// Peak bytes ReadWithMagick takes for the file, from its header alone; 0 when
// GraphicsMagick does not read it here, cannot read its header, or finds it
// over the library's bound.
std::size_t EstimateMagickBytes(const std::uint8_t* pData, std::size_t nSize, const char* szPath);

// Whether this GraphicsMagick has a decoder for szFormat ("HEIC") and we let
// it read that format; its coders for HEIC, HEIF and AVIF are optional.
bool HasMagickDecoder(const char* szFormat);
