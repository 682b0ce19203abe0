// SPDX-License-Identifier: MIT
// The library's bounds (PictureLimits.h) decide, whatever reader a file goes
// to: a picture just within them loads, one just over them is too large, and
// neither is ever taken for a damaged file because a reader's own limit
// refused it first.

#include "PictureFixtures.h"
#include "picture/PictureLimits.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct LimitCase {
    const char* szName;
    const char* szFile;
    int nWidth;
    int nHeight;
    PictureStatus status;
    void (*write)(const std::string& strPath, int nWidth, int nHeight);
};

QImage Plain(int nWidth, int nHeight, QImage::Format format)
{
    QImage image(nWidth, nHeight, format);
    image.fill(QColor(40, 120, 200));
    return image;
}

// 16 bits a channel: Qt decodes it at 8 bytes a pixel.
void Tiff16(const std::string& strPath, int nWidth, int nHeight)
{
    WriteWithQt(strPath, Plain(nWidth, nHeight, QImage::Format_RGBX64), "tiff");
}

template <const char* szMagick>
void Magick(const std::string& strPath, int nWidth, int nHeight)
{
    WriteWithMagick(strPath, Plain(nWidth, nHeight, QImage::Format_RGB888), szMagick);
}

constexpr char kPcx[] = "PCX";
constexpr char kSgi[] = "SGI";
constexpr char kTga[] = "TGA";

// kMaxDecodedBytes at 8 bytes a pixel is 4096 x 4096, as is kMaxMagickPixels.
static_assert(kMaxDecodedBytes / 8 == 4096 * 4096);
static_assert(kMaxMagickPixels == 4096 * 4096);

const LimitCase kLimits[] = {
    {"Tiff16Within", "within.tif", 4096, 4096, PictureStatus::Loaded, Tiff16},
    {"Tiff16Over", "over.tif", 4097, 4096, PictureStatus::TooLarge, Tiff16},
    {"PcxWithin", "within.pcx", 4096, 4096, PictureStatus::Loaded, Magick<kPcx>},
    {"PcxOver", "over.pcx", 4097, 4096, PictureStatus::TooLarge, Magick<kPcx>},
    {"SgiWithin", "within.sgi", 4096, 4096, PictureStatus::Loaded, Magick<kSgi>},
    {"SgiOver", "over.sgi", 4097, 4096, PictureStatus::TooLarge, Magick<kSgi>},
    {"TgaWithin", "within.tga", 4096, 4096, PictureStatus::Loaded, Magick<kTga>},
    {"TgaOver", "over.tga", 4097, 4096, PictureStatus::TooLarge, Magick<kTga>},
};

void PrintTo(const LimitCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

class PictureLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(PictureLimits, WithinLoadsOverIsTooLarge)
{
    const LimitCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path(c.szFile);
    c.write(path, c.nWidth, c.nHeight);
    if (IsSkipped()) // a writer this build lacks
        return;
    PictureStatus status = PictureStatus::Pending;
    const PicturePtr picture = LoadFitted(path, 240, 160, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(picture != nullptr, c.status == PictureStatus::Loaded);
    if (picture != nullptr) {
        EXPECT_EQ(picture->sourceWidth, c.nWidth);
        EXPECT_EQ(PixelAt(*picture, 120, 80), (Rgb{40, 120, 200}));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureLimits, testing::ValuesIn(kLimits),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.szName);
                         });

// A file is read whole before it decodes: one past kMaxFileBytes is too large
// before a byte of it is read (sparse here, so that it costs no disk).
TEST(PictureLimits, AFileOverTheBoundIsTooLargeUnread)
{
    CPictureFolder folder;
    const std::string path = folder.Path("huge.png");
    WriteBytes(path, PngHeader(4000, 3000));
    std::filesystem::resize_file(path, std::uintmax_t(kMaxFileBytes) + 1);
    ResetPeakResident();
    const std::int64_t nBefore = PeakResidentBytes();
    PictureStatus status = PictureStatus::Pending;
    EXPECT_EQ(LoadFitted(path, 240, 160, &status), nullptr);
    EXPECT_EQ(status, PictureStatus::TooLarge);
    EXPECT_EQ(Load(path), nullptr);
    EXPECT_EQ(PPL_EstimateLoadBytes(path.c_str(), 240, 160), 0u);
    if (!CanMeasurePeakGrowth())
        GTEST_SKIP() << kNoPeakGrowth;
    EXPECT_LT(PeakResidentBytes() - nBefore, std::int64_t(16) << 20);
}

} // namespace
