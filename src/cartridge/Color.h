// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A colour as 0x00BBGGRR, red in the low byte, as the list file stores it and
// the cartridge writer takes it.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF cr) { return std::uint8_t(cr); }
constexpr std::uint8_t GetGValue(COLORREF cr) { return std::uint8_t(cr >> 8); }
constexpr std::uint8_t GetBValue(COLORREF cr) { return std::uint8_t(cr >> 16); }
