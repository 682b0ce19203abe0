// SPDX-License-Identifier: MIT
// PPL_LoadFittedPicture gives what a full decode resampled to the fitted size
// gives, for the JPEG, PNG and WebP files it decodes row by row and for the
// formats it leaves to the general readers; it holds a few rows, not the
// picture; it says why when it gives no picture, and never waits on a file
// that is not a regular one.

#include "PictureFixtures.h"
#include "picture/FittedDecoders.h"
#include "picture/PictureFit.h"
#include "picture/PictureStreams.h"
#include "picture/RowResampler.h"

#include <QImageWriter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <jpeglib.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// Smooth waves in every channel: detail the fitted size can still show, and
// that no decoder keeps exactly, so that a wrong scale or a lost row shows.
QImage WavesImage(int nWidth, int nHeight, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < nHeight; ++y) {
        auto* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < nWidth; ++x)
            pRow[x] =
                qRgba(int(127 + 120 * std::sin(x / 23.0)), int(127 + 120 * std::cos(y / 31.0)),
                      int(127 + 120 * std::sin((x + y) / 41.0)), 255 * x / std::max(1, nWidth - 1));
    }
    return image.convertToFormat(format);
}

// The full decode, resampled to the fitted size as CPhotoItem::Load always did.
PicturePtr FullDecodeFitted(const std::string& strPath, int nBoxWidth, int nBoxHeight)
{
    PicturePtr picture = Load(strPath);
    if (picture == nullptr)
        return nullptr;
    const FittedSize fitted =
        FitIntoBox(picture->sourceWidth, picture->sourceHeight, nBoxWidth, nBoxHeight);
    if ((fitted.nWidth != picture->width || fitted.nHeight != picture->height) &&
        PPL_ScalePictureWithFilter(picture.get(), fitted.nWidth, fitted.nHeight,
                                   kPplFilterLanczos3) != 1)
        return nullptr;
    return picture;
}

using Writer = std::function<void(const std::string&)>;

// The image is made only when the case runs.
Writer Qt(std::function<QImage()> make, const char* szFormat, int nQuality = -1)
{
    return [=](const std::string& strPath) { WriteWithQt(strPath, make(), szFormat, nQuality); };
}

std::function<QImage()> Waves(int nWidth, int nHeight,
                              QImage::Format format = QImage::Format_RGB888)
{
    return [=] { return WavesImage(nWidth, nHeight, format); };
}

std::function<QImage()> Noise(int nWidth, int nHeight)
{
    return [=] { return NoiseImage(nWidth, nHeight); };
}

Writer ProgressiveJpeg(std::function<QImage()> make)
{
    return [=](const std::string& strPath) {
        QImageWriter writer(QString::fromStdString(strPath), "jpeg");
        writer.setQuality(90);
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(make())) << strPath;
    };
}

Writer Png(PngSpec spec)
{
    return [=](const std::string& strPath) { WritePng(strPath, spec); };
}

constexpr int kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6;

struct FittedCase {
    const char* szName;
    const char* szFile;
    Writer write;
    double minPsnr; // against the full decode resampled
};

