// SPDX-License-Identifier: MIT
// A photo holds its path in three parts and a picture fitted into 240 x 160,
// sized exactly as the fitting rule gives, or no picture for an unreadable file.

#include "TestFiles.h"
#include "model/PhotoItem.h"
#include "picture/PictureLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A picture's size and the size it must have once fitted into 240 x 160.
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

// The side that exceeds its limit more sets the scale, and fractions are cut off, not rounded: 640
// x 480 is limited by its height, and 640 * 160 / 480 = 213.3 gives 213. The limiting side itself
// can end one short, as 298 x 100 gives 239 and 1 x 303 gives 159. Pictures that already fit are
// not enlarged, so 100 x 50 stays.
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
    // Three empty parts joined with the full stop that always stands between title and extension.
    EXPECT_EQ(photo.GetFullPath(), ".");
}

// Uses sizes from the FitToScreen cases, so a real file must come out of Load with the size the
// rule gives.
TEST(PhotoItem, LoadFitsLargePicturesAndKeepsSmallOnes)
{
    TempFolder folder;
    const struct
    {
        int w, h, fw, fh;
    } cases[] = {{640, 480, 213, 160}, {298, 100, 239, 80}, {240, 161, 238, 160},
                 {240, 160, 240, 160}, {100, 50, 100, 50},  {1, 303, 1, 159}};
    for (const auto& c : cases) {
        // The size is in the file name, such as "640x480.png", so a failure message that prints
        // the path shows the case.
        const std::string path = folder.Path(std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
        WritePicture(path, c.w, c.h, Qt::blue);
        CPhotoItem photo;
        photo.Load(path);
        ASSERT_NE(photo.GetPicture(), nullptr) << path;
        EXPECT_EQ(photo.GetPicture()->width, c.fw) << path;
        EXPECT_EQ(photo.GetPicture()->height, c.fh) << path;
    }
}

// A failed load still stores the path, so the photo can stay in a list and name its file.
TEST(PhotoItem, UnreadableFileGivesAPhotoWithoutPicture)
{
    TempFolder folder;
    const std::string path = folder.Path("broken.jpg");
    WriteBytes(path, BytesOf("this is not a picture"));
    CPhotoItem photo;
    // Set before the load, to show that loading leaves the background colour alone.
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
    // "gone" has no extension, and the stored parts always join with a full stop.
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
    // A failed load must drop the earlier picture too, or the photo would show b.png under the
    // name of another file.
    photo.Load(folder.Path("none.png"));
    EXPECT_EQ(photo.GetPicture(), nullptr);
    EXPECT_EQ(photo.GetTitle(), "none");
}

// GetDirectory gives the directory ready to stand before a file name: with its separator, a single
// one for the root, and empty for a bare name.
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

// What a load says of each kind of file.
struct StatusCase {
    const char* szName;
    PictureStatus status;
};

class PhotoItemStatus : public testing::TestWithParam<StatusCase> {};

// Each case gets the same files and loads one of them. missing.png is never written, and
// folder.png is a directory, so a picture's extension alone does not make it loadable.
TEST_P(PhotoItemStatus, LoadSaysWhyThereIsNoPicture)
{
    const StatusCase& c = GetParam();
    TempFolder folder;
    WritePicture(folder.Path("good.png"), 300, 200);
    WriteBytes(folder.Path("text.jpg"), BytesOf("this is not a picture"));
    std::filesystem::create_directory(folder.Path("folder.png"));
    CPhotoItem photo;
    EXPECT_EQ(photo.GetStatus(), PictureStatus::Pending);
    photo.Load(folder.Path(c.szName));
    EXPECT_EQ(photo.GetStatus(), c.status);
    // Checks both directions: a picture exists exactly when the status is Loaded.
    EXPECT_EQ(photo.GetPicture() != nullptr, c.status == PictureStatus::Loaded);
}

INSTANTIATE_TEST_SUITE_P(Files, PhotoItemStatus,
                         testing::Values(StatusCase{"good.png", PictureStatus::Loaded},
                                         StatusCase{"missing.png", PictureStatus::NotFound},
                                         StatusCase{"folder.png", PictureStatus::NotRegularFile},
                                         StatusCase{"text.jpg", PictureStatus::Unsupported}),
                         [](const testing::TestParamInfo<StatusCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so "good.png" becomes "good". The part before the full stop
                             // must therefore differ between cases.
                             std::string name = info.param.szName;
                             return name.substr(0, name.find('.'));
                         });

// Loads with the screen's limits. The caller owns the result and must either give it to a photo's
// SetPicture or free it with PPL_FreePicture.
PPL_Picture* LoadedPicture(const std::string& strPath)
{
    return PPL_LoadFittedPicture(strPath.c_str(), 240, 160, nullptr);
}

TEST(PhotoItem, SetPictureTakesThePictureAndItsStatus)
{
    TempFolder folder;
    WritePicture(folder.Path("a.png"), 90, 60);
    WritePicture(folder.Path("big.png"), 300, 200);
    CPhotoItem photo;
    // 90 x 60 already fits the screen, so the loader leaves the size as it is and the width can be
    // checked directly.
    photo.SetPicture(LoadedPicture(folder.Path("a.png")), PictureStatus::Loaded);
    ASSERT_NE(photo.GetPicture(), nullptr);
    EXPECT_EQ(photo.GetPicture()->width, 90);
    EXPECT_EQ(photo.GetStatus(), PictureStatus::Loaded);

    // The old picture is freed (the sanitizer build sees a leak otherwise).
    photo.SetPicture(nullptr, PictureStatus::Damaged);
    EXPECT_EQ(photo.GetPicture(), nullptr);
    EXPECT_EQ(photo.GetStatus(), PictureStatus::Damaged);
    photo.SetPicture(nullptr, PictureStatus::Pending);
    EXPECT_EQ(photo.GetStatus(), PictureStatus::Pending);

    // The status follows the picture: never Loaded without one.
    photo.SetPicture(nullptr, PictureStatus::Loaded);
    EXPECT_NE(photo.GetStatus(), PictureStatus::Loaded);
    photo.SetPicture(LoadedPicture(folder.Path("a.png")), PictureStatus::Pending);
    // Pending was passed along with a picture, and the picture decides.
    EXPECT_EQ(photo.GetStatus(), PictureStatus::Loaded);

    // A picture larger than the screen is not held.
    photo.SetPicture(PPL_LoadPicture(folder.Path("big.png").c_str()), PictureStatus::Loaded);
    // PPL_LoadPicture does not fit the picture, so it arrives as 300 x 200, beyond 240 x 160. The
    // photo refuses it and does not take over the Loaded status that came with it.
    EXPECT_EQ(photo.GetPicture(), nullptr);
    EXPECT_NE(photo.GetStatus(), PictureStatus::Loaded);
}

TEST(PhotoItem, LoadGivesTheFittedLoadersPicture)
{
    TempFolder folder;
    WritePicture(folder.Path("photo.png"), 640, 427, [](int x, int y) { return QColor(x % 256, y % 256, (x * y) % 256); });
    CPhotoItem photo;
    photo.Load(folder.Path("photo.png"));
    ASSERT_NE(photo.GetPicture(), nullptr);
    // A second, separate load of the same file, to compare with what the photo holds.
    PPL_Picture* pFitted = LoadedPicture(folder.Path("photo.png"));
    ASSERT_NE(pFitted, nullptr);
    // Width and height must match before the pixels are compared, as the byte count below comes
    // from pFitted alone and is used to read both pictures.
    ASSERT_EQ(photo.GetPicture()->width, pFitted->width);
    ASSERT_EQ(photo.GetPicture()->height, pFitted->height);
    // Rows follow one another without padding, so the whole picture is one run of width * height *
    // bytes per pixel. The cast comes first to keep the product out of int.
    const std::size_t nBytes =
        std::size_t(pFitted->width) * pFitted->height * PPL_BytesPerPixel(pFitted->layout);
    EXPECT_TRUE(std::equal(pFitted->pixels, pFitted->pixels + nBytes, photo.GetPicture()->pixels));
    // This picture was never given to a photo, so the test frees it itself.
    PPL_FreePicture(pFitted);
}

// Windows takes "name." for "name" itself: there is no other file to fall back to.
#define KALIDOR_NO_DOTTED_NAMES() GTEST_SKIP() << "Windows has no names that end in a full stop"

// A name without extension is stored as "name."; on a file system where that
// is another name, loading the dotted path falls back to the bare one.
struct DotCase {
    // Also the name of the test, so it must be unique and hold only letters, digits and
    // underscores.
    const char* szCase;
    std::vector<const char*> files; // written as 20 x (10 * index + 10) pictures
    const char* szLoad;
    // The height tells which file was read: 10 for the first in files, 20 for the second.
    int nHeight;                    // of the picture held, 0 for none
    const char* szStored;           // the full path the photo keeps
    bool bTwoNames = false;         // needs "name." and "name" to be two files
};

class PhotoItemClosingDot : public testing::TestWithParam<DotCase> {};

// Loads a path, then loads the path the photo stored, as reopening a list would, and expects the
// same picture and the same stored path both times.
TEST_P(PhotoItemClosingDot, FallsBackToTheNameWithoutItsFullStop)
{
    const DotCase& c = GetParam();
#ifdef _WIN32
    // The skip returns from the test body, so no file is written on Windows for these cases.
    if (c.bTwoNames)
        KALIDOR_NO_DOTTED_NAMES();
#endif
    TempFolder folder;
    for (std::size_t i = 0; i < c.files.size(); ++i)
        WritePicture(folder.Path(c.files[i]), 20, int(10 * i + 10));
    CPhotoItem photo;
    photo.Load(folder.Path(c.szLoad));
    // No picture counts as height 0, so one comparison covers both found and missing files.
    EXPECT_EQ(photo.GetPicture() != nullptr ? photo.GetPicture()->height : 0, c.nHeight);
    EXPECT_EQ(photo.GetFullPath(), folder.Path(c.szStored));

    // What the list stores comes back with the same picture.
    CPhotoItem reopened;
    reopened.Load(photo.GetFullPath());
    EXPECT_EQ(reopened.GetPicture() != nullptr ? reopened.GetPicture()->height : 0, c.nHeight);
    EXPECT_EQ(reopened.GetFullPath(), photo.GetFullPath());
}

// A file whose name really ends in a full stop comes first: with both present, "holiday." gives
// height 20, not 10. The fallback is only for names without extension, so "a.b." does not find
// "a.b" and gives no picture.
INSTANTIATE_TEST_SUITE_P(
    Names, PhotoItemClosingDot,
    testing::Values(
        DotCase{"bare_name", {"holiday"}, "holiday", 10, "holiday."},
        DotCase{"stored_name", {"holiday"}, "holiday.", 10, "holiday."},
        DotCase{"dotted_file_first", {"holiday", "holiday."}, "holiday.", 20, "holiday.", true},
        DotCase{"an_extension_is_not_dropped", {"a.b"}, "a.b.", 0, "a.b.", true},
        DotCase{"missing", {}, "gone.", 0, "gone."}),
    [](const testing::TestParamInfo<DotCase>& info) { return info.param.szCase; });

TEST(PhotoItem, PathToReadLeavesOtherPathsAlone)
{
#ifdef _WIN32
    KALIDOR_NO_DOTTED_NAMES();
#endif
    TempFolder folder;
    WritePicture(folder.Path("holiday"), 20, 10);
    // Only "holiday" exists, so the stored form with the full stop leads to it.
    EXPECT_EQ(PathToRead(folder.Path("holiday.")), folder.Path("holiday"));
    // These come back unchanged: an existing bare name, a name with an extension even though no
    // such file exists, the special names "." and "..", the folder's own path with a full stop
    // added, and the empty path.
    for (const std::string& path : {folder.Path("holiday"), folder.Path("x.jpg"), folder.Path(".."),
                                    folder.Dir() + ".", std::string("."), std::string()})
        EXPECT_EQ(PathToRead(path), path);
    CPhotoItem photo;
    photo.SetPath(folder.Path("holiday"));
    // SetPath keeps the name as "holiday.", yet GetLoadPath must give the file that is really
    // there.
    EXPECT_EQ(photo.GetLoadPath(), folder.Path("holiday"));
}

} // namespace
