// SPDX-License-Identifier: MIT
#pragma once

// How large a picture the library agrees to read. The limits are checked
// against the size in the file's header before any pixel is decoded, so a
// hostile header costs nothing.

#include <cstdint>

// A picture file is read into memory whole before it is decoded: 1 GiB holds
// a plain PNG of kMaxSourcePixels in colour, which streams through its decode.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 30;

// The full size of a picture, before any reduced decode: 2^28 pixels keeps the
// largest phone sensors (200 MP) and refuses claims like 30000 x 30000.
inline constexpr std::int64_t kMaxSourcePixels = std::int64_t(1) << 28;

// The bytes one decode of a whole picture may allocate: 128 MiB, what Qt's own
// allocation limit let through, so that the PNG and TIFF files of 20 to 32 MP
// cameras and scanners still load at 32 bits a pixel (16 MP at 64 bits, as a
// 16-bit TIFF decodes). Qt's limit is set to it. A JPEG is decoded at a
// reduced size and meets it up to kMaxSourcePixels; other formats are decoded
// whole and must meet it as they stand, except in a fitted loading, where the
// rows of a plain PNG and of a lossy WebP without alpha stream through and only
// the source bound applies.
inline constexpr std::int64_t kMaxDecodedBytes = std::int64_t(1) << 27;

// The same bound in pixels for the decoders of our own, which decode whole at
// 32 bits a pixel at most.
inline constexpr std::int64_t kMaxDecodedPixels = kMaxDecodedBytes / 4;

// A progressive JPEG keeps every coefficient of the picture until its last
// scan, 2 bytes each, 3 bytes a pixel at 4:2:0 and 6 at 4:4:4: 256 MiB takes
// 85 and 44 MP, and bounds what a false size claim can make it allocate.
inline constexpr std::int64_t kMaxJpegCoefficientBytes = std::int64_t(1) << 28;

// GraphicsMagick keeps 16 bits per channel, 8 bytes a pixel, in its pixel
// cache: half as many pixels keep its picture within the same bound. Its
// coders hold rows of the file besides, PCX and SGI the whole picture's (up to
// 8 bytes a pixel more); its memory limit, which counts both, is set to what
// the largest picture takes with them, and a little more, so that a picture
// within kMaxMagickPixels is never refused for memory.
inline constexpr std::int64_t kMaxMagickPixels = kMaxDecodedBytes / 8;
inline constexpr std::int64_t kMagickBytesPerPixel = 16;
inline constexpr std::int64_t kMaxMagickBytes =
    kMaxMagickPixels * kMagickBytesPerPixel + (std::int64_t(64) << 20);
