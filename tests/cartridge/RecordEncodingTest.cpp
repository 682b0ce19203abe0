// SPDX-License-Identifier: MIT
// Pixels, colours, dates and titles reach the cartridge in exactly the forms
// the console side reads: 16-bit colours top row first, a packed calendar date
// taken in UTC, and a zero-ended ASCII title of at most 24 letters.

#include "TestFiles.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/TitleFolding.h"
#include "picture/PictureLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

// The console colour holds red's top five bits lowest, then green's, then blue's; bit 15 takes
// green's sixth bit, the one worth 4.
struct ColorCase
{
    std::uint8_t r, g, b;
    std::uint16_t console;
};

TEST(ConsoleColor, MatchesTheKnownValues)
{
    // 200, 100, 50 shifted right by 3 gives 25, 12 and 6: 25 + 12 x 32 + 6 x 1024 = 0x1999. Bit 2
    // of 100 is set, which adds 0x8000 and makes 0x9999. In 0, 4, 0 that bit is all that remains.
    const ColorCase cases[] = {{64, 64, 64, 0x2108},   {128, 128, 128, 0x4210},
                               {255, 255, 255, 0xFFFF}, {0, 255, 0, 0x83E0},
                               {255, 0, 0, 0x001F},     {0, 0, 255, 0x7C00},
                               {0, 4, 0, 0x8000},       {200, 100, 50, 0x9999}};
    for (const ColorCase& c : cases) {
        EXPECT_EQ(ConsoleColor(c.r, c.g, c.b), c.console) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(EncodeColor(RGB(c.r, c.g, c.b)), c.console);
    }
    EXPECT_EQ(EncodeColor(0xFF404040), 0x2108u) << "the top byte plays no part";
}

// A picture record over caller-owned pixels.
PPL_Picture Picture(std::uint32_t layout, int w, int h, std::uint8_t* pixels)
{
    return PPL_Picture{layout, w, h, pixels, w, h};
}

TEST(EncodePixels, WritesTopRowFirstInEveryLayout)
{
    // Bottom row red, green; top row blue, white.
    std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::uint8_t rgbx[] = {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9};
    // Low byte first, with the source's second row ahead of its first: blue 0x7C00, white 0xFFFF,
    // red 0x001F, green 0x83E0. The filler 9 must leave no trace.
    const Bytes expected = {0x00, 0x7C, 0xFF, 0xFF, 0x1F, 0x00, 0xE0, 0x83};
    for (PPL_Picture picture : {Picture(2, 2, 2, rgb), Picture(3, 2, 2, rgbx)}) {
        Bytes buffer(kScreenPixelBytes, 0xEE);
        EXPECT_EQ(EncodePixels(picture, buffer.data()), 8u);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), expected) << picture.layout;
        EXPECT_EQ(buffer[8], 0xEE) << "nothing beyond width x height x 2";
    }

    // One grey value serves as red, green and blue: 128 gives 0x4210, and 4 survives only as
    // green's sixth bit, 0x8000.
    std::uint8_t grey[] = {128, 4};
    std::uint8_t greyx[] = {128, 77, 4, 77};
    for (PPL_Picture picture : {Picture(0, 2, 1, grey), Picture(1, 2, 1, greyx)}) {
        Bytes buffer(4);
        EXPECT_EQ(EncodePixels(picture, buffer.data(), buffer.size()), 4u);
        EXPECT_EQ(buffer, (Bytes{0x10, 0x42, 0x00, 0x80})) << picture.layout;
    }
}

TEST(EncodePixels, RefusesWhatDoesNotFitOrCannotBeRead)
{
    // The array holds a single small pixel, so the larger sizes claimed below must be turned down
    // before any pixel is read.
    std::uint8_t pixel[4] = {};
    Bytes buffer(kScreenPixelBytes);
    EXPECT_EQ(EncodePixels(Picture(4, 1, 1, pixel), buffer.data()), 0u);
    EXPECT_EQ(EncodePixels(Picture(2, 0, 1, pixel), buffer.data()), 0u);
    EXPECT_EQ(EncodePixels(Picture(2, 241, 160, pixel), buffer.data()), 0u);
    // Four pixels need 8 bytes; with room for 7 the result is 0, not a shortened picture.
    EXPECT_EQ(EncodePixels(Picture(2, 2, 2, pixel), buffer.data(), 7), 0u);
}

struct TitleCase
{
    std::string title;
    std::string folded; // the field's bytes up to the first zero
};

