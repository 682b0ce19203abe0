// SPDX-License-Identifier: MIT
// A photo framed for the screen: the default frame gives the fitted load's
// very pixels; quarter turns turn the upright picture clockwise before it is
// fitted; Fill covers the box and shows the crop window's part, wherever the
// window is put, for pictures larger or smaller than the box. The crop's
// fraction and its pixels agree both ways.

#include "PictureFixtures.h"
#include "picture/PhotoFrame.h"

#include <gtest/gtest.h>

namespace {

PicturePtr LoadFramed(const std::string& strPath, const PhotoFrame& frame)
{
    PictureStatus status = PictureStatus::Pending;
    PicturePtr picture(PPL_LoadFramedPicture(strPath.c_str(), 240, 160, frame, &status));
    EXPECT_EQ(status, picture ? PictureStatus::Loaded : status);
    return picture;
}

bool SamePixels(const PPL_Picture& a, const PPL_Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.layout != b.layout ||
        a.sourceWidth != b.sourceWidth || a.sourceHeight != b.sourceHeight)
        return false;
    const std::size_t n =
        std::size_t(a.width) * std::size_t(a.height) * std::size_t(PPL_BytesPerPixel(a.layout));
    return std::equal(a.pixels, a.pixels + n, b.pixels);
}

// Quadrants: 0 red (top left), 1 green (top right), 2 blue (bottom left), 3 white.
struct FrameCase {
    const char* name;
    int nWidth, nHeight; // of the file
    PhotoFrame frame;
    int nFramedWidth, nFramedHeight;
    int nSourceWidth, nSourceHeight; // upright, turned
    int corners[4]; // quadrant seen at the top left, top right, bottom left, bottom right
};

PhotoFrame Fill(std::uint32_t nX, std::uint32_t nY, int nTurns = 0)
{
    return {FrameMode::Fill, nTurns, nX, nY};
}

constexpr std::uint32_t kC = PhotoFrame::kCropCentre;
constexpr std::uint32_t kOne = PhotoFrame::kCropOne;

class PictureFraming : public testing::TestWithParam<FrameCase> {
protected:
    CPictureFolder m_folder;
};

