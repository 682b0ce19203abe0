#pragma once

// The picture library: decodes a picture file and resamples it. Pictures come
// back as plain records whose pixel rows run from the bottom row up. Qt's image
// readers come first; GraphicsMagick reads what they cannot (TGA variants, PCX,
// SGI, Sun raster, HEIC, AVIF). Transparent pixels come composited onto black.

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
// a JPEG is decoded at a reduced size that stays at least twice the fitted size
// and never exceeds the full size; sourceWidth and sourceHeight still give the
// full upright size. Returns null for a file that no reader takes, a damaged or
// truncated file, or a picture too large to decode within the library's memory
// bound (see PictureLimits.h).
PPL_Picture* PPL_LoadPicture(const char* szPath, int nBoxWidth = 0, int nBoxHeight = 0);

// Resamples the picture in place to nWidth x nHeight (both at least 1), giving
// grey as grey (layout 0) and colour as RGB (layout 2). Filter 0, the only one,
// is the library's high-quality filter: Lanczos-3, after averaging whole-pixel
// boxes for reductions beyond twice. Returns 1 when done, 0 for an invalid size,
// an unknown filter or a lack of memory, which leave the picture unchanged.
int PPL_ScalePictureWithFilter(PPL_Picture* pPicture, int nWidth, int nHeight, int nFilter);

// Releases the record and its pixels; pPicture must not be null.
void PPL_FreePicture(PPL_Picture* pPicture);
