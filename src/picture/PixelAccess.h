// SPDX-License-Identifier: MIT
#pragma once

// Walks a picture's pixels in screen order (top row first, each row from the
// left) and hands each one to a visitor as red, green and blue. The console
// encoder and the window's preview both read pictures this way.

#include "picture/PictureLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Rows nFirstRow up to nEndRow only, counted from the top.
template <typename Visitor>
void VisitPixelRowsTopDown(const PPL_Picture& picture, int nFirstRow, int nEndRow, Visitor&& visit)
{
    const int nBytes = PPL_BytesPerPixel(picture.layout);
    if (nBytes == 0 || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0)
        return;
    const bool bGrey = IsGreyLayout(LayoutOf(picture));
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * nBytes;
    for (int y = std::max(nFirstRow, 0); y < std::min(nEndRow, int(picture.height)); ++y) {
        const std::uint8_t* p =
            picture.pixels + static_cast<std::size_t>(picture.height - 1 - y) * rowBytes;
        for (int x = 0; x < picture.width; ++x, p += nBytes) {
            if (bGrey)
                visit(x, y, p[0], p[0], p[0]);
            else
                visit(x, y, p[0], p[1], p[2]);
        }
    }
}

template <typename Visitor>
void VisitPixelsTopDown(const PPL_Picture& picture, Visitor&& visit)
{
    VisitPixelRowsTopDown(picture, 0, picture.height, visit);
}