TEST_P(PictureFraming, ShowsTheFramedPartUpright)
{
    const FrameCase& c = GetParam();
    const std::string path = m_folder.Path("photo.png");
    WriteWithQt(path, QuadrantImage(c.nWidth, c.nHeight), "png");
    const PicturePtr picture = LoadFramed(path, c.frame);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, c.nFramedWidth);
    EXPECT_EQ(picture->height, c.nFramedHeight);
    EXPECT_EQ(picture->sourceWidth, c.nSourceWidth);
    EXPECT_EQ(picture->sourceHeight, c.nSourceHeight);
    // A pixel in from each corner, clear of the filter's blur at the edges.
    const int xs[2] = {2, picture->width - 3};
    const int ys[2] = {2, picture->height - 3};
    for (int k = 0; k < 4; ++k) {
        const Rgb seen = PixelAt(*picture, xs[k & 1], ys[k >> 1]);
        const Rgb want = QuadrantColor(c.corners[k]);
        EXPECT_NEAR(seen.r, want.r, 24) << "corner " << k;
        EXPECT_NEAR(seen.g, want.g, 24) << "corner " << k;
        EXPECT_NEAR(seen.b, want.b, 24) << "corner " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PictureFraming,
    testing::Values(
        FrameCase{"fit", 400, 300, {}, 213, 160, 400, 300, {0, 1, 2, 3}},
        FrameCase{"fit, a quarter turn",
                  400,
                  300,
                  PhotoFrame{}.Turned(1),
                  120,
                  160,
                  300,
                  400,
                  {2, 0, 3, 1}},
        FrameCase{
            "fit, a half turn", 400, 300, PhotoFrame{}.Turned(2), 213, 160, 400, 300, {3, 2, 1, 0}},
        FrameCase{"fit, turned left",
                  400,
                  300,
                  PhotoFrame{}.Turned(-1),
                  120,
                  160,
                  300,
                  400,
                  {1, 3, 0, 2}},
        // A portrait covers the screen at 240 x 480; the window shows a third of it.
        FrameCase{"fill, top", 200, 400, Fill(kC, 0), 240, 160, 200, 400, {0, 1, 0, 1}},
        FrameCase{"fill, bottom", 200, 400, Fill(kC, kOne), 240, 160, 200, 400, {2, 3, 2, 3}},
        FrameCase{"fill, centred", 200, 400, Fill(kC, kC), 240, 160, 200, 400, {0, 1, 2, 3}},
        // A panorama covers it at 640 x 160; the window at the left shows red and blue.
        FrameCase{"fill, left", 800, 200, Fill(0, kC), 240, 160, 800, 200, {0, 0, 2, 2}},
        FrameCase{"fill, right", 800, 200, Fill(kOne, kC), 240, 160, 800, 200, {1, 1, 3, 3}},
        // Turned, the panorama stands 200 x 800: the top of the turned picture is its left.
        FrameCase{"fill, turned, top", 800, 200, Fill(kC, 0, 1), 240, 160, 200, 800, {2, 0, 2, 0}},
        // Smaller than the screen: scaled up to cover it.
        FrameCase{"fill, small", 60, 20, Fill(kC, kC), 240, 160, 60, 20, {0, 1, 2, 3}},
        // A thin picture's window alone is resampled, never its whole covering 240 x 120000.
        FrameCase{"fill, thin", 4, 2000, Fill(kC, 0), 240, 160, 4, 2000, {0, 1, 0, 1}},
        FrameCase{
            "fill, exactly the screen", 240, 160, Fill(0, 0), 240, 160, 240, 160, {0, 1, 2, 3}}),
    [](const testing::TestParamInfo<FrameCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(PictureFramingDefault, GivesTheFittedLoadsVeryPixels)
{
    CPictureFolder folder;
    const std::string jpeg = folder.Path("pattern.jpg");
    WriteWithQt(jpeg, PatternImage(1000, 700), "jpeg", 90);
    const std::string png = folder.Path("pattern.png");
    WriteWithQt(png, PatternImage(123, 456), "png");
    for (const std::string& path : {jpeg, png}) {
        const PicturePtr fitted = LoadFitted(path, 240, 160);
        const PicturePtr framed = LoadFramed(path, PhotoFrame{});
        ASSERT_NE(fitted, nullptr);
        ASSERT_NE(framed, nullptr);
        EXPECT_TRUE(SamePixels(*fitted, *framed)) << path;
    }
}

TEST(PictureFramingDefault, AFileThatCannotBeReadSaysWhy)
{
    CPictureFolder folder;
    PictureStatus status = PictureStatus::Loaded;
    EXPECT_EQ(PPL_LoadFramedPicture(folder.Path("missing.png").c_str(), 240, 160,
                                    PhotoFrame{}.Turned(1), &status),
              nullptr);
    EXPECT_EQ(status, PictureStatus::NotFound);
    WriteBytes(folder.Path("cut.png"), PngHeader(400, 300));
    EXPECT_EQ(
        PPL_LoadFramedPicture(folder.Path("cut.png").c_str(), 240, 160, Fill(kC, kC), &status),
        nullptr);
    EXPECT_EQ(status, PictureStatus::Damaged);
}

TEST(PictureFramingJpeg, TurnsComeAfterTheExifOrientation)
{
    // Stored 400 x 200 with orientation 6 (upright 200 x 400), then turned a
    // quarter more: 400 x 200 again, upside down from the stored picture.
    CPictureFolder folder;
    const std::string path = folder.Path("turned.jpg");
    WriteBytes(path, JpegWithOrientation(QuadrantImage(400, 200), 6));
    const PicturePtr picture = LoadFramed(path, PhotoFrame{}.Turned(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 240);
    EXPECT_EQ(picture->height, 120);
    EXPECT_EQ(picture->sourceWidth, 400);
    EXPECT_EQ(picture->sourceHeight, 200);
    const Rgb topLeft = PixelAt(*picture, 3, 3);
    EXPECT_GT(topLeft.r, 200); // white: the stored bottom right
    EXPECT_GT(topLeft.g, 200);
    EXPECT_GT(topLeft.b, 200);
}

TEST(CoverBox, OneSideMatchesTheBoxTheOtherCoversIt)
{
    const struct {
        int w, h, cw, ch;
    } cases[] = {{3024, 4032, 240, 320}, {4032, 3024, 240, 180}, {300, 100, 480, 160},
                 {240, 160, 240, 160},   {60, 20, 480, 160},     {1, 1000, 240, 240000},
                 {299, 200, 240, 161}};
    for (const auto& c : cases) {
        const FittedSize cover = CoverBox(c.w, c.h, 240, 160);
        EXPECT_EQ(cover.nWidth, c.cw) << c.w << " x " << c.h;
        EXPECT_EQ(cover.nHeight, c.ch) << c.w << " x " << c.h;
    }
}

TEST(CropFraction, PixelsComeBackAsDragged)
{
    for (const int nSlack : {0, 1, 80, 160, 399, 20000})
        for (int nPixels = 0; nPixels <= nSlack; nPixels += std::max(1, nSlack / 37))
            EXPECT_EQ(CropPixels(CropFraction(nPixels, nSlack), nSlack), nPixels) << nSlack;
    EXPECT_EQ(CropFraction(-5, 100), 0u);
    EXPECT_EQ(CropFraction(500, 100), PhotoFrame::kCropOne);
    EXPECT_EQ(CropPixels(PhotoFrame::kCropCentre, 161), 81);
    EXPECT_EQ(CropPixels(PhotoFrame::kCropOne, 320), 320);
}

} // namespace
