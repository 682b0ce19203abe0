// SPDX-License-Identifier: MIT
// The row-fed, fixed-point resampler gives what the floating-point resampler
// of a whole picture gives, within a level or two, in every row format and for
// reductions with and without box averages; it composites alpha onto black,
// turns the picture upright for each EXIF orientation and refuses what it
// cannot make.

#include "FloatResampler.h"
#include "PictureFixtures.h"

#include "picture/RowResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A photograph-like picture: smooth gradients, an edge and a little noise,
// in nChannels bytes a pixel (a fourth byte, if any, is noise as well).
Bytes SmoothPicture(int nWidth, int nHeight, int nBytes)
{
    // The cast comes first so that the whole product is computed in std::size_t and not in int.
    Bytes pixels(std::size_t(nWidth) * nHeight * nBytes);
    // The fixed seed makes the noise the same on each run, so a failure can be repeated.
    std::uint32_t state = 987654321u;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            for (int c = 0; c < nBytes; ++c) {
                // Unsigned arithmetic wraps around at 32 bits, which this generator relies on. The
                // top four bits, used below, give 0 to 15 and so a noise of -8 to 7.
                state = state * 1664525u + 1013904223u;
                const double wave = 100 * std::sin(x * (0.013 + 0.004 * c) + y * 0.021);
                const double edge = x > nWidth / 3 ? 40 : -40;
                const int v = int(128 + wave + edge) + int(state >> 28) - 8;
                // The sum can leave the range of a byte: 128 + 100 + 40 + 7 is 275 and 128 - 100 -
                // 40 - 8 is -20. Without the clamp such values would wrap and put hard specks into
                // the smooth picture.
                pixels[(std::size_t(y) * nWidth + x) * nBytes + c] = std::uint8_t(std::clamp(v, 0, 255));
            }
    return pixels;
}

// Feeds a whole packed picture to one resampler. A refusal is noted with EXPECT, because ASSERT
// cannot be used in a function that returns a value; the callers therefore test the result for
// null before they use it.
PicturePtr Resample(const Bytes& pixels, int nWidth, int nHeight, RowFormat format, int nOutWidth,
                    int nOutHeight, int nOrientation = 1)
{
    CRowResampler resampler(nWidth, nHeight, format, nOutWidth, nOutHeight, nOrientation);
    EXPECT_TRUE(resampler.IsValid());
    // The last argument is the distance between rows in bytes; the test pictures have no padding,
    // so it is the width times the bytes of a pixel.
    resampler.PushRows(pixels.data(), nHeight, std::ptrdiff_t(nWidth) * RowFormatBytes(format));
    return PicturePtr(resampler.Finish());
}

// Largest difference and PSNR of a picture against packed rows, top row first.
struct Difference {
    int nLargest = 0;
    double psnr = 0;
};

// The expected rows are indexed with the picture's own width, so they must have its size. With one
// channel the red value alone is compared, which stands for the grey level.
Difference Compare(const PPL_Picture& picture, const Bytes& expected, int nChannels)
{
    Difference difference;
    double squares = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = PixelAt(picture, x, y);
            const int got[] = {c.r, c.g, c.b};
            for (int k = 0; k < nChannels; ++k) {
                const int d =
                    got[k] - expected[(std::size_t(y) * picture.width + x) * nChannels + k];
                difference.nLargest = std::max(difference.nLargest, std::abs(d));
                squares += double(d) * d;
            }
        }
    const double mse = squares / (double(picture.width) * picture.height * nChannels);
    // Equal pictures have no error to divide by, so they get 99, above any limit tested here.
    difference.psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
    return difference;
}

struct FloatCase {
    RowFormat format;
    int nWidth, nHeight;
    int nOutWidth, nOutHeight;
};

// The two directions may be reduced by different factors: the last case goes from 4000 to 240
// across, about 16.7, and from 7 to 1 down.
const FloatCase kFloatCases[] = {
    {RowFormat::Rgb8, 640, 480, 213, 160},    // factor 3, the filter alone
    {RowFormat::Rgbx8, 960, 640, 240, 160},   // factor 4: boxes of two
    {RowFormat::Rgbx8, 2000, 1500, 240, 180}, // boxes of four
    {RowFormat::Rgb8, 1001, 333, 240, 80},    // partial last boxes
    {RowFormat::Grey8, 640, 480, 213, 160},
    {RowFormat::GreyX8, 1600, 1203, 213, 160},
    {RowFormat::Rgb8, 241, 161, 239, 160},    // barely reduced
    {RowFormat::Rgb8, 303, 1, 159, 1},
    {RowFormat::Grey8, 1, 303, 1, 159},
    {RowFormat::Rgb8, 3, 3, 1, 1},
    {RowFormat::Rgb8, 100, 60, 240, 144},     // enlarged
    {RowFormat::Rgb8, 4000, 7, 240, 1},       // one very tall box
};

