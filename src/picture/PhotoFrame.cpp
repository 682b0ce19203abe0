// SPDX-License-Identifier: MIT
#include "picture/PhotoFrame.h"

#include <algorithm>

// Integer arithmetic scales a picture to cover a box, then converts the crop window's place
// between a fraction of kCropOne and pixels of slack.
FittedSize CoverBox(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight)
{
    // Sides below 1 count as 1, so neither division below can be by zero.
    const std::int64_t w = std::max(1, nWidth);
    const std::int64_t h = std::max(1, nHeight);
    // Integers, rounded: the side that matches the box matches it exactly.
    if (w * nBoxHeight >= h * nBoxWidth)
        return {int(std::max<std::int64_t>(nBoxWidth, (w * nBoxHeight + h / 2) / h)), nBoxHeight};
    return {nBoxWidth, int(std::max<std::int64_t>(nBoxHeight, (h * nBoxWidth + w / 2) / w))};
}

int CropPixels(std::uint32_t nCrop, int nSlack)
{
    if (nSlack <= 0)
        return 0;
    // The cap on nCrop keeps the offset within the slack; a slack of 80 at kCropCentre gives 40.
    const std::uint64_t nOffset = (std::uint64_t(nSlack) * std::min(nCrop, PhotoFrame::kCropOne) +
                                   PhotoFrame::kCropOne / 2) >>
                                  16;
    return int(nOffset);
}

std::uint32_t CropFraction(int nPixels, int nSlack)
{
    // Without slack there is nothing to divide by, and CropPixels gives 0 for every fraction.
    if (nSlack <= 0)
        return PhotoFrame::kCropCentre;
    const std::uint64_t nClamped = std::uint64_t(std::clamp(nPixels, 0, nSlack));
    // Rounding to nearest lets CropPixels return the same pixel for slacks below 65536: 20 of 80
    // gives 16384, then 20 again.
    return std::uint32_t((nClamped * PhotoFrame::kCropOne + std::uint64_t(nSlack) / 2) /
                         std::uint64_t(nSlack));
}
