// SPDX-License-Identifier: MIT
#pragma once

// The "Original GBA screen" setting's colours: the unlit screen of the first
// console shows far less colour than a PC, so each PC colour is given the
// console colour whose look on that screen (the Game Boy Advance model of
// ScreenModel.h) is nearest to it in CIELAB. The console colour the plain
// encoding gives is always among those compared, so no pixel can come out
// further from the PC's colour than it does today.

#include "cartridge/CieLab.h"

#include <cstdint>
#include <vector>

class COriginalScreenMapping {
public:
    // Built on first use; any thread may ask.
    static const COriginalScreenMapping& Get();

    // The console colour (bits 0-14) for the PC colour: of the plain colour
    // and of the nearest ones (by Nearest) to the eight cell centres around
    // it (a cell: the 8 x 8 x 8 PC colours of one plain colour), the nearest
    // on that screen, then moved a step at a time in any channels while a
    // step brings it nearer (or as near and lower). Nearest itself for every
    // pixel took 2 to 12 us; this takes 0.2 us and ends 0.01 deltaE from it
    // on average.
    std::uint16_t Map(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;

    // The console colour nearest on that screen to the PC colour, searched
    // among all; of equally near ones, the lowest.
    std::uint16_t Nearest(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;

    // How the screen shows each console colour, in CIELAB.
    const CieLab& Seen(std::uint16_t color) const { return m_seen[color & 0x7FFFu]; }

private:
    COriginalScreenMapping();
    void Build(std::size_t lo, std::size_t hi);
    void Search(const CieLab& target, std::size_t lo, std::size_t hi, double& best,
                std::uint16_t& nBest) const;
    // Takes the colour as the best when it is nearer, or as near and lower.
    bool Consider(const CieLab& target, std::uint16_t color, double& best,
                  std::uint16_t& nBest) const;

    std::vector<CieLab> m_seen;
    // A k-d tree over the seen colours: the node of a range is its middle
    // entry, which splits the rest along its axis.
    std::vector<std::uint16_t> m_tree;
    std::vector<std::uint8_t> m_axis;
    // Nearest for the centre of each cell, indexed as the plain colours.
    std::vector<std::uint16_t> m_cellNearest;
};