const FittedCase kFitted[] = {
    // JPEG sizes whose scaled decode rounds up, and one already small enough.
    {"Jpeg1680x1050", "p.jpg", Qt(Waves(1680, 1050), "jpeg", 92), 40},
    {"Jpeg1600x1203", "p.jpg", Qt(Waves(1600, 1203), "jpeg", 92), 40},
    {"Jpeg1001x667", "p.jpg", Qt(Waves(1001, 667), "jpeg", 92), 40},
    {"Jpeg4001x3001", "p.jpg", Qt(Waves(4001, 3001), "jpeg", 92), 40},
    {"Jpeg641x481", "p.jpg", Qt(Waves(641, 481), "jpeg", 92), 40},
    {"JpegGrey1001x667", "p.jpg", Qt(Waves(1001, 667, QImage::Format_Grayscale8), "jpeg", 92), 40},
    {"JpegProgressive", "p.jpg", ProgressiveJpeg(Waves(1600, 1203)), 40},
    {"JpegProgressiveEighth", "p.jpg", ProgressiveJpeg(Waves(4001, 3001)), 40},
    {"JpegFits", "p.jpg", Qt(Waves(201, 99), "jpeg", 92), 99},
    // PNG of every colour type and depth, plain and interlaced: the same pixels
    // through the same filter, so equal but for the rounding of 16 bits and
    // alpha.
    {"PngRgb", "p.png", Png({997, 601, kRgb, 8}), 50},
    {"PngRgbInterlaced", "p.png", Png({997, 601, kRgb, 8, true}), 50},
    {"PngRgb16", "p.png", Png({997, 601, kRgb, 16}), 50},
    {"PngRgba", "p.png", Png({997, 601, kRgba, 8}), 50},
    {"PngRgba16Interlaced", "p.png", Png({997, 601, kRgba, 16, true}), 50},
    {"PngPalette", "p.png", Png({997, 601, kPalette, 8}), 50},
    {"PngPalette4Transparent", "p.png", Png({997, 601, kPalette, 4, false, true}), 50},
    {"PngGrey", "p.png", Png({997, 601, kGrey, 8}), 50},
    {"PngGrey2", "p.png", Png({997, 601, kGrey, 2}), 50},
    {"PngGrey16Interlaced", "p.png", Png({997, 601, kGrey, 16, true}), 50},
    {"PngGreyAlpha", "p.png", Png({997, 601, kGreyAlpha, 8}), 50},
    {"PngFits", "p.png", Png({203, 101, kRgba, 8}), 50},
    {"PngOneRow", "p.png", Png({1203, 1, kRgb, 8}), 50},
    // WebP: scaled by libwebp itself, averaging areas, straight to the fitted size.
    {"WebpLossy", "p.webp", Qt(Waves(1500, 1001), "webp", 90), 38},
    {"WebpLossless", "p.webp", Qt(Waves(901, 601), "webp", 100), 38},
    {"WebpAlpha", "p.webp", Qt(Waves(1500, 1001, QImage::Format_ARGB32), "webp", 90), 38},
    // Left to the general readers, then scaled.
    {"Tiff", "p.tif", Qt(Waves(801, 503), "tiff"), 99},
    {"Bmp", "p.bmp", Qt(Waves(801, 503), "bmp"), 99},
};

// Names each case of a table by its szName.
struct ByName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.szName;
    }
};

class FittedLoad : public testing::TestWithParam<FittedCase> {};

TEST_P(FittedLoad, EqualsTheFullDecodeResampled)
{
    const FittedCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path(c.szFile);
    c.write(path);
    const PicturePtr reference = FullDecodeFitted(path, 240, 160);
    ASSERT_NE(reference, nullptr);

    PictureStatus status = PictureStatus::Pending;
    const PicturePtr picture = LoadFitted(path, 240, 160, &status);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(status, PictureStatus::Loaded);
    ASSERT_EQ(picture->width, reference->width);
    ASSERT_EQ(picture->height, reference->height);
    EXPECT_EQ(picture->sourceWidth, reference->sourceWidth);
    EXPECT_EQ(picture->sourceHeight, reference->sourceHeight);
    ASSERT_NE(PPL_BytesPerPixel(picture->layout), 0);
    EXPECT_GE(Psnr(*picture, *reference), c.minPsnr);
}

INSTANTIATE_TEST_SUITE_P(Formats, FittedLoad, testing::ValuesIn(kFitted), ByName());

// The bytes of a picture's rows nFirstRow up to nEndRow, counted from the top.
Bytes TopRows(const PPL_Picture& picture, int nFirstRow, int nEndRow)
{
    const std::size_t nRowBytes =
        std::size_t(picture.width) * std::size_t(PPL_BytesPerPixel(picture.layout));
    Bytes rows;
    for (int y = nFirstRow; y < nEndRow; ++y) {
        const std::uint8_t* pRow = picture.pixels + std::size_t(picture.height - 1 - y) * nRowBytes;
        rows.insert(rows.end(), pRow, pRow + nRowBytes);
    }
    return rows;
}

struct RowsToldCase {
    const char* szName;
    const char* szFile;
    Writer write;
    bool bTold; // rows come out fitted and in screen order
};

const RowsToldCase kRowsTold[] = {
    {"WebpLossy", "p.webp", Qt(Noise(1200, 800), "webp", 90), true},
    {"WebpLossyFits", "p.webp", Qt(Noise(240, 160), "webp", 99), true},
    {"WebpLossless", "p.webp", Qt(Noise(1200, 800), "webp", 100), false},
    {"WebpAlpha", "p.webp", Qt(Waves(1500, 1001, QImage::Format_ARGB32), "webp", 90), false},
    {"Jpeg", "p.jpg", Qt(Noise(1200, 800), "jpeg", 90), false},
    {"Png", "p.png", Png({997, 601, kRgb, 8}), false},
};