class ResamplerAgainstFloats : public testing::TestWithParam<FloatCase> {};

TEST_P(ResamplerAgainstFloats, StaysWithinTwoLevelsOfTheFloatResampler)
{
    const FloatCase& c = GetParam();
    const int nBytes = RowFormatBytes(c.format);
    // A pixel may have more bytes than channels: Rgbx8 is compared in three channels, and its
    // remaining byte, filled with noise, must not show in the result.
    const int nChannels = c.format == RowFormat::Grey8 || c.format == RowFormat::GreyX8 ? 1 : 3;
    const Bytes pixels = SmoothPicture(c.nWidth, c.nHeight, nBytes);
    Bytes expected(std::size_t(c.nOutWidth) * c.nOutHeight * nChannels);
    ASSERT_TRUE(ResamplePixels(pixels.data(), c.nWidth, c.nHeight, nBytes, expected.data(),
                               c.nOutWidth, c.nOutHeight, nChannels));

    const PicturePtr picture = Resample(pixels, c.nWidth, c.nHeight, c.format, c.nOutWidth, c.nOutHeight);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, c.nOutWidth);
    EXPECT_EQ(picture->height, c.nOutHeight);
    EXPECT_EQ(picture->layout, nChannels == 1 ? 0u : 2u);
    const Difference difference = Compare(*picture, expected, nChannels);
    EXPECT_LE(difference.nLargest, 2);
    // The limit on the largest difference would let a whole picture be two levels off. That gives
    // a mean square of 4 and about 42.1 dB, which fails here, while one level off everywhere gives
    // 48.13 dB and just passes.
    EXPECT_GE(difference.psnr, 48);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResamplerAgainstFloats, testing::ValuesIn(kFloatCases),
                         [](const testing::TestParamInfo<FloatCase>& info) {
                             // GoogleTest needs a different name for each case. The byte count
                             // tells apart the Rgb8 and Grey8 cases that both go from 640x480 to
                             // 213x160.
                             const FloatCase& c = info.param;
                             return std::to_string(RowFormatBytes(c.format)) + "bytes_" +
                                    std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) +
                                    "_to_" + std::to_string(c.nOutWidth) + "x" +
                                    std::to_string(c.nOutHeight);
                         });

// Boxes of 1000 rows: more than 16-bit sums of bytes can hold.
TEST(Resampler, AVeryTallReductionAddsUpWithoutOverflow)
{
    // One output row stands for 1000 source rows, whose bytes can add up to 255000; an unsigned
    // 16-bit sum is full at 65535, after 257 white rows.
    const int nHeight = 40000;
    Bytes white(std::size_t(nHeight), 255);
    Bytes ramp(static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
        ramp[std::size_t(y)] = std::uint8_t(y * 256 / nHeight);
    const PicturePtr plain = Resample(white, 1, nHeight, RowFormat::Grey8, 1, 40);
    const PicturePtr graded = Resample(ramp, 1, nHeight, RowFormat::Grey8, 1, 40);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(graded, nullptr);
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(PixelAt(*plain, 0, y).r, 255) << y;
        // Away from the ends the filter gives a straight ramp back.
        if (y >= 3 && y < 37) {
            // Output row y is centred on source row (y + 0.5) * 1000, hence the factor 256 / 40.
            // Cutting the ramp to whole levels lowers its mean by half a level, hence the - 0.5.
            // Row 10 should be near 10.5 * 6.4 - 0.5 = 66.7, so 66 and 67 both pass.
            EXPECT_NEAR(PixelAt(*graded, 0, y).r, (y + 0.5) * 256 / 40 - 0.5, 1.0) << y;
        }
    }
}

TEST(Resampler, TheSameSizeGivesTheRowsBack)
{
    const Bytes pixels = SmoothPicture(240, 160, 3);
    const PicturePtr picture = Resample(pixels, 240, 160, RowFormat::Rgb8, 240, 160);
    ASSERT_NE(picture, nullptr);
    // No tolerance here: with nothing to reduce, rounding must not move a single value.
    EXPECT_EQ(Compare(*picture, pixels, 3).nLargest, 0);
}

