// SPDX-License-Identifier: MIT
// A photo's EXIF orientation is applied: the picture comes back upright, and its
// sizes, the reported source size among them, are those of the upright picture.

#include "PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

struct OrientationCase {
    int nOrientation;
    bool bTurned; // a quarter turn swaps width and height
    // Where the upright picture's pixel (u, v) was stored, in a stored picture
    // of w x h.
    void (*stored)(int u, int v, int w, int h, int& x, int& y);
};

const OrientationCase kOrientations[] = {
    {1, false, [](int u, int v, int, int, int& x, int& y) { x = u, y = v; }},
    {2, false, [](int u, int v, int w, int, int& x, int& y) { x = w - 1 - u, y = v; }},
    {3, false, [](int u, int v, int w, int h, int& x, int& y) { x = w - 1 - u, y = h - 1 - v; }},
    {4, false, [](int u, int v, int, int h, int& x, int& y) { x = u, y = h - 1 - v; }},
    {5, true, [](int u, int v, int, int, int& x, int& y) { x = v, y = u; }},
    {6, true, [](int u, int v, int, int h, int& x, int& y) { x = v, y = h - 1 - u; }},
    {7, true, [](int u, int v, int w, int h, int& x, int& y) { x = w - 1 - v, y = h - 1 - u; }},
    {8, true, [](int u, int v, int w, int, int& x, int& y) { x = w - 1 - v, y = u; }},
};

// Checks the upright picture against the stored quadrants at the centres of its
// own quadrants, where JPEG keeps plain colours.
void ExpectUpright(const PPL_Picture& picture, const OrientationCase& c)
{
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const int u = picture.width * (1 + 2 * qx) / 4;
            const int v = picture.height * (1 + 2 * qy) / 4;
            // The same point in the stored picture, both counted in thousandths
            // of their sides.
            int x = 0;
            int y = 0;
            c.stored(u * 1000 / picture.width, v * 1000 / picture.height, 1000, 1000, x, y);
            const int nQuadrant = (y >= 500 ? 2 : 0) + (x >= 500 ? 1 : 0);
            const Rgb expected = QuadrantColor(nQuadrant);
            const Rgb actual = PixelAt(picture, u, v);
            EXPECT_NEAR(actual.r, expected.r, 16)
                << "orientation " << c.nOrientation << " at " << u << "," << v;
            EXPECT_NEAR(actual.g, expected.g, 16)
                << "orientation " << c.nOrientation << " at " << u << "," << v;
            EXPECT_NEAR(actual.b, expected.b, 16)
                << "orientation " << c.nOrientation << " at " << u << "," << v;
        }
}

class PictureOrientation : public testing::TestWithParam<OrientationCase> {
protected:
    // Writes the quadrants, stored at nWidth x nHeight, tagged with the case's
    // orientation.
    std::string WriteTurned(int nWidth, int nHeight)
    {
        const std::string path = m_folder.Path("turned.jpg");
        WriteBytes(path, JpegWithOrientation(QuadrantImage(nWidth, nHeight), GetParam().nOrientation));
        return path;
    }

    // The upright size of a picture stored at nWidth x nHeight.
    void ExpectUprightSize(int nActualWidth, int nActualHeight, int nWidth, int nHeight) const
    {
        EXPECT_EQ(nActualWidth, GetParam().bTurned ? nHeight : nWidth);
        EXPECT_EQ(nActualHeight, GetParam().bTurned ? nWidth : nHeight);
    }

private:
    CPictureFolder m_folder;
};

TEST_P(PictureOrientation, FullDecodeIsUpright)
{
    const OrientationCase& c = GetParam();
    const PicturePtr picture = Load(WriteTurned(96, 48));
    ASSERT_NE(picture, nullptr);
    ExpectUprightSize(picture->width, picture->height, 96, 48);
    EXPECT_EQ(picture->sourceWidth, picture->width);
    EXPECT_EQ(picture->sourceHeight, picture->height);
    ExpectUpright(*picture, c);
}

TEST_P(PictureOrientation, ReducedDecodeIsUprightAndKeepsProportions)
{
    const OrientationCase& c = GetParam();
    const std::string path = WriteTurned(1600, 800);

    // Upright, a turned picture is 800 x 1600 and fits the box at 80 x 160;
    // twice that is 160 x 320, which the 2/8 scale (200 x 400) is the first to
    // reach. The box must be turned with the picture before the decode, or the
    // decode would be squashed.
    const PicturePtr picture = Load(path, 240, 160);
    ASSERT_NE(picture, nullptr);
    ExpectUprightSize(picture->sourceWidth, picture->sourceHeight, 1600, 800);
    if (c.bTurned) {
        EXPECT_EQ(picture->width, 200);
        EXPECT_EQ(picture->height, 400);
    }
    else {
        // Fitted at 240 x 120, so at least 480 x 240: the 3/8 scale.
        EXPECT_EQ(picture->width, 600);
        EXPECT_EQ(picture->height, 300);
    }
    ExpectUpright(*picture, c);
}

TEST_P(PictureOrientation, FittedLoadIsUprightAtTheFittedSize)
{
    const OrientationCase& c = GetParam();
    PictureStatus status = PictureStatus::Pending;
    const PicturePtr picture = LoadFitted(WriteTurned(1600, 800), 240, 160, &status);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(status, PictureStatus::Loaded);
    ExpectUprightSize(picture->sourceWidth, picture->sourceHeight, 1600, 800);
    EXPECT_EQ(picture->width, c.bTurned ? 80 : 240);
    EXPECT_EQ(picture->height, c.bTurned ? 160 : 120);
    ExpectUpright(*picture, c);
}

INSTANTIATE_TEST_SUITE_P(Exif, PictureOrientation, testing::ValuesIn(kOrientations),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             return "Orientation" + std::to_string(info.param.nOrientation);
                         });

} // namespace
