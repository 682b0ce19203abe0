// A photo holds its path in three parts and a picture fitted into 240 x 160,
// sized exactly as the fitting rule gives, or no picture for an unreadable file.

#include "TestFiles.h"
#include "model/PhotoItem.h"
#include "picture/PictureLibrary.h"

#include <gtest/gtest.h>

namespace {

struct FitCase
{
    int width, height, fittedWidth, fittedHeight;
};

class FitToScreenCases : public testing::TestWithParam<FitCase>
{
};

TEST_P(FitToScreenCases, GivesTheTruncatedProportionalSize)
{
    const FitCase& c = GetParam();
    const FittedSize fitted = FitToScreen(c.width, c.height);
    EXPECT_EQ(fitted.nWidth, c.fittedWidth);
    EXPECT_EQ(fitted.nHeight, c.fittedHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitToScreenCases,
                         testing::Values(FitCase{640, 480, 213, 160}, FitCase{1024, 768, 213, 160},
                                         FitCase{300, 100, 240, 80}, FitCase{100, 300, 53, 160},
                                         FitCase{3000, 2000, 240, 160}, FitCase{298, 100, 239, 80},
                                         FitCase{241, 161, 239, 160}, FitCase{240, 160, 240, 160},
                                         FitCase{100, 50, 100, 50}, FitCase{240, 161, 238, 160},
                                         // Thin pictures keep one pixel instead of vanishing.
                                         FitCase{1, 303, 1, 159}, FitCase{5000, 1, 240, 1}));

TEST(PhotoItem, StartsEmptyWithTheDefaultColour)
{
    CPhotoItem photo;
    EXPECT_EQ(photo.GetPicture(), nullptr);
    EXPECT_EQ(photo.GetColor(), 0x404040u);
    EXPECT_EQ(photo.GetPrevious(), nullptr);
    EXPECT_EQ(photo.GetNext(), nullptr);
    EXPECT_EQ(photo.GetFullPath(), ".");
}

TEST(PhotoItem, LoadFitsLargePicturesAndKeepsSmallOnes)
{
    TempFolder folder;
    const struct
    {
        int w, h, fw, fh;
    } cases[] = {{640, 480, 213, 160}, {298, 100, 239, 80}, {240, 161, 238, 160},
                 {240, 160, 240, 160}, {100, 50, 100, 50},  {1, 303, 1, 159}};
    for (const auto& c : cases) {
        const std::string path = folder.Path(std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
        WritePicture(path, c.w, c.h, Qt::blue);
        CPhotoItem photo;
        photo.Load(path);
        ASSERT_NE(photo.GetPicture(), nullptr) << path;
        EXPECT_EQ(photo.GetPicture()->width, c.fw) << path;
        EXPECT_EQ(photo.GetPicture()->height, c.fh) << path;
    }
}

TEST(PhotoItem, UnreadableFileGivesAPhotoWithoutPicture)
{
    TempFolder folder;
    const std::string path = folder.Path("broken.jpg");
    WriteBytes(path, BytesOf("this is not a picture"));
    CPhotoItem photo;
    photo.SetColor(0x123456);
    photo.Load(path);
    EXPECT_EQ(photo.GetPicture(), nullptr);
    EXPECT_EQ(photo.GetTitle(), "broken");
    EXPECT_EQ(photo.GetExtension(), "jpg");
    EXPECT_EQ(photo.GetFullPath(), path);
    EXPECT_EQ(photo.GetColor(), 0x123456u);

    CPhotoItem missing;
    missing.Load(folder.Path("gone"));
    EXPECT_EQ(missing.GetPicture(), nullptr);
    EXPECT_EQ(missing.GetFullPath(), folder.Path("gone."));
}

TEST(PhotoItem, LoadingAgainReplacesThePictureAndThePath)
{
    TempFolder folder;
    WritePicture(folder.Path("a.png"), 300, 100);
    WritePicture(folder.Path("b.png"), 50, 40);
    CPhotoItem photo;
    photo.Load(folder.Path("a.png"));
    ASSERT_NE(photo.GetPicture(), nullptr);
    photo.Load(folder.Path("b.png"));
    ASSERT_NE(photo.GetPicture(), nullptr);
    EXPECT_EQ(photo.GetPicture()->width, 50);
    EXPECT_EQ(photo.GetTitle(), "b");
    photo.Load(folder.Path("none.png"));
    EXPECT_EQ(photo.GetPicture(), nullptr);
    EXPECT_EQ(photo.GetTitle(), "none");
}

TEST(PhotoItem, DirectoryComesBackWithItsSeparator)
{
    CPhotoItem photo;
    photo.SetPath("/home/ann/beach.jpg");
    EXPECT_EQ(photo.GetDirectory(), "/home/ann/");
    photo.SetPath("/beach.jpg");
    EXPECT_EQ(photo.GetDirectory(), "/");
    EXPECT_EQ(photo.GetFullPath(), "/beach.jpg");
    photo.SetPath("beach.jpg");
    EXPECT_EQ(photo.GetDirectory(), "");
}

} // namespace
