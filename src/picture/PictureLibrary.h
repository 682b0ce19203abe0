#pragma once

// The picture library: decodes a picture file and resamples it. Pictures come
// back as plain records whose pixel rows run from the bottom row up.

#include <cstdint>

struct PPL_Picture
{
    std::uint32_t layout;       // 0 grey, 1 grey + skipped byte, 2 RGB, 3 RGB + skipped byte
    std::int32_t width;
    std::int32_t height;
    std::uint8_t* pixels;       // height rows of width pixels, bottom row first, no padding
    std::int32_t sourceWidth;   // size of the upright picture in the file, before any
    std::int32_t sourceHeight;  // reduced decode or scaling
};

// Bytes per pixel of a layout code; 0 for a code the library never hands out.
int PPL_BytesPerPixel(std::uint32_t layout);

// Loads the picture at szPath, upright as its EXIF orientation says. When a box
// is given (both sides above 0) the picture is going to be fitted into it, and
// the decoder may decode at a reduced size that stays at least twice the fitted
// size; sourceWidth and sourceHeight still give the full upright size. Returns
// null for a file that no reader takes, a damaged file or a picture too large to
// decode within the library's memory bound.
PPL_Picture* PPL_LoadPicture(const char* szPath, int nBoxWidth = 0, int nBoxHeight = 0);

// Resamples the picture in place to nWidth x nHeight (both at least 1). Filter 0
// is the library's default high-quality filter (Mitchell-Netravali). Returns 1
// when done, 0 when the size is invalid or memory ran out (the picture is then
// unchanged).
int PPL_ScalePictureWithFilter(PPL_Picture* pPicture, int nWidth, int nHeight, int nFilter);

// Releases the record and its pixels; pPicture must not be null.
void PPL_FreePicture(PPL_Picture* pPicture);
