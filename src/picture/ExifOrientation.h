// SPDX-License-Identifier: MIT
#pragma once

// The orientation tag of a photo's EXIF data: 1 to 8 as EXIF numbers them (1
// upright, 6 to be turned a quarter clockwise, ...), 1 when there is none or it
// cannot be read.

#include <cstddef>
#include <cstdint>

// From the TIFF structure that EXIF data is (byte order mark first).
int ExifOrientation(const std::uint8_t* pTiff, std::size_t nSize);

// From the first EXIF APP1 segment of a JPEG stream, before its first scan.
int JpegExifOrientation(const std::uint8_t* pData, std::size_t nSize);

// That segment's TIFF structure; false when the stream has none.
bool FindJpegExif(const std::uint8_t* pData, std::size_t nSize, const std::uint8_t*& pTiff,
                  std::size_t& nTiff);

// Whether the orientation turns the picture a quarter: the upright picture's
// width is the stored height.
inline bool IsQuarterTurn(int nOrientation)
{
    return nOrientation >= 5 && nOrientation <= 8;
}
