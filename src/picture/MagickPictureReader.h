#pragma once

#include "picture/PictureRecord.h"

// Reads a picture file with GraphicsMagick, for the formats Qt has no reader
// for here (TGA variants, PCX, SGI, Sun raster, HEIC, AVIF and others). Returns
// null when GraphicsMagick cannot read the file either, or when the file is
// larger than the library's bound.
CPictureRecord* ReadWithMagick(const char* szPath);
