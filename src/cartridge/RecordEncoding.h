// SPDX-License-Identifier: MIT
#pragma once

// The encodings of a photo record in the cartridge image: pixels and colours
// in the console's 16-bit format and the packed date. The title has its own
// header, TitleFolding.h.

#include "cartridge/Color.h"
#include "cartridge/kd_format.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct PPL_Picture;

// One full screen of console pixels, the most a record's pixels take.
inline constexpr std::size_t kScreenPixelBytes = KD_SCREEN_BYTES;

// 15-bit console colour; bit 15 carries bit 2 of the 8-bit green.
constexpr std::uint16_t ConsoleColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return std::uint16_t((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10) | (((g >> 2) & 1) << 15));
}

// How pixels and colours become console colours: Plain keeps each channel's
// top five bits; OriginalGbaScreen gives the colour that looks nearest on the
// first console's unlit screen (OriginalScreenMapping.h).
enum class ColorMapping { Plain, OriginalGbaScreen };

std::uint16_t MappedConsoleColor(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                 ColorMapping mapping);

// Fills the first width x height x 2 bytes of pBuffer (which holds
// nBufferBytes) with the picture's pixels, top row first. Returns the number of
// bytes written, 0 for a picture that does not fit the buffer or has no
// readable layout.
std::size_t EncodePixels(const PPL_Picture& picture, std::uint8_t* pBuffer,
                         std::size_t nBufferBytes = kScreenPixelBytes,
                         ColorMapping mapping = ColorMapping::Plain);

// EncodePixels for the picture's rows nFirstRow up to nEndRow (counted from the
// top) alone, each into its own place in pBuffer; the bytes those rows take,
// 0 as EncodePixels.
std::size_t EncodePixelRows(const PPL_Picture& picture, std::uint8_t* pBuffer,
                            std::size_t nBufferBytes, ColorMapping mapping, int nFirstRow,
                            int nEndRow);

std::uint32_t EncodeColor(COLORREF crColor, ColorMapping mapping = ColorMapping::Plain);

// Last-write date of the file, as a UTC calendar date; today's local date when
// the file is gone. Year in bits 0-15, month in 16-23, day in 24-31.
std::uint32_t EncodeDate(const std::string& strPath);
std::uint32_t PackDate(int nYear, int nMonth, int nDay);
