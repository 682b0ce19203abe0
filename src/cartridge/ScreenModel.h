// SPDX-License-Identifier: MIT
#pragma once

// What a console colour looks like on the screens the console came with:
// each screen's published model (docs/screens.md) turns the colour, expanded
// to 8 bits a channel as emulators do, into the colour a PC shows for it.

#include "cartridge/RecordEncoding.h"

#include <array>
#include <cstdint>

class QImage;

enum class ScreenProfile { Exact, GameBoyAdvance, GameBoyAdvanceSp, GameBoyMicro };

inline constexpr std::array<ScreenProfile, 4> kScreenProfiles = {
    ScreenProfile::Exact, ScreenProfile::GameBoyAdvance, ScreenProfile::GameBoyAdvanceSp,
    ScreenProfile::GameBoyMicro};

struct ScreenRgb {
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
class CScreenModel {
public:
    // The model of the profile, built on first use; any thread may ask.
    static const CScreenModel& For(ScreenProfile profile);

    // Bit 15 plays no part, as on the console.
    ScreenRgb Show(std::uint16_t color) const { return m_shown[color & 0x7FFFu]; }

private:
    explicit CScreenModel(ScreenProfile profile);

    std::array<ScreenRgb, kConsoleColorCount> m_shown;
};

// A PC colour as the screen shows it once it is a record's console colour,
// by the mapping the record is encoded with. Exact with the plain encoding
// is the PC colour itself, as the window has always shown it.
ScreenRgb ShowOnScreen(ScreenRgb color, ScreenProfile profile, ColorMapping mapping);

// The image as the screen shows it, each pixel as ShowOnScreen shows its
// colour; alpha is kept. For an image made of expanded console colours (the
// console view's) with the plain encoding, each pixel is shown exactly as
// its console colour.
QImage ShowOnScreen(const QImage& image, ScreenProfile profile,
                    ColorMapping mapping = ColorMapping::Plain);
