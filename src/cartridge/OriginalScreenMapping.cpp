// SPDX-License-Identifier: MIT
#include "cartridge/OriginalScreenMapping.h"

#include "cartridge/RecordEncoding.h"
#include "cartridge/ScreenModel.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

double Coordinate(const CieLab& lab, int axis)
{
    return axis == 0 ? lab.L : axis == 1 ? lab.a : lab.b;
}

// The middle of a channel's cell: the cell q holds the levels 8q to 8q + 7.
std::uint8_t CellCentre(std::size_t q)
{
    return std::uint8_t(8 * q + 4);
}

// The two cells whose centres lie on either side of the level (the same one
// twice at the ends).
std::array<unsigned, 2> CellsAround(std::uint8_t level)
{
    const unsigned low = level < 4 ? 0u : std::min((level - 4u) >> 3, 31u);
    return {low, std::min(low + 1, 31u)};
}

} // namespace

bool COriginalScreenMapping::Consider(const CieLab& target, std::uint16_t color, double& best,
                                      std::uint16_t& nBest) const
{
    const double distance = DeltaE76Squared(target, m_seen[color]);
    if (distance > best || (distance == best && color >= nBest))
        return false;
    best = distance;
    nBest = color;
    return true;
}

COriginalScreenMapping::COriginalScreenMapping()
    : m_seen(kConsoleColorCount), m_tree(kConsoleColorCount), m_axis(kConsoleColorCount),
      m_cellNearest(kConsoleColorCount)
{
    const CScreenModel& screen = CScreenModel::For(ScreenProfile::GameBoyAdvance);
    for (std::size_t color = 0; color < kConsoleColorCount; ++color) {
        const ScreenRgb seen = screen.Show(std::uint16_t(color));
        m_seen[color] = LabOfSrgb(seen.r, seen.g, seen.b);
    }
    std::iota(m_tree.begin(), m_tree.end(), std::uint16_t(0));
    Build(0, m_tree.size());
    for (std::size_t cell = 0; cell < kConsoleColorCount; ++cell)
        m_cellNearest[cell] = Nearest(CellCentre(cell & 31), CellCentre((cell >> 5) & 31),
                                      CellCentre((cell >> 10) & 31));
}

// Each range splits along the axis on which its colours spread the most.
void COriginalScreenMapping::Build(std::size_t lo, std::size_t hi)
{
    if (hi - lo < 2)
        return;
    int axis = 0;
    double widest = -1.0;
    for (int a = 0; a < 3; ++a) {
        const auto [lowest, highest] = std::minmax_element(
            m_tree.begin() + std::ptrdiff_t(lo), m_tree.begin() + std::ptrdiff_t(hi),
            [&](std::uint16_t x, std::uint16_t y) {
                return Coordinate(m_seen[x], a) < Coordinate(m_seen[y], a);
            });
        const double width = Coordinate(m_seen[*highest], a) - Coordinate(m_seen[*lowest], a);
        if (width > widest) {
            widest = width;
            axis = a;
        }
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    std::nth_element(m_tree.begin() + std::ptrdiff_t(lo), m_tree.begin() + std::ptrdiff_t(mid),
                     m_tree.begin() + std::ptrdiff_t(hi), [&](std::uint16_t x, std::uint16_t y) {
                         return Coordinate(m_seen[x], axis) < Coordinate(m_seen[y], axis);
                     });
    m_axis[mid] = std::uint8_t(axis);
    Build(lo, mid);
    Build(mid + 1, hi);
}

void COriginalScreenMapping::Search(const CieLab& target, std::size_t lo, std::size_t hi,
                                    double& best, std::uint16_t& nBest) const
{
    if (lo >= hi)
        return;
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::uint16_t color = m_tree[mid];
    Consider(target, color, best, nBest);
    if (hi - lo == 1)
        return;
    const double offset = Coordinate(target, m_axis[mid]) - Coordinate(m_seen[color], m_axis[mid]);
    const bool bLowFirst = offset < 0.0;
    Search(target, bLowFirst ? lo : mid + 1, bLowFirst ? mid : hi, best, nBest);
    // The other side can hold a colour as near only within the offset; an
    // equal distance is looked for too, for the lowest colour to win.
    if (offset * offset <= best)
        Search(target, bLowFirst ? mid + 1 : lo, bLowFirst ? hi : mid, best, nBest);
}

std::uint16_t COriginalScreenMapping::Nearest(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
{
    const CieLab target = LabOfSrgb(r, g, b);
    // The plain colour first: a near bound from the start prunes most of the tree.
    std::uint16_t nBest = ConsoleColor(r, g, b) & 0x7FFFu;
    double best = DeltaE76Squared(target, m_seen[nBest]);
    Search(target, 0, m_tree.size(), best, nBest);
    return nBest;
}

std::uint16_t COriginalScreenMapping::Map(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
{
    const CieLab target = LabOfSrgb(r, g, b);
    std::uint16_t nBest = ConsoleColor(r, g, b) & 0x7FFFu;
    double best = DeltaE76Squared(target, m_seen[nBest]);
    const auto rs = CellsAround(r), gs = CellsAround(g), bs = CellsAround(b);
    for (unsigned qr : rs)
        for (unsigned qg : gs)
            for (unsigned qb : bs)
                Consider(target, m_cellNearest[qr | (qg << 5) | (qb << 10)], best, nBest);
    // Then down the slope: the screen's colour moves smoothly with the
    // console colour, so its neighbours a step away in each channel lead on
    // towards the nearest.
    for (bool bMoved = true; bMoved;) {
        bMoved = false;
        const int r5 = nBest & 31, g5 = (nBest >> 5) & 31, b5 = (nBest >> 10) & 31;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db) {
                    const int nr = r5 + dr, ng = g5 + dg, nb = b5 + db;
                    if (nr < 0 || nr > 31 || ng < 0 || ng > 31 || nb < 0 || nb > 31)
                        continue;
                    bMoved |=
                        Consider(target, std::uint16_t(nr | (ng << 5) | (nb << 10)), best, nBest);
                }
    }
    return nBest;
}

const COriginalScreenMapping& COriginalScreenMapping::Get()
{
    static const COriginalScreenMapping mapping;
    return mapping;
}
