// SPDX-License-Identifier: MIT
#pragma once

// The library's resampling filter in floating point on a whole picture: the
// tests and the benchmarks measure the fixed-point, row-fed resampler against it.

#include <cstdint>

// Resamples nInWidth x nInHeight pixels of nInBytes bytes each (rows packed) to
// nOutWidth x nOutHeight pixels of nOutChannels bytes, channel c of the output
// from channel c of the input, so a skipped last byte is dropped for free.
// Returns false when memory runs out.
bool ResamplePixels(const std::uint8_t* pIn, int nInWidth, int nInHeight, int nInBytes,
                    std::uint8_t* pOut, int nOutWidth, int nOutHeight, int nOutChannels);
