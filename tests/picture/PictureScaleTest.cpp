// SPDX-License-Identifier: MIT
// PPL_ScalePictureWithFilter resamples in place to exactly the size asked for,
// in every layout the readers hand out, keeping the picture the right way up;
// a size or filter it cannot honour leaves the picture as it was.

#include "PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

// Writes drawn pictures to disk, loads them back and resamples them with
// PPL_ScalePictureWithFilter, then checks sizes and colours. The pictures go through real files
// because the reader decides the pixel layout the scaler gets. Two bands of colour show whether a
// picture was turned over, a flat one shows uneven weights, and refused arguments must change
// nothing. Scaling works on the loaded record itself, so values to compare are saved before the
// call.
struct ScaleCase {
    const char* szFile; // the extension picks the reader, and so the layout
    int nWidth, nHeight;
    int nNewWidth, nNewHeight;
};

// No row enlarges. The one-pixel sides and 3 x 3 to 1 x 1 make the filter reach past the picture's
// edges, and 241 x 161 to 239 x 160 barely shrinks it.
const ScaleCase kScales[] = {
    {"qt.png", 640, 480, 213, 160},
    {"qt.png", 298, 100, 239, 80},
    {"qt.png", 1, 303, 1, 159},
    {"qt.png", 303, 1, 159, 1},
    {"qt.png", 3, 3, 1, 1},
    {"grey.pgm", 640, 480, 213, 160},
    {"grey.pgm", 241, 161, 239, 160},
    {"magick.pcx", 640, 480, 213, 160},
    {"magick.pcx", 500, 375, 213, 160},
};

// Top half red, bottom half blue (grey formats: light over dark).
QImage TwoBands(int nWidth, int nHeight, bool bGrey)
{
    // Levels of 20 and 230 leave room below and above, so a filter's overshoot shows instead of
    // being clipped at 0 or 255.
    const QRgb top = bGrey ? qRgb(230, 230, 230) : qRgb(230, 20, 20);
    const QRgb bottom = bGrey ? qRgb(20, 20, 20) : qRgb(20, 20, 230);
    QImage image(nWidth, nHeight, QImage::Format_RGB888);
    // The halving rounds down: 303 rows give 151 above and 152 below, and a single row is all
    // bottom colour.
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixel(x, y, y < nHeight / 2 ? top : bottom);
    return bGrey ? image.convertToFormat(QImage::Format_Grayscale8) : image;
}

PicturePtr WriteAndLoad(const CPictureFolder& folder, const ScaleCase& c)
{
    const std::string strFile = c.szFile;
    const std::string path = folder.Path(strFile);
    const bool bGrey = strFile.ends_with(".pgm");
    const QImage image = TwoBands(c.nWidth, c.nHeight, bGrey);
    if (strFile.ends_with(".pcx"))
        WriteWithMagick(path, image, "PCX");
    else
        WriteWithQt(path, image, bGrey ? "pgm" : "png");
    // Runs even when the writer has skipped, so the caller must test IsSkipped before it judges a
    // null result, or a skip would turn into a failure.
    return Load(path);
}

class PictureScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScale, ResamplesToTheExactSizeTheRightWayUp)
{
    const ScaleCase& c = GetParam();
    CPictureFolder folder;
    const PicturePtr picture = WriteAndLoad(folder, c);
    if (IsSkipped()) // a writer this build lacks
        return;
    ASSERT_NE(picture, nullptr);
    const int nSourceWidth = picture->sourceWidth;
    const int nSourceHeight = picture->sourceHeight;

