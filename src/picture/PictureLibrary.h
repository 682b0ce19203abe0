// SPDX-License-Identifier: MIT
#pragma once

// The picture library: decodes a picture file and resamples it. Pictures come
// back as plain records whose pixel rows run from the bottom row up. Qt's image
// readers come first; GraphicsMagick reads what they cannot (TGA variants, PCX,
// SGI, Sun raster, HEIC, AVIF); libjpeg, libpng and libwebp decode straight to
// a fitted size. Transparent pixels come composited onto black. Only regular
// files are opened.

#include "picture/PictureStatus.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct PhotoFrame;

struct PPL_Picture
{
    std::uint32_t layout;       // 0 grey, 1 grey + skipped byte, 2 RGB, 3 RGB + skipped byte
    std::int32_t width;
    std::int32_t height;
    std::uint8_t* pixels;       // height rows of width pixels, bottom row first, no padding
    std::int32_t sourceWidth;   // size of the upright picture in the file, before any
    std::int32_t sourceHeight;  // reduced decode or scaling
};

// The layout codes of PPL_Picture::layout.
enum class PictureLayout : std::uint32_t {
    Grey = 0,
    GreySkipped = 1, // grey, then a byte that is skipped
    Rgb = 2,
    RgbSkipped = 3, // red, green, blue, then a byte that is skipped
};

inline PictureLayout LayoutOf(const PPL_Picture& picture)
{
    return PictureLayout(picture.layout);
}

inline bool IsGreyLayout(PictureLayout layout)
{
    return layout == PictureLayout::Grey || layout == PictureLayout::GreySkipped;
}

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

// Told on the loading thread, while a decode goes on, that the top nTopRows
// rows of the picture it fills are final, so that they can be used before the
// decode ends: the picture is the one the load returns, its size and layout
// already set, and each call gives more rows. Only a decoder whose rows come
// out fitted, upright and in screen order tells (an opaque lossy WebP); for
// the others it is never called.
using PictureRowsReady = std::function<void(const PPL_Picture& picture, int nTopRows)>;

// Loads the picture at szPath upright and returns it already fitted into the
// box by the same rule as FitIntoBox (products truncated, never below 1;
// unchanged when it already fits); a side of the box below 1 counts as 1. JPEG,
// PNG and WebP are decoded straight into the fitted size (JPEG and PNG rows
// resampled as they come, WebP scaled by libwebp), so that memory holds a few
// rows of the file's picture; other formats are loaded whole and then scaled
// as PPL_ScalePictureWithFilter does. Null on failure, with *pStatus
// saying why (pStatus may be null; Loaded on success); rowsReady, when given,
// is told of final rows as they come. Reentrant: safe from many threads at
// once.
PPL_Picture* PPL_LoadFittedPicture(const char* szPath, int nBoxWidth, int nBoxHeight,
                                   PictureStatus* pStatus,
                                   const PictureRowsReady& rowsReady = {});

// Loads the picture at szPath as the frame says: upright, turned by its
// quarter turns, then fitted into the box as PPL_LoadFittedPicture fits it
// (Fit), or scaled to cover the box (CoverBox) and cut to the box at the crop
// window (Fill). The default frame gives PPL_LoadFittedPicture's very pixels,
// and its rows to rowsReady; other frames never call it. sourceWidth and
// sourceHeight give the full upright size as turned. Null on failure, with
// *pStatus saying why. Reentrant.
PPL_Picture* PPL_LoadFramedPicture(const char* szPath, int nBoxWidth, int nBoxHeight,
                                   const PhotoFrame& frame, PictureStatus* pStatus,
                                   const PictureRowsReady& rowsReady = {});

// An estimate of the peak bytes that PPL_LoadFittedPicture of szPath into the
// box takes, from the file's header only; 0 when unknown.
std::size_t PPL_EstimateLoadBytes(const char* szPath, int nBoxWidth, int nBoxHeight);

// Resamples the picture in place to nWidth x nHeight (both at least 1), giving
// grey as grey (layout 0) and colour as RGB (layout 2). kPplFilterLanczos3, the
// only filter, is Lanczos-3 after averaging whole-pixel boxes for reductions
// beyond twice. Returns 1 when done, 0 for an invalid size, an unknown filter or
// a lack of memory, which leave the picture unchanged.
constexpr int kPplFilterLanczos3 = 0;
int PPL_ScalePictureWithFilter(PPL_Picture* pPicture, int nWidth, int nHeight, int nFilter);

// Releases the record and its pixels; pPicture must not be null.
void PPL_FreePicture(PPL_Picture* pPicture);

struct PictureDeleter
{
    void operator()(PPL_Picture* pPicture) const { PPL_FreePicture(pPicture); }
};
// A picture with its one owner.
using PicturePtr = std::unique_ptr<PPL_Picture, PictureDeleter>;