TEST(Resampler, APlainColourStaysExactlyThatColour)
{
    // The first pair gives the list its type, and the other braces are converted to it. The widths
    // are reduced by 12.5, about 2.9 and about 1.04, so a strong, a middling and a slight
    // reduction are covered.
    for (const auto& [nWidth, nHeight] : {std::pair{3000, 2000}, {700, 500}, {250, 170}}) {
        Bytes pixels(std::size_t(nWidth) * nHeight * 3);
        for (std::size_t i = 0; i < pixels.size(); i += 3) {
            pixels[i] = 17;
            pixels[i + 1] = 128;
            pixels[i + 2] = 250;
        }
        const PicturePtr picture = Resample(pixels, nWidth, nHeight, RowFormat::Rgb8, 240, 160);
        ASSERT_NE(picture, nullptr);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x)
                ASSERT_EQ(PixelAt(*picture, x, y), (Rgb{17, 128, 250})) << nWidth << ": " << x << "," << y;
    }
}

// Alpha formats against the same picture composited onto black by hand.
struct AlphaCase {
    RowFormat format;
    bool bGrey;
    bool bSwapped; // blue first
};

class ResamplerAlpha : public testing::TestWithParam<AlphaCase> {};

// The order matters where alpha varies. Take the mean of a pixel of 200 with alpha 255 and one of
// 100 with alpha 0: composited first they are 200 and 0, giving 100; filtered first they give 150
// at half alpha, or 75.
TEST_P(ResamplerAlpha, CompositesOntoBlackBeforeFiltering)
{
    const AlphaCase& c = GetParam();
    const int nWidth = 500;
    const int nHeight = 300;
    const int nBytes = RowFormatBytes(c.format);
    const int nChannels = c.bGrey ? 1 : 3;
    const Bytes pixels = SmoothPicture(nWidth, nHeight, nBytes);
    Bytes composited(std::size_t(nWidth) * nHeight * nChannels);
    for (std::size_t p = 0; p < std::size_t(nWidth) * nHeight; ++p) {
        const std::uint8_t* pPixel = &pixels[p * nBytes];
        // In the three formats tested the alpha is the last byte of the pixel.
        const int nAlpha = pPixel[nBytes - 1];
        for (int k = 0; k < nChannels; ++k) {
            // For a format with blue first, output channel 0 (red) is taken from byte 2 and
            // channel 2 (blue) from byte 0; green stays in the middle.
            const int nSource = c.bSwapped ? 2 - k : k;
            composited[p * nChannels + k] =
                std::uint8_t(std::lround(pPixel[nSource] * nAlpha / 255.0));
        }
    }
    Bytes expected(std::size_t(200) * 120 * nChannels);
    ASSERT_TRUE(ResamplePixels(composited.data(), nWidth, nHeight, nChannels, expected.data(), 200,
                               120, nChannels));
    const PicturePtr picture = Resample(pixels, nWidth, nHeight, c.format, 200, 120);
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(Compare(*picture, expected, nChannels).nLargest, 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, ResamplerAlpha,
                         testing::Values(AlphaCase{RowFormat::GreyAlpha8, true, false},
                                         AlphaCase{RowFormat::Rgba8, false, false},
                                         AlphaCase{RowFormat::Bgra8, false, true}));

// Which quadrant of the file's picture each corner of the upright picture
// shows (0 top left, 1 top right, 2 bottom left, 3 bottom right), by the EXIF
// definition of each orientation.
struct OrientationCase {
    int nOrientation;
    int corners[4]; // top left, top right, bottom left, bottom right
};

// For example, orientation 6 puts the file's bottom left at the top left and its top left at the
// top right: a quarter turn clockwise.
const OrientationCase kOrientations[] = {
    {1, {0, 1, 2, 3}}, {2, {1, 0, 3, 2}}, {3, {3, 2, 1, 0}}, {4, {2, 3, 0, 1}},
    {5, {0, 2, 1, 3}}, {6, {2, 0, 3, 1}}, {7, {3, 1, 2, 0}}, {8, {1, 3, 0, 2}},
};

class ResamplerOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(ResamplerOrientation, TurnsTheOutputUpright)
{
    const OrientationCase& c = GetParam();
    const int nWidth = 400;
    const int nHeight = 240;
    Bytes pixels(std::size_t(nWidth) * nHeight * 3);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            // The lower half adds 2 and the right half adds 1, which gives the numbering of the
            // corners table: pixel (300, 50) is in quadrant 1.
            const Rgb q = QuadrantColor((y >= nHeight / 2 ? 2 : 0) + (x >= nWidth / 2 ? 1 : 0));
            std::uint8_t* p = &pixels[(std::size_t(y) * nWidth + x) * 3];
            p[0] = std::uint8_t(q.r);
            p[1] = std::uint8_t(q.g);
            p[2] = std::uint8_t(q.b);
        }
    // Orientations 5 to 8 exchange width and height. The resampler is given the size of the
    // upright picture, so 400x240 becomes 60x100 and is still reduced by 4 both ways.
    const bool bTurned = c.nOrientation >= 5;
    const int nOutWidth = bTurned ? 60 : 100;
    const int nOutHeight = bTurned ? 100 : 60;
    const PicturePtr picture =
        Resample(pixels, nWidth, nHeight, RowFormat::Rgb8, nOutWidth, nOutHeight, c.nOrientation);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, nOutWidth);
    ASSERT_EQ(picture->height, nOutHeight);
    // The source size is reported as seen upright too: 240x400 for a turned picture.
    EXPECT_EQ(picture->sourceWidth, bTurned ? nHeight : nWidth);
    EXPECT_EQ(picture->sourceHeight, bTurned ? nWidth : nHeight);
    const int nRight = nOutWidth - 1;
    const int nBottom = nOutHeight - 1;
    // The corners lie far from the borders between the quadrants, so the filter mixes no second
    // colour in and the match can be exact.
    EXPECT_EQ(PixelAt(*picture, 0, 0), QuadrantColor(c.corners[0]));
    EXPECT_EQ(PixelAt(*picture, nRight, 0), QuadrantColor(c.corners[1]));
    EXPECT_EQ(PixelAt(*picture, 0, nBottom), QuadrantColor(c.corners[2]));
    EXPECT_EQ(PixelAt(*picture, nRight, nBottom), QuadrantColor(c.corners[3]));
}

