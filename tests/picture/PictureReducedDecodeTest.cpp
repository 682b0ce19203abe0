// SPDX-License-Identifier: MIT
// With a box, a JPEG is decoded at the smallest DCT scale that stays at least
// twice the box-fitted size on both sides, never above the full size, and the
// record still reports the full size. Other formats and calls without a box
// decode whole.

#include "PictureFixtures.h"
#include "model/PhotoItem.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct ReducedCase {
    int nWidth, nHeight; // as stored
    int nBoxWidth, nBoxHeight;
    int nDecodeWidth, nDecodeHeight;
};

const ReducedCase kReduced[] = {
    {4000, 3000, 240, 160, 500, 375}, // fitted 213 x 160: 1/8 is already twice that
    {2000, 1000, 240, 160, 500, 250}, // fitted 240 x 120: 1/8 (250) is short, 2/8 is not
    {1920, 1280, 240, 160, 480, 320}, // fitted 240 x 160: 2/8 is exactly twice that, enough
    {641, 480, 240, 160, 480, 360},   // fitted 213 x 160: 6/8 is the first at 426 x 320
    {1001, 667, 240, 160, 500, 333},  // sizes not multiples of 8 round down
    {300, 200, 240, 160, 300, 200},   // twice the fitted size is more than the picture
    {200, 100, 240, 160, 200, 100},   // already fits: never enlarged
    {2000, 1000, 0, 0, 2000, 1000},   // no box: the full size
};

class ReducedDecode : public testing::TestWithParam<ReducedCase> {};

TEST_P(ReducedDecode, DecodesAtTheChosenScaleAndReportsTheFullSize)
{
    const ReducedCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path("photo.jpg");
    WriteWithQt(path, QuadrantImage(c.nWidth, c.nHeight), "jpeg", 90);

    const PicturePtr picture = Load(path, c.nBoxWidth, c.nBoxHeight);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, c.nDecodeWidth);
    EXPECT_EQ(picture->height, c.nDecodeHeight);
    EXPECT_EQ(picture->sourceWidth, c.nWidth);
    EXPECT_EQ(picture->sourceHeight, c.nHeight);
    // Top left red and bottom right white, whatever the scale.
    const Rgb topLeft = PixelAt(*picture, picture->width / 4, picture->height / 4);
    const Rgb bottomRight = PixelAt(*picture, picture->width * 3 / 4, picture->height * 3 / 4);
    EXPECT_GT(topLeft.r, 230);
    EXPECT_LT(topLeft.g, 25);
    EXPECT_GT(bottomRight.b, 230);
    EXPECT_GT(bottomRight.g, 230);
}

INSTANTIATE_TEST_SUITE_P(Jpeg, ReducedDecode, testing::ValuesIn(kReduced),
                         [](const testing::TestParamInfo<ReducedCase>& info) {
                             const ReducedCase& c = info.param;
                             return std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) +
                                    "_box" + std::to_string(c.nBoxWidth);
                         });

// A picture of one grey level, written at strPath, which it returns.
std::string WriteGrey(const std::string& strPath, int nWidth, int nHeight, int nLevel,
                      const char* szFormat, int nQuality)
{
    QImage image(nWidth, nHeight, QImage::Format_Grayscale8);
    image.fill(nLevel);
    WriteWithQt(strPath, image, szFormat, nQuality);
    return strPath;
}

TEST(ReducedDecode, OtherFormatsDecodeWholeEvenWithABox)
{
    CPictureFolder folder;
    const std::string path = folder.Path("photo.png");
    WriteWithQt(path, QuadrantImage(1000, 500), "png");
    const PicturePtr picture = Load(path, 240, 160);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 1000);
    EXPECT_EQ(picture->height, 500);
}

TEST(ReducedDecode, AJpegTooLargeToDecodeWholeStillLoadsAtAReducedSize)
{
    // 48 MP is more than one decode may hold; only the reduced path can read
    // it. Grey keeps the test's own image small.
    CPictureFolder folder;
    const std::string path = WriteGrey(folder.Path("large.jpg"), 8000, 6000, 90, "jpeg", 90);

    EXPECT_EQ(Load(path), nullptr);
    const PicturePtr picture = Load(path, 240, 160);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 1000);
    EXPECT_EQ(picture->height, 750);
    EXPECT_EQ(picture->sourceWidth, 8000);
    EXPECT_EQ(picture->sourceHeight, 6000);
    EXPECT_NEAR(PixelAt(*picture, 400, 300).g, 90, 2);
}

TEST(ReducedDecode, ACameraSizedPngDecodesWhole)
{
    // 20 MP, as a 20 MP camera's PNG export: within one decode's bound.
    CPictureFolder folder;
    const std::string path = WriteGrey(folder.Path("camera.png"), 5472, 3648, 200, "png", 0);
    const PicturePtr picture = Load(path, 240, 160);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 5472);
    EXPECT_EQ(picture->sourceHeight, 3648);
}

TEST(ReducedDecode, AFittedPhotoMatchesTheFullDecodeFittedTheSameWay)
{
    // Gentle detail that the screen size can still show: the reduced decode must
    // give the same picture as the full one, not a blurred or aliased one.
    CPictureFolder folder;
    const std::string path = folder.Path("photo.jpg");
    QImage image(2400, 1800, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb(int(127 + 120 * std::sin(x / 40.0)),
                                int(127 + 120 * std::cos(y / 55.0)),
                                int(127 + 120 * std::sin((x + y) / 70.0))));
    WriteWithQt(path, image, "jpeg", 92);

    CPhotoItem photo;
    photo.Load(path);
    ASSERT_NE(photo.GetPicture(), nullptr);
    ASSERT_EQ(photo.GetPicture()->width, 213);
    ASSERT_EQ(photo.GetPicture()->height, 160);

    const PicturePtr full = Load(path);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(PPL_ScalePictureWithFilter(full.get(), 213, 160, kPplFilterLanczos3), 1);
    EXPECT_GT(Psnr(*photo.GetPicture(), *full), 38.0);
}

} // namespace
