// SPDX-License-Identifier: MIT
// Each screen profile shows a console colour as its published model does
// (the expected colours were computed apart from this code), Exact shows the
// expanded colour itself, and an image goes through a profile pixel by pixel.

#include "cartridge/ScreenModel.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Checks the screen simulation on three levels: single colours against a table of expected
// results, the full 16-bit range for the unchanged profile, and a small picture. The table feeds
// both the colour test and the picture test, so a new row also widens the picture by one column.
// The picture test takes its wanted colours from CScreenModel::Show, so when both fail, the colour
// test is the one to read first.
struct ShownCase {
    // Five bits a channel with red lowest: 0x001F is full red, 0x7C00 full blue, and 0x1234 is red
    // 20, green 17, blue 4.
    std::uint16_t color;
    ScreenRgb advance, sp, micro;
};

// From the models' formula evaluated in double precision, apart from this code.
const ShownCase kShown[] = {
    {0x0000, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {0x7FFF, {244, 244, 244}, {247, 247, 247}, {243, 243, 243}},
    {0x001F, {233, 86, 105}, {243, 52, 11}, {220, 85, 94}},
    {0x03E0, {116, 201, 101}, {91, 235, 0}, {143, 205, 90}},
    {0x7C00, {0, 130, 208}, {0, 77, 251}, {0, 120, 215}},
    {0x03FF, {255, 214, 141}, {255, 238, 0}, {255, 218, 126}},
    {0x7C1F, {221, 152, 228}, {235, 91, 251}, {205, 143, 230}},
    {0x7FE0, {84, 233, 226}, {57, 244, 247}, {116, 232, 229}},
    {0x4210, {126, 126, 126}, {128, 128, 128}, {126, 126, 126}},
    {0x2108, {63, 63, 63}, {64, 64, 64}, {63, 63, 63}},
    {0x0C63, {23, 23, 23}, {23, 23, 23}, {23, 23, 23}},
    {0x1234, {161, 121, 88}, {163, 132, 20}, {158, 123, 80}},
};

std::string Text(ScreenRgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(ScreenModel, ShowsKnownColoursAsThePublishedModels)
{
    const CScreenModel& advance = CScreenModel::For(ScreenProfile::GameBoyAdvance);
    const CScreenModel& sp = CScreenModel::For(ScreenProfile::GameBoyAdvanceSp);
    const CScreenModel& micro = CScreenModel::For(ScreenProfile::GameBoyMicro);
    for (const ShownCase& c : kShown) {
        EXPECT_EQ(Text(advance.Show(c.color)), Text(c.advance)) << std::hex << c.color;
        EXPECT_EQ(Text(sp.Show(c.color)), Text(c.sp)) << std::hex << c.color;
        EXPECT_EQ(Text(micro.Show(c.color)), Text(c.micro)) << std::hex << c.color;
        // Setting the top bit turns 0x7FFF into 0xFFFF, which must still show as 244,244,244.
        EXPECT_EQ(advance.Show(std::uint16_t(c.color | 0x8000)), c.advance)
            << "bit 15 is not shown";
    }
}

TEST(ScreenModel, ExactShowsEveryExpandedColourAsItIs)
{
    const CScreenModel& exact = CScreenModel::For(ScreenProfile::Exact);
    // The counter must be wider than 16 bits: a std::uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (unsigned color = 0; color < 0x10000; ++color) {
        const ScreenRgb expanded = ExpandConsoleColor(std::uint16_t(color));
        ASSERT_EQ(exact.Show(std::uint16_t(color)), expanded) << std::hex << color;
    }
    EXPECT_EQ(Text(ExpandConsoleColor(0x7FFF)), "255,255,255");
    // Each channel here is 16, and 16 * 8 + 16 / 4 = 132; a full channel gives 31 * 8 + 31 / 4 =
    // 255.
    EXPECT_EQ(Text(ExpandConsoleColor(0x4210)), "132,132,132");
}

TEST(ShowOnScreen, TurnsEachPixelThroughTheProfileAndKeepsAlpha)
{
    // ARGB32 is not premultiplied, so the second row's alpha of 100 leaves its stored colour bits
    // as they were set.
    QImage image(int(std::size(kShown)), 2, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        const ScreenRgb c = ExpandConsoleColor(kShown[x].color);
        image.setPixel(x, 0, qRgba(c.r, c.g, c.b, 255));
        // Not an expanded colour: its top five bits a channel are the colour.
        image.setPixel(x, 1, qRgba(c.r | 7, c.g | 7, c.b | 7, 100));
    }
    for (ScreenProfile profile : kScreenProfiles) {
        const QImage shown = ShowOnScreen(image, profile);
        ASSERT_EQ(shown.size(), image.size());
        const CScreenModel& model = CScreenModel::For(profile);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb top = shown.pixel(x, 0), bottom = shown.pixel(x, 1);
            const ScreenRgb want = profile == ScreenProfile::Exact
                                       ? ExpandConsoleColor(kShown[x].color)
                                       : model.Show(kShown[x].color);
            EXPECT_EQ(Text({std::uint8_t(qRed(top)), std::uint8_t(qGreen(top)),
                            std::uint8_t(qBlue(top))}),
                      Text(want))
                << int(profile) << " " << x;
            EXPECT_EQ(qAlpha(bottom), 100);
            if (profile != ScreenProfile::Exact) {
                // Both rows share their top five bits, so apart from alpha they must show alike:
                // 132 and 132 | 7 = 135 are both 16. Exact is left out because it keeps the low
                // bits, and there 135 stays 135.
                EXPECT_EQ(bottom | 0xFF000000u, top);
            }
        }
    }
    EXPECT_EQ(ShowOnScreen(image, ScreenProfile::Exact), image) << "the PC's own colours";

    // With the record's colours mapped, each pixel is its mapped colour, shown.
    for (ScreenProfile profile : {ScreenProfile::Exact, ScreenProfile::GameBoyAdvance}) {
        const QImage shown = ShowOnScreen(image, profile, ColorMapping::OriginalGbaScreen);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pc = image.pixel(x, 1), seen = shown.pixel(x, 1);
            // The mapping takes the full 8-bit channels, so the expected colour starts from the
            // image's pixel and not from the table.
            const std::uint16_t mapped =
                MappedConsoleColor(std::uint8_t(qRed(pc)), std::uint8_t(qGreen(pc)),
                                   std::uint8_t(qBlue(pc)), ColorMapping::OriginalGbaScreen);
            EXPECT_EQ(Text({std::uint8_t(qRed(seen)), std::uint8_t(qGreen(seen)),
                            std::uint8_t(qBlue(seen))}),
                      Text(CScreenModel::For(profile).Show(mapped)))
                << int(profile) << " " << x;
        }
    }
    EXPECT_EQ(Text(ShowOnScreen(ScreenRgb{255, 255, 0}, ScreenProfile::Exact, ColorMapping::Plain)),
              "255,255,0");
    // Full red and green without blue are 0x03FF, whose table row gives 255,214,141 for this
    // profile.
    EXPECT_EQ(Text(ShowOnScreen(ScreenRgb{255, 255, 0}, ScreenProfile::GameBoyAdvance,
                                ColorMapping::Plain)),
              "255,214,141");
    EXPECT_TRUE(ShowOnScreen(QImage(), ScreenProfile::GameBoyMicro).isNull());
}

} // namespace
