// SPDX-License-Identifier: MIT
#pragma once

// Walks a picture's pixels in screen order (top row first, each row from the
// left) and hands each one to a visitor as red, green and blue. The console
// encoder and the window's preview both read pictures this way.

#include "picture/PictureLibrary.h"

#include <cstddef>
#include <cstdint>

template <typename Visitor>
void VisitPixelsTopDown(const PPL_Picture& picture, Visitor&& visit)
{
    const int nBytes = PPL_BytesPerPixel(picture.layout);
    if (nBytes == 0 || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0)
        return;
    const bool bGrey = IsGreyLayout(LayoutOf(picture));
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * nBytes;
    for (int y = 0; y < picture.height; ++y) {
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