class RowsTold : public testing::TestWithParam<RowsToldCase> {};

// Rows told are final: they are the returned picture's rows at the end, more
// at each call and never all of them, and the pixels are the load's without
// anyone told. A decoder that cannot tell says nothing.
TEST_P(RowsTold, AreTheFinalRowsOfThePictureLoaded)
{
    const RowsToldCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path(c.szFile);
    c.write(path);
    const PicturePtr alone = LoadFitted(path, 240, 160);
    ASSERT_NE(alone, nullptr);

    struct Told {
        const PPL_Picture* pPicture;
        int nTopRows;
        Bytes rows;
    };
    std::vector<Told> told;
    PictureStatus status = PictureStatus::Pending;
    const PicturePtr picture(PPL_LoadFittedPicture(
        path.c_str(), 240, 160, &status, [&](const PPL_Picture& partial, int nTopRows) {
            told.push_back({&partial, nTopRows, TopRows(partial, 0, nTopRows)});
        }));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(status, PictureStatus::Loaded);
    ASSERT_EQ(picture->width, alone->width);
    ASSERT_EQ(picture->height, alone->height);
    EXPECT_EQ(TopRows(*picture, 0, picture->height), TopRows(*alone, 0, alone->height));

    if (!c.bTold) {
        EXPECT_TRUE(told.empty());
        return;
    }
    // The file comes in pieces of at least 16 KiB, and rows are told after
    // each but the last.
    ASSERT_GT(ReadBytes(path).size(), 2u * 16 * 1024);
    EXPECT_GE(told.size(), 2u);
    int nLast = 0;
    for (const Told& t : told) {
        EXPECT_EQ(t.pPicture, picture.get());
        EXPECT_GT(t.nTopRows, nLast);
        EXPECT_LT(t.nTopRows, picture->height);
        EXPECT_EQ(t.rows, TopRows(*picture, 0, t.nTopRows)) << t.nTopRows;
        nLast = t.nTopRows;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RowsTold, testing::ValuesIn(kRowsTold), ByName());

// The scale a JPEG is decoded at, and libjpeg's own size for it: at least
// twice the fitted size, rounded up as libjpeg rounds, never a pixel less.
struct ScaleCase {
    int nWidth, nHeight; // as stored
    int nOrientation;
    int nNumerator, nDecodeWidth, nDecodeHeight;
};

const ScaleCase kScales[] = {
    {4000, 3000, 1, 1, 500, 375}, // fitted 213 x 160: 1/8 already twice that
    {4001, 3001, 1, 1, 501, 376}, // 1/8 rounds up on both sides
    {1680, 1050, 1, 4, 840, 525}, // fitted 240 x 150: 3/8 (630 x 394) qualifies, 1/2 is faster
    {1600, 1203, 1, 4, 800, 602}, // 3/8 gives 600 x 452; 1/2 rounds 601.5 up
    {1001, 667, 1, 4, 501, 334},  // fitted 240 x 159; 1/2 rounds up on both sides
    {2000, 1000, 1, 2, 500, 250}, // fitted 240 x 120: 1/8 (250) is short, 2/8 is not
    {641, 481, 1, 8, 641, 481},   // fitted 213 x 159: only 6/8 and up reach 426 x 318
    {300, 200, 1, 8, 300, 200},   // twice the fitted size is more than the picture
    {200, 100, 1, 8, 200, 100},   // already fits
    {1600, 800, 6, 2, 400, 200},  // upright 800 x 1600, fitted 80 x 160: the box turns
    {1600, 800, 1, 4, 800, 400},  // fitted 240 x 120 needs 480 x 240: 3/8, or 1/2
    // 2/8 gives exactly twice the fitted size, which is enough: not 3/8 (and
    // then 1/2), which would decode more than twice the pixels.
    {1920, 1280, 1, 2, 480, 320}, // fitted 240 x 160, limited by the width
    {1200, 1280, 1, 2, 300, 320}, // fitted 150 x 160, limited by the height
};

class JpegScaleChoice : public testing::TestWithParam<ScaleCase> {};

TEST_P(JpegScaleChoice, TakesLibjpegsOwnSizeAtTheChosenScale)
{
    const ScaleCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path("p.jpg");
    WriteBytes(path, JpegWithOrientation(QuadrantImage(c.nWidth, c.nHeight), c.nOrientation));
    const Bytes bytes = ReadBytes(path);
    JpegScale scale{};
    ASSERT_TRUE(ChooseJpegScale(bytes.data(), bytes.size(), 240, 160, scale));
    EXPECT_EQ(scale.nNumerator, c.nNumerator);
    EXPECT_EQ(scale.nWidth, c.nDecodeWidth);
    EXPECT_EQ(scale.nHeight, c.nDecodeHeight);
    EXPECT_EQ(scale.nOrientation, c.nOrientation);

    // The decode at that size fits the picture with all its rows.
    const PicturePtr picture = LoadFitted(path, 240, 160);
    ASSERT_NE(picture, nullptr);
    const bool bTurned = c.nOrientation >= 5;
    const FittedSize fitted = bTurned ? FitIntoBox(c.nHeight, c.nWidth, 240, 160)
                                      : FitIntoBox(c.nWidth, c.nHeight, 240, 160);
    EXPECT_EQ(picture->width, fitted.nWidth);
    EXPECT_EQ(picture->height, fitted.nHeight);
    const Rgb bottomRight = PixelAt(*picture, picture->width * 7 / 8, picture->height * 7 / 8);
    EXPECT_GT(bottomRight.g, 200);
}

INSTANTIATE_TEST_SUITE_P(Jpeg, JpegScaleChoice, testing::ValuesIn(kScales),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             const ScaleCase& c = info.param;
                             return std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) +
                                    "_orientation" + std::to_string(c.nOrientation);
                         });

