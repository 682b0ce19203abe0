// SPDX-License-Identifier: MIT
// The "Original GBA screen" mapping gives each PC colour the console colour
// that looks nearest to it on the unlit screen, or one within a small
// fraction of a deltaE of it, and never one further than the plain
// encoding's; off, the plain encoding is as it is.

#include "cartridge/OriginalScreenMapping.h"

#include "cartridge/RecordEncoding.h"
#include "cartridge/ScreenModel.h"
#include "picture/PictureLibrary.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Judges the mapping by the CieLab distance between a PC colour and what the GameBoyAdvance
// profile shows for a console colour, which SeenOnAdvance computes. The Lab conversion is checked
// against known values, since the other distances rest on it. The mapping is then held against the
// plain encoding on a grid, against a full search of the console colours, and against the words
// that EncodePixels writes.
CieLab SeenOnAdvance(std::uint16_t color)
{
    const ScreenRgb c = CScreenModel::For(ScreenProfile::GameBoyAdvance).Show(color);
    return LabOfSrgb(c.r, c.g, c.b);
}

TEST(CieLab, KnownColours)
{
    const struct {
        std::uint8_t r, g, b;
        double L, a, bb;
    } cases[] = {{255, 255, 255, 100.0, 0.0, 0.0},
                 {0, 0, 0, 0.0, 0.0, 0.0},
                 {255, 0, 0, 53.2408, 80.0925, 67.2032},
                 {0, 0, 255, 32.2970, 79.1875, -107.8602},
                 {128, 128, 128, 53.5850, 0.0, 0.0}};
    for (const auto& c : cases) {
        const CieLab lab = LabOfSrgb(c.r, c.g, c.b);
        EXPECT_NEAR(lab.L, c.L, 0.01) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_NEAR(lab.a, c.a, 0.01);
        EXPECT_NEAR(lab.b, c.bb, 0.01);
    }
    // Differences of 0, 3 and 4 give the root of 0 + 9 + 16, which is 5.
    EXPECT_NEAR(DeltaE76({50, 3, 4}, {50, 0, 0}), 5.0, 1e-12);
}

TEST(OriginalScreenMapping, NeverFurtherThanThePlainColourOnAGridOfColours)
{
    const COriginalScreenMapping& mapping = COriginalScreenMapping::Get();
    double plainTotal = 0, mappedTotal = 0;
    int nColours = 0;
    // A step of 3 lands on both 0 and 255, so the ends of each channel are included: 86 levels per
    // channel, 636,056 colours.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3) {
                const CieLab pc = LabOfSrgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
                const std::uint16_t plain =
                    ConsoleColor(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
                const std::uint16_t mapped =
                    mapping.Map(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
                const double plainDe = DeltaE76(pc, SeenOnAdvance(plain));
                const double mappedDe = DeltaE76(pc, SeenOnAdvance(mapped));
                // No tolerance is needed: where the mapping picks the plain colour itself, both
                // distances come from the same calculation and are equal.
                ASSERT_LE(mappedDe, plainDe) << r << "," << g << "," << b;
                plainTotal += plainDe;
                mappedTotal += mappedDe;
                ++nColours;
            }
    // A mapping that simply returned the plain colour would pass the check above; the totals
    // demand a gain of more than a fifth overall.
    EXPECT_LT(mappedTotal, 0.8 * plainTotal) << "over " << nColours << " colours";
}

TEST(OriginalScreenMapping, NearestIsTheNearestOfAllAndMapComesClose)
{
    const COriginalScreenMapping& mapping = COriginalScreenMapping::Get();
    std::vector<CieLab> seen(kConsoleColorCount);
    for (std::size_t c = 0; c < seen.size(); ++c)
        seen[c] = SeenOnAdvance(std::uint16_t(c));
    std::mt19937 random(18);
    std::vector<std::array<std::uint8_t, 3>> colours = {
        {255, 255, 0}, {0, 0, 0},   {255, 255, 255}, {255, 0, 0},
        {0, 255, 0},   {0, 0, 255}, {126, 126, 126}};
    // Braces evaluate the three draws from left to right and mt19937 is fixed by the standard, so
    // seed 18 gives the same 400 colours everywhere.
    for (int i = 0; i < 400; ++i)
        colours.push_back({std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())});
    double gap = 0;
    for (const auto& rgb : colours) {
        const CieLab pc = LabOfSrgb(rgb[0], rgb[1], rgb[2]);
        std::size_t nearest = 0;
        // Squared distances sort like the distances and save the roots. The strict comparison
        // keeps the lowest colour number on a tie, so Nearest must settle ties the same way.
        for (std::size_t c = 1; c < seen.size(); ++c)
            if (DeltaE76Squared(pc, seen[c]) < DeltaE76Squared(pc, seen[nearest]))
                nearest = c;
        EXPECT_EQ(mapping.Nearest(rgb[0], rgb[1], rgb[2]), nearest)
            << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
        EXPECT_EQ(mapping.Seen(std::uint16_t(nearest)).L, seen[nearest].L);
        const double mapped = DeltaE76(pc, seen[mapping.Map(rgb[0], rgb[1], rgb[2])]);
        const double best = DeltaE76(pc, seen[nearest]);
        // One colour may miss the best by almost 4, but the mean below keeps such misses rare:
        // over these 407 colours the gaps must add up to less than 20.35.
        EXPECT_LT(mapped - best, 4.0) << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
        gap += mapped - best;
    }
    EXPECT_LT(gap / double(colours.size()), 0.05) << "Map's mean distance beyond the nearest";
    // A grey the screen shows exactly (0x4210 is seen as 126,126,126) is hit.
    const std::uint16_t grey = mapping.Nearest(126, 126, 126);
    // Exactly 0 can be asked for because both sides give LabOfSrgb the same three bytes.
    EXPECT_EQ(DeltaE76(LabOfSrgb(126, 126, 126), SeenOnAdvance(grey)), 0.0);
}

