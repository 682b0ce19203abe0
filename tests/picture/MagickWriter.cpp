// SPDX-License-Identifier: MIT
// Kept apart from the Qt-using fixtures: GraphicsMagick's headers define many
// short macros of their own.

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <magick/api.h>
#include <string>

// Writes raw 8-bit pixels to a picture file through GraphicsMagick, with the caller naming the
// format, the channel order and the use of run-length coding or a palette. A failure at any step
// is reported as a failure of the calling test.
void WritePixelsWithMagick(const std::string& strPath, int nWidth, int nHeight, const char* szMap,
                           const std::uint8_t* pPixels, const char* szMagick, bool bRle,
                           bool bPalette)
{
    InitializeMagick(nullptr);
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    Image* pImage =
        ConstituteImage(unsigned(nWidth), unsigned(nHeight), szMap, CharPixel, pPixels, &exception);
    ASSERT_NE(pImage, nullptr) << exception.reason;
    ImageInfo* pInfo = CloneImageInfo(nullptr);
    // The prefix picks the format, so "PCX:/x/photo.dat" is written as PCX whatever the extension
    // says.
    std::snprintf(pImage->filename, MaxTextExtent, "%s:%s", szMagick, strPath.c_str());
    pImage->compression = bRle ? RLECompression : NoCompression;
    pInfo->compression = pImage->compression;
    if (bPalette)
        SetImageType(pImage, PaletteType);
    const bool bWritten = WriteImage(pInfo, pImage) == MagickPass;
    // A failed write does not return here, so the three objects below are still released.
    EXPECT_TRUE(bWritten) << strPath << ": " << pImage->exception.reason;
    DestroyImageInfo(pInfo);
    DestroyImage(pImage);
    DestroyExceptionInfo(&exception);
}
