#pragma once

// What a console colour looks like on the screens the console came with:
// each screen's published model (docs/screens.md) turns the colour, expanded
// to 8 bits a channel as emulators do, into the colour a PC shows for it.

#include <array>
#include <cstdint>

class QImage;

enum class ScreenProfile { Exact, GameBoyAdvance, GameBoyAdvanceSp, GameBoyMicro };

inline constexpr std::array<ScreenProfile, 4> kScreenProfiles = {
    ScreenProfile::Exact, ScreenProfile::GameBoyAdvance, ScreenProfile::GameBoyAdvanceSp,
    ScreenProfile::GameBoyMicro};

struct ScreenRgb
{
    std::uint8_t r, g, b;
    friend bool operator==(const ScreenRgb&, const ScreenRgb&) = default;
};

// A 5-bit channel as 8 bits, its top bits repeated below: 31 gives 255.
constexpr std::uint8_t ExpandChannel(unsigned v)
{
    return std::uint8_t((v << 3) | (v >> 2));
}

// The 8-bit colour of a console colour's bits 0-14.
constexpr ScreenRgb ExpandConsoleColor(std::uint16_t color)
{
    return {ExpandChannel(color & 31u), ExpandChannel((color >> 5) & 31u),
            ExpandChannel((color >> 10) & 31u)};
}

inline constexpr std::size_t kConsoleColorCount = 32768;

// One screen's colour for every console colour, computed once.
class CScreenModel
{
public:
    // The model of the profile, built on first use; any thread may ask.
    static const CScreenModel& For(ScreenProfile profile);

    // Bit 15 plays no part, as on the console.
    ScreenRgb Show(std::uint16_t color) const { return m_shown[color & 0x7FFFu]; }

private:
    explicit CScreenModel(ScreenProfile profile);

    std::array<ScreenRgb, kConsoleColorCount> m_shown;
};

// The image as the screen shows it: each pixel's top five bits a channel
// taken as its console colour, which is exact for an image of expanded
// console colours and the plain record encoding's colour for any other.
// Exact gives the image as it is: the PC's own colours. Alpha is kept.
QImage ShowOnScreen(const QImage& image, ScreenProfile profile);
