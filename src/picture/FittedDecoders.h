// SPDX-License-Identifier: MIT
#pragma once

// Decoders that turn a JPEG, PNG or WebP file straight into its fitted picture,
// never holding the file's full size whole (an interlaced PNG aside): a JPEG's
// and a PNG's rows go to the row resampler as they come out; libwebp scales a
// WebP itself as it converts its rows. Each takes the file's bytes and the box,
// and gives the upright fitted picture with the file's upright size as its
// source size, or null with the reason in status. Unsupported means a variant
// the decoder leaves to the general readers (a CMYK JPEG, an animated WebP);
// they may still read it. Only a JPEG's EXIF orientation is applied: Qt's
// readers, which decode these formats whole, read none for PNG and WebP.

#include "picture/PictureLibrary.h"

#include <cstddef>
#include <cstdint>
#include <functional>

bool IsPngStream(const std::uint8_t* pData, std::size_t nSize);
bool IsWebpStream(const std::uint8_t* pData, std::size_t nSize);

// onSourceDone is called when the JPEG decoder has copied what it decodes out
// of pData and reads it no more.
PPL_Picture* DecodeFittedJpeg(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                              int nBoxHeight, PictureStatus& status,
                              const std::function<void()>& onSourceDone = {});
PPL_Picture* DecodeFittedPng(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                             int nBoxHeight, PictureStatus& status);
// rowsReady is told of rows as PPL_LoadFittedPicture says.
PPL_Picture* DecodeFittedWebp(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                              int nBoxHeight, PictureStatus& status,
                              const PictureRowsReady& rowsReady = {});

// The scale M/8 a JPEG is decoded at for the box, and the size libjpeg gives
// at that scale, in the file's own orientation; read from the header alone.
struct JpegScale {
    int nNumerator; // 1 to 8
    int nWidth;
    int nHeight;
    int nOrientation; // EXIF, 1 to 8
};
bool ChooseJpegScale(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth, int nBoxHeight,
                     JpegScale& scale);

// Peak bytes each decoder will take for the box besides the file's bytes, from
// the header alone; 0 when the header cannot be read.
// The JPEG's estimate reads the header from the file's first bytes and takes
// the size of the whole file apart.
std::size_t EstimateFittedJpegBytes(const std::uint8_t* pData, std::size_t nSize,
                                    std::uint64_t nFileSize, int nBoxWidth, int nBoxHeight);
std::size_t EstimateFittedPngBytes(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                                   int nBoxHeight);
std::size_t EstimateFittedWebpBytes(const std::uint8_t* pData, std::size_t nSize, int nBoxWidth,
                                    int nBoxHeight);
