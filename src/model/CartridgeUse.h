// SPDX-License-Identifier: MIT
#pragma once

// How much of the cartridge a list's image takes, and the limits it is held
// to: the facts the gauge under the list, Generate and the command line share.

#include "cartridge/kd_format.h"

#include <cstddef>
#include <cstdint>

// The largest image the console addresses.
inline constexpr std::uint64_t kCartridgeBytes = KD_MAX_CARTRIDGE_BYTES;
// Flash cartridges write their patches into the image's last bytes (an
// EZ-Flash Omega with its add-ons on, 0x300 to 0x2000 of them): an image that
// reaches into them is warned of.
inline constexpr std::uint64_t kCartridgeMarginBytes = 8 * 1024;

enum class CartridgeLevel {
    Fits,
    NearlyFull, // within the margin of the end
    TooLarge,   // past the end: no image is written
};

struct CartridgeUse {
    // The viewer, the PHOTOS block's head and every record held: the size of
    // the image Generate writes (the viewer counts 0 when it is missing).
    std::uint64_t nImageBytes = 0;
    std::size_t nRecords = 0; // the photos that hold a record
    std::size_t nFitting = 0; // how many of the list's first photos fit the cartridge
    CartridgeLevel level = CartridgeLevel::Fits;
};