// The whole stream decoded by libjpeg at 1/8 with its default settings, fitted
// by the library's resampler.
PicturePtr WholeStreamAtOneEighth(const Bytes& bytes, int nWidth, int nHeight)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool bGrey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = bGrey ? JCS_GRAYSCALE : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    CRowResampler resampler(int(info.output_width), int(info.output_height),
                            bGrey ? RowFormat::Grey8 : RowFormat::Rgb8, nWidth, nHeight);
    std::vector<std::uint8_t> row(std::size_t(info.output_width) * (bGrey ? 1 : 3));
    while (info.output_scanline < info.output_height) {
        JSAMPROW pRow = row.data();
        jpeg_read_scanlines(&info, &pRow, 1);
        resampler.PushRow(row.data());
    }
    jpeg_destroy_decompress(&info);
    return PicturePtr(resampler.Finish());
}

// At 1/8 a full-resolution component's block is read for its DC alone: its AC
// scans in a progressive file are left out, and the pixels are those of the
// whole stream at 1/8. Subsampled chroma is decoded at 2/8 and keeps its own.
struct ProgressiveCase {
    const char* szName;
    QImage::Format format;
    std::size_t nMaxDivisor; // what the stream shrinks to, at most 1 / this
};

const ProgressiveCase kProgressive[] = {
    {"Subsampled", QImage::Format_RGB888, 2}, // Qt writes colour at 4:2:0
    {"Grey", QImage::Format_Grayscale8, 4},
};

class ProgressiveAtOneEighth : public testing::TestWithParam<ProgressiveCase> {};

TEST_P(ProgressiveAtOneEighth, GivesThePixelsOfTheWholeStream)
{
    const ProgressiveCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path("p.jpg");
    ProgressiveJpeg(Waves(4000, 3000, c.format))(path);
    const Bytes bytes = ReadBytes(path);
    // libjpeg numbers the luminance, or the grey, component 1.
    const std::vector<std::uint8_t> dc = JpegWithoutAcScans(bytes.data(), bytes.size(), {1});
    ASSERT_FALSE(dc.empty());
    EXPECT_LT(dc.size(), bytes.size() / c.nMaxDivisor);
    EXPECT_TRUE(IsJpegStreamComplete(dc.data(), dc.size()));

    const PicturePtr whole = WholeStreamAtOneEighth(bytes, 213, 160);
    ASSERT_NE(whole, nullptr);
    const PicturePtr fitted = LoadFitted(path, 240, 160);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(Psnr(*fitted, *whole), 99);
}

