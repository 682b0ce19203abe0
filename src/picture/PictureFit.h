// SPDX-License-Identifier: MIT
#pragma once

struct FittedSize {
    int nWidth;
    int nHeight;
};

// The size of a nWidth x nHeight picture scaled down, keeping its proportions,
// until it fits the box: each side's product computed in double precision and
// truncated, never below one pixel; unchanged when it already fits.
FittedSize FitIntoBox(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight);
