// SPDX-License-Identifier: MIT
#pragma once

// The PHOTOS block in memory, as an image holds it after the viewer: what the
// window's Console view runs, without an image written.

#include "cartridge/RomWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using PhotosBlockHeader = std::array<std::uint8_t, KD_BLOCK_HEADER_BYTES>;

// The block's head: its magic, the language, the number of records after it.
PhotosBlockHeader MakePhotosBlockHeader(int nLanguage, std::size_t nRecords);

// The block WriteRomRecords writes after the viewer for the records: the
// records with bytes, in order; with none, the block of no photos, which the
// writer refuses to write and the viewer shows as such. Nothing when a
// record could not be made (memory ran out). A block too large for a
// cartridge is made all the same: the viewer shows what a cartridge would
// hold of it.
std::optional<std::vector<std::uint8_t>> MakePhotosBlock(const std::vector<RomRecord>& records,
                                                         int nLanguage);