INSTANTIATE_TEST_SUITE_P(Jpeg, ProgressiveAtOneEighth, testing::ValuesIn(kProgressive), ByName());

TEST(ProgressiveAtOneEighth, ASequentialFileHasNoScansToLeaveOut)
{
    CPictureFolder folder;
    const std::string path = folder.Path("p.jpg");
    WriteWithQt(path, WavesImage(400, 300), "jpeg", 90);
    const Bytes bytes = ReadBytes(path);
    EXPECT_TRUE(JpegWithoutAcScans(bytes.data(), bytes.size(), {1, 2, 3}).empty());
}

// A lossless WebP header alone, claiming nWidth x nHeight.
Bytes WebpLosslessHeader(int nWidth, int nHeight)
{
    const std::uint32_t bits = std::uint32_t(nWidth - 1) | std::uint32_t(nHeight - 1) << 14;
    Bytes bytes = {'R', 'I', 'F', 'F', 26,  0,  0, 0, 'W', 'E', 'B',
                   'P', 'V', 'P', '8', 'L', 14, 0, 0, 0,   0x2F};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(bits >> (8 * i)));
    bytes.resize(34, 0);
    return bytes;
}

// A grey progressive JPEG header alone: its coefficients would take 2 bytes a
// pixel, more than the decoder may hold, though the size itself is allowed.
Bytes ProgressiveJpegHeader(std::uint16_t nWidth, std::uint16_t nHeight)
{
    Bytes bytes = JpegHeader(nWidth, nHeight);
    const auto at = [&](std::uint8_t marker) {
        const std::uint8_t pattern[] = {0xFF, marker};
        return std::size_t(std::search(bytes.begin(), bytes.end(), pattern, pattern + 2) -
                           bytes.begin());
    };
    bytes[at(0xC0) + 1] = 0xC2; // SOF2
    bytes[at(0xDA) + 8] = 0;    // a DC scan: coefficients 0 to 0
    // The DC scan's Huffman table, which progressive files must define: one
    // code of one bit for the value 0.
    Bytes table = {0xFF, 0xC4, 0x00, 20, 0x00, 1};
    table.insert(table.end(), 15, 0);
    table.push_back(0);
    bytes.insert(bytes.begin() + std::ptrdiff_t(at(0xDA)), table.begin(), table.end());
    return bytes;
}

