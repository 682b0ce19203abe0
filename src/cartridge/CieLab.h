// SPDX-License-Identifier: MIT
#pragma once

// Colour differences as a person sees them: CIELAB under D65, with 8-bit
// colours read as sRGB, and the 1976 difference (deltaE76), the plain
// distance in that space.

#include <cstdint>

struct CieLab {
    double L, a, b;
};

CieLab LabOfSrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Squared deltaE76: what a search for the nearest colour compares.
constexpr double DeltaE76Squared(const CieLab& x, const CieLab& y)
{
    return (x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b);
}

double DeltaE76(const CieLab& x, const CieLab& y);
