// SPDX-License-Identifier: MIT
#include "picture/PictureFit.h"

#include <algorithm>

FittedSize FitIntoBox(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight)
{
    if (nWidth <= nBoxWidth && nHeight <= nBoxHeight)
        return {nWidth, nHeight};
    const double f = std::min(double(nBoxWidth) / nWidth, double(nBoxHeight) / nHeight);
    // Truncated, never rounded: 298 x 100 in 240 x 160 gives 239 x 80, the
    // product falling just short of 240. A very thin picture keeps a pixel
    // instead of vanishing.
    return {std::max(1, int(nWidth * f)), std::max(1, int(nHeight * f))};
}
