// SPDX-License-Identifier: MIT
#pragma once

// What the library checks in a file's bytes before a decoder sees them. The
// decoders of JPEG and BMP fill what a cut file lacks with grey or black and
// only warn, so a truncated file would otherwise come back as a picture.

#include <cstddef>
#include <cstdint>
#include <vector>

bool IsJpegStream(const std::uint8_t* pData, std::size_t nSize);

// True when the marker structure reaches the end-of-image marker.
bool IsJpegStreamComplete(const std::uint8_t* pData, std::size_t nSize);

// The bytes a progressive JPEG's coefficients take while it is decoded, from
// its frame header: every block of every component is kept until the last
// scan. 0 for a sequential stream, or when there is no frame header.
std::int64_t JpegCoefficientBytes(const std::uint8_t* pData, std::size_t nSize);

// A progressive JPEG stream without the scans of the AC coefficients of the
// components named (by their ids), all the rest kept: a decode that makes one
// pixel of each of their blocks reads the DC alone. Empty for a stream that is
// not progressive or whose markers do not reach the end-of-image marker.
std::vector<std::uint8_t> JpegWithoutAcScans(const std::uint8_t* pData, std::size_t nSize,
                                             const std::vector<int>& componentIds);

bool IsBmpStream(const std::uint8_t* pData, std::size_t nSize);

// True when an uncompressed bitmap holds all the rows its header announces.
// Run-length coded bitmaps cannot be measured without decoding them and pass.
bool IsBmpStreamComplete(const std::uint8_t* pData, std::size_t nSize);

struct JpegDecodeSize {
    int nWidth;  // size to ask the decoder for, in the file's own orientation;
    int nHeight; // equal to the full size when no reduction is possible
};

bool IsGifStream(const std::uint8_t* pData, std::size_t nSize);

// True when the first image's data, the one picture Qt reads from the file,
// is closed by its terminating block. A missing trailer after it is forgiven,
// as every browser forgives it.
bool IsGifStreamComplete(const std::uint8_t* pData, std::size_t nSize);

// At which of libjpeg's DCT scales (M/8) to decode a JPEG: the decode size for
// a picture of nWidth x nHeight (as stored) that will be
// fitted into nFitWidth x nFitHeight (also as stored): the smallest scale M/8
// whose output is at least twice the fitted size on both sides, so that the
// final filter still has the detail the box-like DCT scaling blurs.
JpegDecodeSize ChooseJpegDecodeSize(int nWidth, int nHeight, int nFitWidth, int nFitHeight);
