// SPDX-License-Identifier: MIT
// Files that lie about their size, say nothing, end too soon or hold noise give
// no picture, whole or fitted, and a header's claim is refused before any
// memory is spent on it.

#include "PictureFixtures.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Makes files that no reader should accept, puts them in a CPictureFolder and expects Load and
// LoadFitted to return null for them. The input is bare headers with false sizes, good files cut
// short, and seeded random bytes. The first two come from tables that pair a file name with the
// function that makes its content. The header suite also compares peak memory around its loads, so
// the readers must be warmed up before the first reading.
struct HeaderCase {
    const char* szFile;
    Bytes (*header)(std::uint16_t, std::uint16_t);
};

// Adapters so that every format takes the sizes the same way.
Bytes Png(std::uint16_t w, std::uint16_t h)
{
    // The table's function pointer needs this exact signature, and PngHeader takes wider sizes: a
    // test below passes it 100000, which 16 bits cannot hold.
    return PngHeader(w, h);
}
Bytes Bmp(std::uint16_t w, std::uint16_t h)
{
    return BmpHeader(w, h);
}
Bytes Ras(std::uint16_t w, std::uint16_t h)
{
    return RasHeader(w, h);
}
Bytes Ppm(std::uint16_t w, std::uint16_t h)
{
    return PpmHeader(w, h);
}

const HeaderCase kHeaders[] = {
    {"claim.png", Png},        {"claim.bmp", Bmp},       {"claim.gif", GifHeader},
    {"claim.jpg", JpegHeader}, {"claim.tga", TgaHeader}, {"claim.pcx", PcxHeader},
    {"claim.sgi", SgiHeader},  {"claim.ras", Ras},       {"claim.ppm", Ppm},
};

// 65535 x 65535 is 4,294,836,225 pixels, just under 2^32, so the pixel count fits 32 unsigned bits
// while a byte count at two or more bytes a pixel does not. Zero is tried on both sides and on
// each alone.
const struct {
    std::uint16_t nWidth, nHeight;
} kClaims[] = {{30000, 30000}, {65535, 65535}, {65535, 20000}, {0, 0}, {0, 100}, {100, 0}};

// Loads a small picture through each reader once, so that plugins and
// GraphicsMagick's start-up do not count against the memory checks.
void WarmUpReaders(const CPictureFolder& folder)
{
    WriteWithQt(folder.Path("warm.png"), PatternImage(13, 7), "png");
    WriteWithQt(folder.Path("warm.jpg"), PatternImage(13, 7), "jpeg");
    ASSERT_NE(Load(folder.Path("warm.png")), nullptr);
    ASSERT_NE(Load(folder.Path("warm.jpg")), nullptr);
#ifdef KALIDOR_TEST_MAGICK
    WriteWithMagick(folder.Path("warm.pcx"), PatternImage(13, 7), "PCX");
    ASSERT_NE(Load(folder.Path("warm.pcx")), nullptr);
#endif
}

class HostileHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(HostileHeader, HugeAndZeroSizesGiveNoPictureAndCostNoMemory)
{
    const HeaderCase& c = GetParam();
    CPictureFolder folder;
    WarmUpReaders(folder);
    const bool bMeasured = CanMeasurePeakGrowth();
    if (bMeasured)
        ResetPeakResident();
    // The peak is a high-water mark, so one reading before the loop covers all six claims: a
    // single load that fills memory for its claim lifts it past the 16 MiB allowed.
    const std::int64_t nBefore = PeakResidentBytes();
    for (const auto& claim : kClaims) {
        const std::string path = folder.Path(c.szFile);
        WriteBytes(path, c.header(claim.nWidth, claim.nHeight));
        EXPECT_EQ(Load(path), nullptr) << claim.nWidth << " x " << claim.nHeight;
        EXPECT_EQ(Load(path, 240, 160), nullptr) << claim.nWidth << " x " << claim.nHeight;
        EXPECT_EQ(LoadFitted(path, 240, 160), nullptr) << claim.nWidth << " x " << claim.nHeight;
    }
    // The skip waits until here so that the null checks run even where memory cannot be measured;
    // a failure among them still fails the test.
    if (!bMeasured)
        GTEST_SKIP() << kNoPeakGrowth;
    // Even the smallest of the claims above would take hundreds of megabytes.
    EXPECT_LT(PeakResidentBytes() - nBefore, std::int64_t(16) << 20);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileHeader, testing::ValuesIn(kHeaders),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                             std::string name = info.param.szFile;
                             return name.substr(name.find('.') + 1);
                         });

TEST(HostileHeader, APngClaimingMoreThanFourBillionPixelsGivesNoPicture)
{
    CPictureFolder folder;
    const std::string path = folder.Path("claim.png");
    // 10,000,000,000 pixels do not fit 32 bits: a product kept in 32 would wrap to 1,410,065,408
    // and understate the claim.
    WriteBytes(path, PngHeader(100000, 100000));
    EXPECT_EQ(Load(path, 240, 160), nullptr);
    EXPECT_EQ(LoadFitted(path, 240, 160), nullptr);
}