INSTANTIATE_TEST_SUITE_P(Exif, ResamplerOrientation, testing::ValuesIn(kOrientations),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             return "orientation" + std::to_string(info.param.nOrientation);
                         });

TEST(Resampler, RefusesSizesAndOrientationsItCannotHonour)
{
    // Each entry breaks one rule: a source side of zero, a target side of zero or less, or an
    // orientation outside 1 to 8.
    const struct {
        int nSrcWidth, nSrcHeight, nDstWidth, nDstHeight, nOrientation;
    } kRefused[] = {{0, 10, 5, 5, 1},  {10, 0, 5, 5, 1},  {10, 10, 0, 5, 1},
                    {10, 10, 5, -1, 1}, {10, 10, 5, 5, 0}, {10, 10, 5, 5, 9}};
    for (const auto& r : kRefused) {
        CRowResampler resampler(r.nSrcWidth, r.nSrcHeight, RowFormat::Rgb8, r.nDstWidth,
                                r.nDstHeight, r.nOrientation);
        EXPECT_FALSE(resampler.IsValid()) << r.nSrcWidth << "x" << r.nSrcHeight << " to "
                                          << r.nDstWidth << "x" << r.nDstHeight << " orientation "
                                          << r.nOrientation;
        // A refused resampler still answers Finish, with null.
        EXPECT_EQ(resampler.Finish(), nullptr);
    }
}

TEST(Resampler, GivesNothingUntilEveryRowIsIn)
{
    const Bytes pixels = SmoothPicture(300, 200, 3);
    CRowResampler resampler(300, 200, RowFormat::Rgb8, 150, 100);
    ASSERT_TRUE(resampler.IsValid());
    resampler.PushRows(pixels.data(), 199, 300 * 3);
    // Asking too early must not spoil the work: the last row is still accepted afterwards and
    // completes the picture.
    EXPECT_EQ(resampler.Finish(), nullptr);
    resampler.PushRow(pixels.data() + 199 * 300 * 3);
    const PicturePtr picture(resampler.Finish());
    EXPECT_NE(picture, nullptr);
    // The picture is handed over once. The pointer above owns it by now, and a second Finish must
    // not give it out again.
    EXPECT_EQ(resampler.Finish(), nullptr);
}

} // namespace