    ASSERT_EQ(PPL_ScalePictureWithFilter(picture.get(), c.nNewWidth, c.nNewHeight,
                                         kPplFilterLanczos3),
              1);
    ASSERT_EQ(picture->width, c.nNewWidth);
    ASSERT_EQ(picture->height, c.nNewHeight);
    ASSERT_NE(PPL_BytesPerPixel(picture->layout), 0);
    EXPECT_EQ(picture->sourceWidth, nSourceWidth);
    EXPECT_EQ(picture->sourceHeight, nSourceHeight);
    // Away from the border between the bands each stays its own colour.
    if (c.nNewHeight >= 4) {
        // Opposite corners lie in the first and last rows, farthest from the border; a picture
        // turned upside down would swap their colours.
        const Rgb top = PixelAt(*picture, c.nNewWidth - 1, 0);
        const Rgb bottom = PixelAt(*picture, 0, c.nNewHeight - 1);
        EXPECT_GT(top.r, bottom.r + 100);
        // The grey bands have 20, not 230, in the bottom's blue, so these checks fit only the
        // colour files; grey ones rely on the difference in red above.
        if (picture->layout >= 2) {
            EXPECT_NEAR(top.r, 230, 3);
            EXPECT_NEAR(top.b, 20, 3);
            EXPECT_NEAR(bottom.r, 20, 3);
            EXPECT_NEAR(bottom.b, 230, 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureScale, testing::ValuesIn(kScales),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             const ScaleCase& c = info.param;
                             std::string name = c.szFile;
                             name = name.substr(0, name.find('.'));
                             return name + "_" + std::to_string(c.nWidth) + "x" +
                                    std::to_string(c.nHeight) + "_to_" +
                                    std::to_string(c.nNewWidth) + "x" +
                                    std::to_string(c.nNewHeight);
                         });

TEST(PictureScale, APlainColourStaysPlain)
{
    CPictureFolder folder;
    const std::string path = folder.Path("plain.png");
    // Both sides shrink by 1.3875 (333 / 240 and 222 / 160), so the filter's weights vary from
    // pixel to pixel; if they did not add up to one everywhere, the flat colour would ripple.
    QImage image(333, 222, QImage::Format_RGB888);
    image.fill(qRgb(17, 128, 250));
    WriteWithQt(path, image, "png");
    const PicturePtr picture = Load(path);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(PPL_ScalePictureWithFilter(picture.get(), 240, 160, kPplFilterLanczos3), 1);
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            const Rgb c = PixelAt(*picture, x, y);
            // ASSERT stops at the first wrong pixel; EXPECT could report each of the 38,400.
            ASSERT_NEAR(c.r, 17, 1) << x << "," << y;
            ASSERT_NEAR(c.g, 128, 1) << x << "," << y;
            ASSERT_NEAR(c.b, 250, 1) << x << "," << y;
        }
}

TEST(PictureScale, SizesAndFiltersItCannotHonourLeaveThePictureUnchanged)
{
    // Each row has a single bad value, so a refusal can be traced to it.
    const struct {
        int nWidth, nHeight, nFilter;
    } kRefused[] = {{0, 10, kPplFilterLanczos3}, {10, 0, kPplFilterLanczos3},
                    {-5, 10, kPplFilterLanczos3}, {10, -1, kPplFilterLanczos3},
                    {10, 10, 7}, {10, 10, -1}};
    CPictureFolder folder;
    const std::string path = folder.Path("small.png");
    WriteWithQt(path, PatternImage(13, 7), "png");
    const PicturePtr picture = Load(path);
    ASSERT_NE(picture, nullptr);
    // The same address afterwards shows that no refusal swapped the buffer; the last pixel, read
    // after the loop, samples its content.
    const std::uint8_t* pPixels = picture->pixels;
    for (const auto& r : kRefused) {
        EXPECT_EQ(PPL_ScalePictureWithFilter(picture.get(), r.nWidth, r.nHeight, r.nFilter), 0)
            << r.nWidth << " x " << r.nHeight << " filter " << r.nFilter;
        EXPECT_EQ(picture->width, 13);
        EXPECT_EQ(picture->height, 7);
        EXPECT_EQ(picture->pixels, pPixels);
    }
    EXPECT_EQ(PixelAt(*picture, 12, 6), PatternColor(12, 6));
}

} // namespace
