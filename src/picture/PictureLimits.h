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

// The pixels one decode may produce: 2^25 pixels, 128 MiB as Qt's 32-bit pixels,
// the most Qt's own allocation limit lets through, so that the PNG and TIFF
// files of 20 to 32 MP cameras and scanners still load. A JPEG is decoded at a
// reduced size and meets it up to kMaxSourcePixels; other formats are decoded
// whole and must meet it as they stand, except in a fitted loading, where the
// rows of a plain PNG and of a lossy WebP without alpha stream through and only
// the source bound applies.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 25;

// A progressive JPEG keeps every coefficient of the picture until its last
// scan, 2 bytes each, 3 bytes a pixel at 4:2:0 and 6 at 4:4:4: 256 MiB takes
// 85 and 44 MP, and bounds what a false size claim can make it allocate.
inline constexpr std::int64_t kMaxJpegCoefficientBytes = std::int64_t(1) << 28;

// GraphicsMagick keeps 16 bits per channel, 8 bytes a pixel: half as many pixels
// keep its decode within the same 128 MiB.
inline constexpr std::int64_t kMaxMagickPixels = kMaxDecodedPixels / 2;