TEST(FoldTitle, FoldsAccentsAndCutsAt24)
{
    // Bytes that are not valid UTF-8 count as Latin-1, so a name folds alike in either form. A
    // letter without a base letter, such as 0xC6, stays as its one Latin-1 byte.
    const TitleCase cases[] = {
        {"\xC9t\xE9 \xE0 No\xEBl", "Ete a Noel"},        // Latin-1 bytes
        {"\xC3\x89t\xC3\xA9 \xC3\xA0 No\xC3\xABl", "Ete a Noel"}, // UTF-8
        {"\xC6sop", "\xC6sop"},
        {"\xC3\x86sop", "\xC6sop"},
        {"\xC0\xC5\xE0\xE5\xC7\xE7\xC8\xCB\xE8\xEB\xCC\xCF\xEC\xEF\xD1\xF1\xD2\xD6\xF2\xF6\xD9\xDC\xF9\xFC",
         "AAaaCcEEeeIIiiNnOOooUUuu"},
        {"\xDD\xFD\xFF\xD0\xF0\xD7\xF7\xD8\xF8\xDE\xFE\xDF", "Yyy\xD0\xF0\xD7\xF7\xD8\xF8\xDE\xFE\xDF"},
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "Lodz"}, // letters beyond Latin-1 keep their base letter
        {"\xE6\x97\xA5\xE6\x9C\xAC 1", "?? 1"},   // others become '?'
        {"\xF0\x9F\x98\x80", "?"},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"},
        {"", ""},
    };
    for (const TitleCase& c : cases) {
        const auto field = FoldTitle(c.title);
        const std::string got(reinterpret_cast<const char*>(field.data()));
        EXPECT_EQ(got, c.folded) << c.title;
        // The string above stops at the first zero, so leftovers behind it would show only here.
        for (std::size_t i = c.folded.size(); i < field.size(); ++i)
            EXPECT_EQ(field[i], 0) << c.title << " at " << i;
    }
}

// The console's table: what a title's letters fold to, the console draws; the
// bytes it has no glyph for (shown as a box) are the ones left as they were.
TEST(FoldTitle, GivesLettersTheConsoleDraws)
{
    int nDrawn = 0;
    for (int c = 0x20; c <= 0xFF; ++c) {
        const std::string title(1, char(c));
        const std::uint8_t folded = FoldTitle(title)[0];
        if (folded != c) {
            EXPECT_TRUE(ConsoleDraws(folded)) << std::hex << c << " folds to " << int(folded);
        }
        nDrawn += ConsoleDraws(folded);
    }
    EXPECT_EQ(nDrawn, 0x7F - 0x20 + 53); // printable ASCII and the accented letters folded
    for (const std::uint8_t shown : {'g', 'j', 'p', 'q', 'y', ',', '~'})
        EXPECT_TRUE(ConsoleDraws(shown)) << shown;
    for (const std::uint8_t boxed : {0x00, 0x7F, 0xA0, 0xC6, 0xD0, 0xDF})
        EXPECT_FALSE(ConsoleDraws(boxed)) << int(boxed);
}

TEST(FoldTitle, LeavesTheCallersTitleAlone)
{
    const std::string title = "\xC9t\xE9";
    FoldTitle(title);
    EXPECT_EQ(title, "\xC9t\xE9");
}

// TZ set, or removed when tz is empty, and the C library told.
void SetTimeZone(const std::string& tz)
{
#ifdef _WIN32
    _putenv_s("TZ", tz.c_str()); // an empty value removes it
    _tzset();
#else
    if (tz.empty())
        unsetenv("TZ");
    else
        setenv("TZ", tz.c_str(), 1);
    tzset();
#endif
}

std::tm LocalTime(std::time_t t)
{
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

// Sets TZ for the test's lifetime.
class TimeZone
{
public:
    explicit TimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        SetTimeZone(tz);
    }
    ~TimeZone() { SetTimeZone(m_old); }

private:
    std::string m_old;
};

TEST(EncodeDate, PacksTheFilesUtcDate)
{
    TempFolder folder;
    const std::string path = folder.Path("a.png");
    WriteBytes(path, {1});
    SetModificationTimeUtc(path, 2004, 3, 14);
    // The day is in the top byte, the month in the next and the year in the low 16 bits: 0x0E,
    // 0x03, 0x07D4.
    EXPECT_EQ(EncodeDate(path), 0x0E0307D4u);
    EXPECT_EQ(PackDate(2004, 3, 14), 0x0E0307D4u);

    // 00:30 on 1 May in a zone two hours ahead of UTC is still 30 April in UTC.
    TimeZone ahead("XYZ-2");
    SetModificationTimeUtc(path, 2024, 4, 30, 22, 30);
    EXPECT_EQ(EncodeDate(path), PackDate(2024, 4, 30));
}

TEST(EncodeDate, RemovedFileGetsTodaysLocalDate)
{
    for (const char* tz : {"XYZ+11", "XYZ-14"}) {
        TimeZone zone(tz);
        const std::tm local = LocalTime(std::time(nullptr));
        const std::uint32_t encoded = EncodeDate("/no/such/photo.jpg");
        // Midnight may pass between the two readings.
        const std::tm later = LocalTime(std::time(nullptr));
        EXPECT_TRUE(encoded == PackDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) ||
                    encoded == PackDate(later.tm_year + 1900, later.tm_mon + 1, later.tm_mday))
            << tz;
    }
}

} // namespace
