// SPDX-License-Identifier: MIT
#include "cartridge/ScreenModel.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

// A screen's response: each channel c/255 raised to 2.2 and times the
// luminance, then through the matrix (one row an output channel), clipped to
// 0..1 and raised to 1/2.2. The numbers and their source: docs/screens.md.
struct ScreenResponse {
    // Scales the light before the matrix mixes it. Below 1 it dims the whole screen: at 0.91, full
    // white comes out as 244 instead of 255.
    double luminance;
    // Each row of the models below sums to 1, so equal inputs give equal outputs and greys stay
    // neutral. Keep that sum when changing a coefficient.
    double matrix[3][3];
};

constexpr double kScreenGamma = 2.2;

ScreenResponse ResponseOf(ScreenProfile profile)
{
    switch (profile) {
    case ScreenProfile::GameBoyAdvance:
        return {0.91, {{0.905, 0.195, -0.10}, {0.10, 0.65, 0.25}, {0.1575, 0.1425, 0.70}}};
    case ScreenProfile::GameBoyAdvanceSp:
        return {0.935, {{0.96, 0.11, -0.07}, {0.0325, 0.89, 0.0775}, {0.001, -0.03, 1.029}}};
    case ScreenProfile::GameBoyMicro:
        return {0.90, {{0.8025, 0.31, -0.1125}, {0.10, 0.6875, 0.2125}, {0.1225, 0.1125, 0.765}}};
    case ScreenProfile::Exact:
        break;
    }
    // The identity: with this response a channel survives decoding and encoding and comes back as
    // its ExpandChannel value.
    return {1.0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

std::uint8_t Encode(double linear)
{
    // The clamp must come before the power: negative coefficients can push a sum below 0, and
    // std::pow of a negative base with a fractional exponent is NaN.
    const double v = std::pow(std::clamp(linear, 0.0, 1.0), 1.0 / kScreenGamma);
    return std::uint8_t(std::lround(v * 255.0));
}

} // namespace

CScreenModel::CScreenModel(ScreenProfile profile)
{
    const ScreenResponse response = ResponseOf(profile);
    // A channel has only 32 levels, so the costly decoding is done once for each and looked up for
    // all 32768 colours.
    std::array<double, 32> linear{};
    for (unsigned v = 0; v < linear.size(); ++v)
        linear[v] = std::pow(ExpandChannel(v) / 255.0, kScreenGamma) * response.luminance;
    for (std::size_t color = 0; color < kConsoleColorCount; ++color) {
        // Red is in the low five bits, blue in the high ones. For GameBoyAdvance, 0x7C00 gives in
        // = {0, 0, 0.91}; the rows yield -0.091, 0.2275 and 0.637, stored as (0, 130, 208).
        const double in[3] = {linear[color & 31], linear[(color >> 5) & 31],
                              linear[(color >> 10) & 31]};
        std::uint8_t out[3];
        for (int row = 0; row < 3; ++row) {
            const double* m = response.matrix[row];
            out[row] = Encode(m[0] * in[0] + m[1] * in[1] + m[2] * in[2]);
        }
        m_shown[color] = {out[0], out[1], out[2]};
    }
}

const CScreenModel& CScreenModel::For(ScreenProfile profile)
{
    // The first call builds all four tables, whichever profile it asks for; initialisation of
    // function statics is thread-safe.
    static const CScreenModel exact(ScreenProfile::Exact);
    static const CScreenModel advance(ScreenProfile::GameBoyAdvance);
    static const CScreenModel sp(ScreenProfile::GameBoyAdvanceSp);
    static const CScreenModel micro(ScreenProfile::GameBoyMicro);
    switch (profile) {
    case ScreenProfile::GameBoyAdvance:
        return advance;
    case ScreenProfile::GameBoyAdvanceSp:
        return sp;
    case ScreenProfile::GameBoyMicro:
        return micro;
    case ScreenProfile::Exact:
        break;
    }
    return exact;
}

ScreenRgb ShowOnScreen(ScreenRgb color, ScreenProfile profile, ColorMapping mapping)
{
    // The table would cut the colour to 5 bits a channel, so this pair must bypass it.
    if (profile == ScreenProfile::Exact && mapping == ColorMapping::Plain)
        return color;
    return CScreenModel::For(profile).Show(MappedConsoleColor(color.r, color.g, color.b, mapping));
}

QImage ShowOnScreen(const QImage& image, ScreenProfile profile, ColorMapping mapping)
{
    if ((profile == ScreenProfile::Exact && mapping == ColorMapping::Plain) || image.isNull())
        return image;
    // The loop reads pixels as QRgb, which needs 32-bit lines, and unpremultiplied alpha so that
    // the channels hold the true colour.
    QImage shown = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        // The non-const scanLine detaches shared pixels, so the caller's image is not altered.
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = line[x];
            const ScreenRgb seen =
                ShowOnScreen(ScreenRgb{std::uint8_t(qRed(pixel)), std::uint8_t(qGreen(pixel)),
                                       std::uint8_t(qBlue(pixel))},
                             profile, mapping);
            line[x] = qRgba(seen.r, seen.g, seen.b, qAlpha(pixel));
        }
    }
    return shown;
}