Bytes CutInHalf(const std::string& strPath)
{
    Bytes bytes = ReadBytes(strPath);
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// Makes the file of a case and gives its path.
using Maker = std::function<std::string(const CPictureFolder&)>;

Maker FileOf(const char* szFile, const std::function<Bytes(const CPictureFolder&)>& bytes)
{
    return [=](const CPictureFolder& folder) {
        const std::string path = folder.Path(szFile);
        WriteBytes(path, bytes(folder));
        return path;
    };
}

// A picture written whole by Qt or by hand, then cut in half.
Maker CutFileOf(const char* szFile, const Writer& write)
{
    return [=](const CPictureFolder& folder) {
        const std::string whole = folder.Path(std::string("whole-") + szFile);
        write(whole);
        const std::string path = folder.Path(szFile);
        WriteBytes(path, CutInHalf(whole));
        return path;
    };
}

#ifndef _WIN32
// A FIFO, made by make, where a photo is looked for.
Maker NodeOf(const char* szFile, int (*make)(const char*, mode_t), mode_t mode)
{
    return [=](const CPictureFolder& f) {
        const std::string path = f.Path(szFile);
        EXPECT_EQ(make(path.c_str(), mode), 0);
        return path;
    };
}
#endif

struct FailureCase {
    const char* szName;
    Maker make;
    PictureStatus status;
    bool bWholeLoadRefuses = true; // PPL_LoadPicture gives no picture either
};

const FailureCase kFailures[] = {
    {"Missing", [](const CPictureFolder& f) { return f.Path("missing.jpg"); },
     PictureStatus::NotFound},
    {"InAMissingFolder", [](const CPictureFolder& f) { return f.Path("none/missing.jpg"); },
     PictureStatus::NotFound},
    {"EmptyPath", [](const CPictureFolder&) { return std::string(); }, PictureStatus::NotFound},
    {"Folder",
     [](const CPictureFolder& f) {
         const std::string path = f.Path("folder.jpg");
         EXPECT_TRUE(std::filesystem::create_directory(path));
         return path;
     },
     PictureStatus::NotRegularFile},
#ifdef _WIN32 // Windows has no FIFOs or sockets in its folders
    {"Device", [](const CPictureFolder&) { return std::string("NUL"); },
     PictureStatus::NotRegularFile},
#else
    {"Fifo", NodeOf("fifo.jpg", mkfifo, 0600), PictureStatus::NotRegularFile},
    {"Socket",
     [](const CPictureFolder& f) {
         const std::string path = f.Path("socket.png");
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         EXPECT_LT(path.size(), sizeof address.sun_path);
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(fd); // the socket file stays
         return path;
     },
     PictureStatus::NotRegularFile},
    {"Device", [](const CPictureFolder&) { return std::string("/dev/zero"); },
     PictureStatus::NotRegularFile},
#endif
    {"Empty", FileOf("empty.jpg", [](const CPictureFolder&) { return Bytes(); }),
     PictureStatus::Damaged},
    {"Text", FileOf("text.txt", [](const CPictureFolder&) { return Bytes(300, 'a'); }),
     PictureStatus::Unsupported},
    {"CutJpeg", CutFileOf("cut.jpg", Qt(Noise(130, 70), "jpeg", 90)), PictureStatus::Damaged},
    // Cut inside its scan and closed again: Qt's reader, behind PPL_LoadPicture,
    // fills the rest with grey.
    {"CutAndClosedJpeg",
     FileOf("closed.jpg",
            [](const CPictureFolder& f) {
                const std::string whole = f.Path("whole.jpg");
                WriteWithQt(whole, NoiseImage(130, 70), "jpeg", 90);
                Bytes bytes = CutInHalf(whole);
                bytes.insert(bytes.end(), {0xFF, 0xD9});
                return bytes;
            }),
     PictureStatus::Damaged, false},
    {"CutProgressiveJpeg",
     CutFileOf("cut.jpg",
               [](const std::string& p) {
                   QImageWriter writer(QString::fromStdString(p), "jpeg");
                   writer.setProgressiveScanWrite(true);
                   EXPECT_TRUE(writer.write(NoiseImage(130, 70)));
               }),
     PictureStatus::Damaged},
    {"CutPng", CutFileOf("cut.png", Png({130, 70, kRgb, 8})), PictureStatus::Damaged},
    {"CutInterlacedPng", CutFileOf("cut.png", Png({130, 70, kRgb, 8, true})),
     PictureStatus::Damaged},
    {"CutWebp", CutFileOf("cut.webp", Qt(Noise(130, 70), "webp", 90)), PictureStatus::Damaged},
    {"CutLosslessWebp", CutFileOf("cut.webp", Qt(Noise(130, 70), "webp", 100)),
     PictureStatus::Damaged},
    {"CutTga",
     CutFileOf("cut.tga",
               [](const std::string& p) { WriteWithMagick(p, NoiseImage(130, 70), "TGA"); }),
     PictureStatus::Damaged},
    {"ZeroSizePng", FileOf("zero.png", [](const CPictureFolder&) { return PngHeader(0, 100); }),
     PictureStatus::Damaged},
    {"HugePng", FileOf("huge.png", [](const CPictureFolder&) { return PngHeader(100000, 100000); }),
     PictureStatus::TooLarge},
    {"HugeJpeg", FileOf("huge.jpg", [](const CPictureFolder&) { return JpegHeader(30000, 30000); }),
     PictureStatus::TooLarge},
    {"HugeProgressiveJpeg",
     FileOf("huge.jpg", [](const CPictureFolder&) { return ProgressiveJpegHeader(16384, 16000); }),
     PictureStatus::TooLarge},
    {"HugeWebp",
     FileOf("huge.webp", [](const CPictureFolder&) { return WebpLosslessHeader(16384, 16384); }),
     PictureStatus::TooLarge},
    {"HugeGif", FileOf("huge.gif", [](const CPictureFolder&) { return GifHeader(30000, 30000); }),
     PictureStatus::TooLarge},
};

// Runs a call on a thread of its own and waits a while: a call that blocks on
// a FIFO is a failure, and is then released by opening the FIFO's other end.
template <typename Call> auto WithinSeconds(const std::string& strPath, Call call)
{
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << strPath << " blocked";
        close(open(strPath.c_str(), O_WRONLY));
    }
    return result.get();
}

class FittedFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(FittedFailure, GivesNoPictureAndItsReasonAtOnce)
{
    const FailureCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = c.make(folder);
    if (IsSkipped()) // a writer this build lacks
        return;

    PictureStatus status = PictureStatus::Loaded;
    EXPECT_EQ(WithinSeconds(path, [&] { return LoadFitted(path, 240, 160, &status); }), nullptr);
    EXPECT_EQ(status, c.status);
    if (c.bWholeLoadRefuses) {
        EXPECT_EQ(WithinSeconds(path, [&] { return Load(path, 240, 160); }), nullptr);
        EXPECT_EQ(WithinSeconds(path, [&] { return Load(path); }), nullptr);
    }
    if (c.status != PictureStatus::TooLarge && c.status != PictureStatus::Damaged) {
        EXPECT_EQ(
            WithinSeconds(path, [&] { return PPL_EstimateLoadBytes(path.c_str(), 240, 160); }), 0u);
    }
    EXPECT_EQ(WithinSeconds(path, [&] { return LoadFitted(path, 240, 160); }), nullptr)
        << "without a status";
}

INSTANTIATE_TEST_SUITE_P(Reasons, FittedFailure, testing::ValuesIn(kFailures), ByName());

// A large photo's fitted loading holds a few of its rows, never the picture:
// 3000 x 2000 would be 18 to 24 MB decoded whole. The file's bytes are read
// into memory whole.
constexpr std::int64_t kRowsAllowance = std::int64_t(6) << 20;

struct MemoryCase {
    const char* szName;
    const char* szFile;
    Writer write;
};

const MemoryCase kMemory[] = {
    {"Png", "large.png", Png({3000, 2000, kRgb, 8})},
    {"PngAlpha", "large.png", Png({3000, 2000, kRgba, 8})},
    {"Webp", "large.webp", Qt(Waves(3000, 2000), "webp", 80)},
    {"Jpeg", "large.jpg", Qt(Waves(3000, 2000), "jpeg", 90)},
};

class FittedMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(FittedMemory, HoldsAFewRowsNotThePicture)
{
    const MemoryCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path(c.szFile);
    c.write(path);
    // Warm the decoders up, so that their libraries' start-up does not count.
    ASSERT_NE(LoadFitted(path, 240, 160), nullptr);
    if (!CanMeasurePeakGrowth())
        GTEST_SKIP() << kNoPeakGrowth;
    ResetPeakResident();
    const std::int64_t nBefore = PeakResidentBytes();
    const PicturePtr picture = LoadFitted(path, 240, 160);
    ASSERT_NE(picture, nullptr);
    const std::int64_t nGrowth = PeakResidentBytes() - nBefore;
    EXPECT_LT(nGrowth, std::int64_t(std::filesystem::file_size(path)) + kRowsAllowance);
    EXPECT_EQ(picture->sourceWidth, 3000);
}

INSTANTIATE_TEST_SUITE_P(Formats, FittedMemory, testing::ValuesIn(kMemory), ByName());

// At 1/8 a progressive file's grey (or luminance) is its DC alone: the load
// and its estimate hold two bytes a block of it, not libjpeg's 128.
TEST(FittedMemory, AProgressiveFileAtOneEighthHoldsItsDcAlone)
{
    CPictureFolder folder;
    const std::string path = folder.Path("p.jpg");
    ProgressiveJpeg(Waves(4000, 3000, QImage::Format_Grayscale8))(path);
    const Bytes bytes = ReadBytes(path);
    const std::int64_t nWhole = JpegCoefficientBytes(bytes.data(), bytes.size());
    ASSERT_GE(nWhole, std::int64_t(4000) * 3000 * 2);
    const std::size_t nEstimate = PPL_EstimateLoadBytes(path.c_str(), 240, 160);
    EXPECT_GT(nEstimate, 0u);
    EXPECT_LT(nEstimate, std::size_t(nWhole) / 4);

    ASSERT_NE(LoadFitted(path, 240, 160), nullptr);
    if (!CanMeasurePeakGrowth())
        GTEST_SKIP() << kNoPeakGrowth;
    ResetPeakResident();
    const std::int64_t nBefore = PeakResidentBytes();
    const PicturePtr picture = LoadFitted(path, 240, 160);
    ASSERT_NE(picture, nullptr);
    EXPECT_LT(PeakResidentBytes() - nBefore, nWhole / 4);
    EXPECT_EQ(picture->width, 213);
}

