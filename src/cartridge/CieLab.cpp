// SPDX-License-Identifier: MIT
#include "cartridge/CieLab.h"

#include <array>
#include <cmath>

namespace {

// sRGB's decoding of each 8-bit value to linear light, computed once.
const std::array<double, 256>& LinearSrgb()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double c = double(i) / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double LabF(double t)
{
    constexpr double kDelta = 6.0 / 29.0;
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3.0 * kDelta * kDelta) + 4.0 / 29.0;
}

} // namespace

CieLab LabOfSrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const auto& linear = LinearSrgb();
    const double lr = linear[r], lg = linear[g], lb = linear[b];
    // sRGB's primaries to XYZ, each divided by the D65 white's own value.
    const double x = (0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb) / 0.95047;
    const double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
    const double z = (0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb) / 1.08883;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE76(const CieLab& x, const CieLab& y)
{
    return std::sqrt(DeltaE76Squared(x, y));
}
