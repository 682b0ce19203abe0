// SPDX-License-Identifier: MIT
#pragma once

// JPEG files with EXIF data made by hand: the orientation tag, and the date
// taken in an EXIF IFD of its own, as cameras write them.

#include <QImage>
#include <cstdint>
#include <vector>

// The image as a JPEG whose APP1 segment holds the orientation (1 to 8) and,
// when szDateTaken is given, DateTimeOriginal with that text
// ("2023:05:17 10:30:00"). Big-endian TIFF unless bLittleEndian.
std::vector<std::uint8_t> JpegWithExif(const QImage& image, int nOrientation,
                                       const char* szDateTaken = nullptr,
                                       bool bLittleEndian = false);