TEST(FittedEstimate, FollowsWhatEachDecoderHolds)
{
    CPictureFolder folder;
    const auto estimate = [&](const std::string& strFile) {
        return PPL_EstimateLoadBytes(folder.Path(strFile).c_str(), 240, 160);
    };
    const std::size_t nPixels = 3000 * 2000;
    WritePng(folder.Path("plain.png"), {3000, 2000, kRgb, 8});
    WritePng(folder.Path("interlaced.png"), {3000, 2000, kRgb, 8, true});
    WriteWithQt(folder.Path("photo.jpg"), WavesImage(3000, 2000), "jpeg", 90);
    QImageWriter progressive(QString::fromStdString(folder.Path("progressive.jpg")), "jpeg");
    progressive.setProgressiveScanWrite(true);
    ASSERT_TRUE(progressive.write(WavesImage(3000, 2000)));
    WriteWithQt(folder.Path("lossless.webp"), WavesImage(3000, 2000), "webp", 100);
    WriteWithQt(folder.Path("photo.tif"), WavesImage(3000, 2000), "tiff");

    // The file's bytes are held while it decodes.
    const auto fileBytes = [&](const std::string& strFile) {
        return std::size_t(std::filesystem::file_size(folder.Path(strFile)));
    };
    for (const char* szFile : {"plain.png", "interlaced.png", "photo.jpg", "progressive.jpg",
                               "lossless.webp", "photo.tif"})
        EXPECT_GT(estimate(szFile), fileBytes(szFile)) << szFile;
    // Streamed: the file, a few rows and the fitted picture.
    EXPECT_LT(estimate("plain.png") - fileBytes("plain.png"), nPixels / 4);
    EXPECT_LT(estimate("photo.jpg") - fileBytes("photo.jpg"), nPixels / 4);
    // Held whole by the decoder.
    EXPECT_GE(estimate("interlaced.png"), nPixels * 3);
    EXPECT_GE(estimate("progressive.jpg"), nPixels * 2);
    EXPECT_GE(estimate("lossless.webp"), nPixels * 4);
    EXPECT_GE(estimate("photo.tif"), nPixels * 4);
#ifdef KALIDOR_TEST_MAGICK
    // Read by GraphicsMagick alone, at 8 bytes a pixel in its cache.
    WriteWithMagick(folder.Path("photo.pcx"), WavesImage(3000, 2000), "PCX");
    EXPECT_GE(estimate("photo.pcx"), nPixels * 8);
#endif
}

TEST(FittedThreads, ManyThreadsGiveWhatOneGives)
{
    CPictureFolder folder;
    std::vector<std::string> paths;
    const auto add = [&](const char* szFile, const Writer& write) {
        paths.push_back(folder.Path(szFile));
        write(paths.back());
    };
    add("a.jpg", Qt(Waves(1680, 1050), "jpeg", 90));
    add("b.png", Png({997, 601, kRgba, 16, true}));
    add("c.png", Png({997, 601, kPalette, 8}));
    add("d.webp", Qt(Waves(1500, 1001, QImage::Format_ARGB32), "webp", 90));
    add("e.tif", Qt(Waves(801, 503), "tiff"));
    paths.push_back(folder.Path("missing.jpg"));

    const auto loadAll = [&] {
        std::vector<Bytes> pixels;
        for (const std::string& path : paths) {
            const PicturePtr picture = LoadFitted(path, 240, 160);
            pixels.push_back(
                picture == nullptr
                    ? Bytes()
                    : Bytes(picture->pixels,
                            picture->pixels + std::size_t(picture->width) *
                                                  std::size_t(picture->height) *
                                                  std::size_t(PPL_BytesPerPixel(picture->layout))));
        }
        return pixels;
    };
    const std::vector<Bytes> expected = loadAll();
    ASSERT_EQ(std::count(expected.begin(), expected.end(), Bytes()), 1);
    std::vector<std::future<std::vector<Bytes>>> results;
    for (int i = 0; i < 6; ++i)
        results.push_back(std::async(std::launch::async, [&] {
            std::vector<Bytes> last;
            for (int n = 0; n < 3; ++n)
                last = loadAll();
            return last;
        }));
    for (auto& result : results)
        EXPECT_EQ(result.get(), expected);
}

} // namespace