PPL_Picture Picture(std::uint32_t layout, int w, int h, std::uint8_t* pixels)
{
    return PPL_Picture{layout, w, h, pixels, w, h};
}

TEST(ColorMapping, PlainIsTheConsoleColourAndTheSettingGivesTheMappedOne)
{
    // Every 7th level of each channel, as one picture of three-byte pixels.
    std::vector<std::uint8_t> rgb;
    for (int r = 0; r < 256; r += 7)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; b += 7)
                rgb.insert(rgb.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    // The 37 levels from 0 to 252 make 50,653 pixels. In a single row, pixel x is simply the x-th
    // colour, whatever the order of rows.
    const int width = int(rgb.size() / 3);
    std::vector<std::uint8_t> plain(std::size_t(width) * 2), mapped(plain.size());
    const PPL_Picture picture = Picture(2, width, 1, rgb.data());
    ASSERT_EQ(EncodePixels(picture, plain.data(), plain.size()), plain.size());
    ASSERT_EQ(EncodePixels(picture, mapped.data(), mapped.size(), ColorMapping::OriginalGbaScreen),
              mapped.size());
    int nChanged = 0;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &rgb[std::size_t(x) * 3];
        const auto at = [x](const std::vector<std::uint8_t>& v) {
            // The low byte comes first: the bytes 0xFF, 0x83 read as 0x83FF.
            return std::uint16_t(v[std::size_t(x) * 2] | (v[std::size_t(x) * 2 + 1] << 8));
        };
        ASSERT_EQ(at(plain), ConsoleColor(p[0], p[1], p[2])) << "off, the encoding is today's";
        const std::uint16_t nearest = COriginalScreenMapping::Get().Map(p[0], p[1], p[2]);
        // Map's result has no bit 15, so that bit is masked off here and checked by itself below.
        ASSERT_EQ(at(mapped) & 0x7FFF, nearest);
        const ScreenRgb expanded = ExpandConsoleColor(nearest);
        ASSERT_EQ(at(mapped) >> 15, (expanded.g >> 2) & 1u) << "bit 15: the expanded green's bit 2";
        nChanged += (at(mapped) & 0x7FFF) != (at(plain) & 0x7FFF);
    }
    // Shows that the setting really reaches the encoder: equal buffers would leave the count at 0.
    EXPECT_GT(nChanged, width / 2);

    // 0x03FF is 31 in the two low five-bit fields and 0 in the third; bit 15 on top makes 0x83FF.
    EXPECT_EQ(EncodeColor(RGB(255, 255, 0), ColorMapping::Plain), 0x83FFu);
    EXPECT_EQ(EncodeColor(RGB(255, 255, 0), ColorMapping::OriginalGbaScreen),
              MappedConsoleColor(255, 255, 0, ColorMapping::OriginalGbaScreen));
    EXPECT_NE(MappedConsoleColor(255, 255, 0, ColorMapping::OriginalGbaScreen) & 0x7FFF, 0x03FF)
        << "yellow, peach on that screen as it is, is moved";
}

} // namespace
