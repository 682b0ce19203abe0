// SPDX-License-Identifier: MIT
#pragma once

// The 16- and 32-bit words of a TIFF structure (EXIF data), in the byte order
// its header names.

#include <cstdint>

inline std::uint32_t ReadTiff16(const std::uint8_t* p, bool bBigEndian)
{
    return bBigEndian ? std::uint32_t(p[0]) << 8 | p[1] : std::uint32_t(p[1]) << 8 | p[0];
}

inline std::uint32_t ReadTiff32(const std::uint8_t* p, bool bBigEndian)
{
    return bBigEndian ? ReadTiff16(p, true) << 16 | ReadTiff16(p + 2, true)
                      : ReadTiff16(p + 2, false) << 16 | ReadTiff16(p, false);
}
