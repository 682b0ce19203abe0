// SPDX-License-Identifier: MIT
// Every format the Add command offers and the readers take comes back with the
// right size and the right pixels, bottom row first.

#include "PictureFixtures.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes small pictures in many formats, loads them back through the library and compares sizes
// and pixels with the source image. Each table row pairs a file name with a writer, the pixel
// format the file can hold and the error allowed, and one parameterized test runs once for each
// row. Two further tests cover transparency, which must come out blended onto black, and paths
// that hold no picture. The source is converted to the row's pixel format before it is written,
// and that converted image is what the loaded pixels are judged by.
struct FormatCase {
    const char* szFile;
    std::function<void(const std::string&, const QImage&)> write;
    QImage::Format sourceFormat; // what the file can hold without loss
    int nTolerance;              // 0 for lossless formats
};

// The lambda copies the pointer, not the text, so szFormat must outlive it; the table passes
// string literals. Despite the shared name, Qt::ThresholdDither below still compiles, because a
// name before :: is looked up among namespaces and types, not functions.
auto Qt(const char* szFormat, int nQuality = -1)
{
    return [=](const std::string& strPath, const QImage& image) {
        WriteWithQt(strPath, image, szFormat, nQuality);
    };
}

auto Magick(const char* szMagick, EMagickStyle style = EMagickStyle::Plain)
{
    return [=](const std::string& strPath, const QImage& image) {
        WriteWithMagick(strPath, image, szMagick, style);
    };
}

// The file name serves as path and, with its punctuation replaced, as test name, so names must
// stay distinct after that: "a-b.tga" and "a_b.tga" would clash.
const FormatCase kFormats[] = {
    {"picture.bmp", Qt("bmp"), QImage::Format_RGB888, 0},
    {"picture.png", Qt("png"), QImage::Format_RGB888, 0},
    {"grey.png", Qt("png"), QImage::Format_Grayscale8, 0},
    {"picture.ppm", Qt("ppm"), QImage::Format_RGB888, 0},
    {"picture.pgm", Qt("pgm"), QImage::Format_Grayscale8, 0},
    {"picture.pbm", Qt("pbm"), QImage::Format_Mono, 0},
    {"picture.tif", Qt("tiff"), QImage::Format_RGB888, 0},
    {"picture.ico", Qt("ico"), QImage::Format_RGB888, 0},
    {"picture.gif", WriteGif, QImage::Format_RGB888, 0},
    {"picture.tga", Magick("TGA"), QImage::Format_RGB888, 0},
    {"rle.tga", Magick("TGA", EMagickStyle::Rle), QImage::Format_RGB888, 0},
    {"mapped.tga", Magick("TGA", EMagickStyle::Palette), QImage::Format_RGB888, 0},
    {"mapped-rle.tga", Magick("TGA", EMagickStyle::PaletteRle), QImage::Format_RGB888, 0},
    {"picture.pcx", Magick("PCX"), QImage::Format_RGB888, 0},
    {"mapped.pcx", Magick("PCX", EMagickStyle::Palette), QImage::Format_RGB888, 0},
    {"picture.sgi", Magick("SGI"), QImage::Format_RGB888, 0},
    {"rle.sgi", Magick("SGI", EMagickStyle::Rle), QImage::Format_RGB888, 0},
    {"picture.rgb", Magick("SGI"), QImage::Format_RGB888, 0},
    {"picture.ras", Magick("SUN"), QImage::Format_RGB888, 0},
    {"rle.ras", Magick("SUN", EMagickStyle::Rle), QImage::Format_RGB888, 0},
    {"picture.jpg", Qt("jpeg", 95), QImage::Format_RGB888, 12},
    {"picture.webp", Qt("webp", 95), QImage::Format_RGB888, 12},
};

class PictureFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormat, LoadsWithItsSizeAndPixels)
{
    const FormatCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path(c.szFile);
    // Lossy formats get plain quadrants, which they keep; the others a picture
    // in which every pixel differs from its neighbours. Both have odd sizes, so
    // rows padded to 4 bytes would show.
    const bool bLossy = c.nTolerance > 0;
    // The pattern has 13 * 7 = 91 colours, which fit a palette of 256, so the mapped formats and
    // GIF can be held to an exact match too.
    QImage image = bLossy ? QuadrantImage(63, 41) : PatternImage(13, 7);
    // ThresholdDither picks the nearest colour for each pixel instead of spreading the error.
    // Writing the converted image keeps the reduction to grey or black and white out of the
    // comparison.
    image = image.convertToFormat(c.sourceFormat, Qt::ThresholdDither);
    c.write(path, image);
    // A skip raised in a called function leaves only that function, so the test body has to stop
    // by itself.
    if (IsSkipped()) // a writer this build lacks
        return;

    const PicturePtr picture = Load(path);
    ASSERT_NE(picture, nullptr);
    // Fatal, because the loop below runs over the image's size and would read outside a smaller
    // picture.
    ASSERT_EQ(picture->width, image.width());
    ASSERT_EQ(picture->height, image.height());
    EXPECT_EQ(picture->sourceWidth, image.width());
    EXPECT_EQ(picture->sourceHeight, image.height());
    // With 0 bytes a pixel, PixelAt would compute the same address for every position.
    ASSERT_NE(PPL_BytesPerPixel(picture->layout), 0);
    // For the 63 x 41 quadrants the check skips columns 26 to 37 and rows 15 to 26, around the
    // colour edges at column 31 and row 20, where lossy coding blurs.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Lossy formats are checked away from the quadrants' edges.
            if (bLossy &&
                (std::abs(2 * x - image.width()) < 12 || std::abs(2 * y - image.height()) < 12))
                continue;
            const QRgb expected = image.pixel(x, y);
            const Rgb actual = PixelAt(*picture, x, y);
            ASSERT_NEAR(actual.r, qRed(expected), c.nTolerance) << "x " << x << " y " << y;
            ASSERT_NEAR(actual.g, qGreen(expected), c.nTolerance) << "x " << x << " y " << y;
            ASSERT_NEAR(actual.b, qBlue(expected), c.nTolerance) << "x " << x << " y " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFormat, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "mapped-rle.tga" becomes "mapped_rle_tga". The cast matters because
                             // isalnum is undefined for negative char values.
                             std::string name = info.param.szFile;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The three pixels share one colour and differ only in alpha, so any difference in the result
// comes from the blending.
TEST(PictureAlpha, TransparentPixelsAreCompositedOntoBlackByEveryReader)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 255));
    image.setPixel(1, 0, qRgba(200, 100, 50, 128));
    image.setPixel(2, 0, qRgba(200, 100, 50, 0));
    CPictureFolder folder;
    WriteWithQt(folder.Path("alpha.png"), image, "png");
    WriteWithMagick(folder.Path("alpha.tga"), image, "TGA");
    if (IsSkipped()) // a writer this build lacks
        return;

    for (const char* szFile : {"alpha.png", "alpha.tga"}) {
        const PicturePtr picture = Load(folder.Path(szFile));
        ASSERT_NE(picture, nullptr) << szFile;
        EXPECT_EQ(PixelAt(*picture, 0, 0), (Rgb{200, 100, 50})) << szFile;
        // 128 / 255 of 200, 100, 50 is about 100.4, 50.2, 25.1; the tolerance of 1 lets readers
        // round differently.
        const Rgb half = PixelAt(*picture, 1, 0);
        EXPECT_NEAR(half.r, 100, 1) << szFile;
        EXPECT_NEAR(half.g, 50, 1) << szFile;
        EXPECT_NEAR(half.b, 25, 1) << szFile;
        EXPECT_EQ(PixelAt(*picture, 2, 0), (Rgb{0, 0, 0})) << szFile;
    }
}

// The folder is new for this test, so missing.png cannot exist, while empty.png opens but has no
// bytes to recognise. Both must end in a null picture.
TEST(PictureFiles, MissingEmptyAndFolderPathsGiveNoPicture)
{
    CPictureFolder folder;
    WriteBytes(folder.Path("empty.png"), {});
    EXPECT_EQ(Load(folder.Path("missing.png")), nullptr);
    EXPECT_EQ(Load(folder.Path("empty.png")), nullptr);
    EXPECT_EQ(Load(folder.Path("")), nullptr);
    EXPECT_EQ(Load(""), nullptr);
}

} // namespace
