// SPDX-License-Identifier: MIT
// PNG files of every kind libpng writes, for the fitted decoder's tests: Qt's
// writer cannot interlace, nor choose the bit depth and colour type.

#include "PictureFixtures.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace {

// Writes with a longjmp back on error; the frame holds nothing with a
// destructor.
bool WriteRows(const PngSpec& spec, std::FILE* pFile, std::vector<png_bytep>& rows,
               std::vector<png_color>& palette, std::vector<png_byte>& transparency)
{
    // Without handlers of its own the writer uses libpng's default error function, which prints
    // the message and jumps to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        // Reached when either structure could not be made; libpng accepts a null writer here.
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in the calls below resumes here with a nonzero value. The buffers belong to the
    // caller, so the jump skips no destructor, and the file is left for the caller to close.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, pFile);
    png_set_IHDR(png, info, png_uint_32(spec.nWidth), png_uint_32(spec.nHeight), spec.nDepth,
                 spec.nColourType, spec.bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before the transparency, whose entries give the alpha of the
    // palette colours by index.
    if (spec.nColourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    png_write_info(png, info);
    // Takes the whole picture at once, as Adam7 goes over the rows in several passes; libpng runs
    // these itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// Samples per pixel as stored: a palette picture has one, its index, so it falls under the default
// with plain grey.
int PngSpec::Channels() const
{
    switch (nColourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

void WritePng(const std::string& strPath, const PngSpec& spec)
{
    const int nChannels = spec.Channels();
    // The largest sample value, 1 at one bit and 65535 at sixteen. For a palette picture it is
    // also the last index.
    const int nMax = (1 << spec.nDepth) - 1;
    // Smooth waves that differ by channel, so that any mix-up of channels,
    // rows or scales shows; alpha, where there is one, sweeps across.
    const auto sample = [&](int x, int y, int c) {
        // Alpha runs from 0 in the first column to nMax in the last. The max keeps a picture one
        // pixel wide from dividing by zero.
        if (c == nChannels - 1 && (nChannels == 2 || nChannels == 4))
            return (x * nMax) / std::max(1, spec.nWidth - 1);
        // The wave stays between 0.05 and 0.95 of the range, so rounding cannot push a sample out
        // of it.
        const double v = 0.5 + 0.45 * std::sin(x / (9.0 + 4 * c) + c) * std::cos(y / 13.0 - c);
        return int(v * nMax + 0.5);
    };
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;
    if (spec.nColourType == PNG_COLOR_TYPE_PALETTE) {
        // One entry for each possible index, so that no sample points past the palette. At two
        // bits red is 0, 85, 170, 255 and green the reverse.
        for (int i = 0; i <= nMax; ++i)
            palette.push_back({png_byte(i * 255 / nMax), png_byte(255 - i * 255 / nMax),
                               png_byte((i * 97) % 256)});
        if (spec.bTransparentPalette)
            for (int i = 0; i <= nMax; ++i)
                transparency.push_back(png_byte(i * 255 / nMax));
    }
    // Rows packed as the file holds them: sub-byte depths several pixels a
    // byte, 16 bits big-endian.
    const std::size_t nRowBytes =
        (std::size_t(spec.nWidth) * nChannels * std::size_t(spec.nDepth) + 7) / 8;
    // The bytes must start at zero, because depths below eight are merged into them with an or.
    std::vector<png_byte> pixels(nRowBytes * std::size_t(spec.nHeight));
    std::vector<png_bytep> rows(std::size_t(spec.nHeight));
    for (int y = 0; y < spec.nHeight; ++y) {
        png_bytep pRow = pixels.data() + nRowBytes * std::size_t(y);
        rows[std::size_t(y)] = pRow;
        for (int x = 0; x < spec.nWidth; ++x)
            for (int c = 0; c < nChannels; ++c) {
                const int v = sample(x, y, c);
                // Position of the sample in its row, counted in bits. At two bits the grey pixel x
                // = 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4, as PNG puts the
                // leftmost pixel in the high bits.
                const std::size_t bit =
                    (std::size_t(x) * nChannels + std::size_t(c)) * std::size_t(spec.nDepth);
                if (spec.nDepth == 16) {
                    pRow[bit / 8] = png_byte(v >> 8);
                    pRow[bit / 8 + 1] = png_byte(v);
                }
                else if (spec.nDepth == 8)
                    pRow[bit / 8] = png_byte(v);
                else
                    pRow[bit / 8] |= png_byte(v << (8 - spec.nDepth - int(bit % 8)));
            }
    }
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    ASSERT_NE(pFile, nullptr) << strPath;
    const bool bWritten = WriteRows(spec, pFile, rows, palette, transparency);
    // Closed before the check, because a failed assertion returns from this function at once. It
    // does not stop the calling test.
    std::fclose(pFile);
    ASSERT_TRUE(bWritten) << strPath;
}