struct CutCase {
    const char* szFile;
    void (*write)(const std::string&);
};

const CutCase kCuts[] = {
    {"cut.jpg", [](const std::string& p) { WriteWithQt(p, NoiseImage(130, 70), "jpeg", 90); }},
    {"cut.png", [](const std::string& p) { WriteWithQt(p, NoiseImage(130, 70), "png"); }},
    {"cut.bmp", [](const std::string& p) { WriteWithQt(p, NoiseImage(130, 70), "bmp"); }},
    {"cut.ppm", [](const std::string& p) { WriteWithQt(p, NoiseImage(130, 70), "ppm"); }},
    {"cut.tif", [](const std::string& p) { WriteWithQt(p, NoiseImage(130, 70), "tiff"); }},
    {"cut.webp", [](const std::string& p) { WriteWithQt(p, NoiseImage(130, 70), "webp", 90); }},
    {"cut.gif", [](const std::string& p) { WriteGif(p, NoiseImage(130, 70)); }},
    {"cut.tga", [](const std::string& p) { WriteWithMagick(p, NoiseImage(130, 70), "TGA"); }},
    {"rle.tga",
     [](const std::string& p) {
         // The length of run-length data does not follow from width and height, so a cut cannot be
         // found by comparing the file's size with its header, as it can for plain rows.
         WriteWithMagick(p, NoiseImage(130, 70), "TGA", EMagickStyle::Rle);
     }},
    {"cut.pcx", [](const std::string& p) { WriteWithMagick(p, NoiseImage(130, 70), "PCX"); }},
    {"cut.sgi", [](const std::string& p) { WriteWithMagick(p, NoiseImage(130, 70), "SGI"); }},
    {"cut.ras", [](const std::string& p) { WriteWithMagick(p, NoiseImage(130, 70), "SUN"); }},
};

class CutFile : public testing::TestWithParam<CutCase> {};

TEST_P(CutFile, AFileThatEndsTooSoonGivesNoPicture)
{
    const CutCase& c = GetParam();
    CPictureFolder folder;
    const std::string whole = folder.Path(c.szFile);
    c.write(whole);
    // A skip raised inside a helper ends only that helper, so the test has to look for it before
    // it reads the file back.
    if (IsSkipped()) // a writer this build lacks
        return;
    const Bytes bytes = ReadBytes(whole);
    // Keeps the three cuts distinct and shorter than the whole: 1001 bytes would give 750, 500 and
    // 40.
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_NE(Load(whole), nullptr); // the whole file is a good picture
    ASSERT_NE(LoadFitted(whole, 240, 160), nullptr);

    for (const std::size_t nKeep : {bytes.size() * 3 / 4, bytes.size() / 2, std::size_t(40)}) {
        const std::string cut = folder.Path(std::to_string(nKeep) + c.szFile);
        WriteBytes(cut, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(nKeep)));
        EXPECT_EQ(Load(cut), nullptr) << nKeep << " of " << bytes.size() << " bytes";
        EXPECT_EQ(Load(cut, 240, 160), nullptr) << nKeep << " of " << bytes.size() << " bytes";
        // Starts as the value a good load gives, so a LoadFitted that left it untouched would fail
        // the check for Damaged.
        PictureStatus status = PictureStatus::Loaded;
        EXPECT_EQ(LoadFitted(cut, 240, 160, &status), nullptr)
            << nKeep << " of " << bytes.size() << " bytes";
        EXPECT_EQ(status, PictureStatus::Damaged) << nKeep << " of " << bytes.size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CutFile, testing::ValuesIn(kCuts),
                         [](const testing::TestParamInfo<CutCase>& info) {
                             std::string name = info.param.szFile;
                             // The stem stays in the name because "cut.tga" and "rle.tga" share an
                             // extension: they become cut_tga and rle_tga, and test names must be
                             // unique.
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST(RandomFile, NoiseGivesNoPictureWhateverItsName)
{
    CPictureFolder folder;
    // The seed is fixed and the standard defines mt19937's output, so each run gets the same
    // bytes. One generator feeds all 30 files in turn, so adding a name or size changes the
    // content of those after it.
    std::mt19937 random(20240611);
    for (const char* szName : {"noise.jpg", "noise.png", "noise.bmp", "noise.gif", "noise.tif",
                               "noise.tga", "noise.pcx", "noise.sgi", "noise.ras", "noise.bin"}) {
        for (const std::size_t nSize : {std::size_t(3), std::size_t(100), std::size_t(20000)}) {
            Bytes bytes(nSize);
            for (std::uint8_t& b : bytes)
                b = std::uint8_t(random());
            const std::string path = folder.Path(szName);
            WriteBytes(path, bytes);
            EXPECT_EQ(Load(path), nullptr) << szName << ", " << nSize << " bytes";
            EXPECT_EQ(LoadFitted(path, 240, 160), nullptr) << szName << ", " << nSize << " bytes";
        }
    }
}

} // namespace
