// SPDX-License-Identifier: MIT
// The build without GraphicsMagick (the Windows build) neither writes nor
// reads the formats only it knows: a test that needs such a file skips.

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

void WritePixelsWithMagick(const std::string&, int, int, const char*, const std::uint8_t*,
                           const char* szMagick, bool, bool)
{
    GTEST_SKIP() << "this build has no GraphicsMagick to write " << szMagick << " with";
}
