// SPDX-License-Identifier: MIT
#pragma once

// The optional block after a list file's terminator: the list's settings and
// each photo's settings that differ from the defaults. A reader that stops at
// the terminator never sees it. Layout in docs/formats.md.

#include "picture/PhotoFrame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One photo's settings, for the photo at nPlace (from 0) in the file's order.
struct PhotoSettings {
    std::uint32_t nPlace = 0;
    PhotoFrame frame;
    std::string strCaption; // empty: the title
};

struct ListSettingsBlock {
    std::uint32_t nFlags = 0;
    std::vector<PhotoSettings> photos; // in increasing place

    bool IsEmpty() const { return nFlags == 0 && photos.empty(); }
};

inline constexpr std::uint32_t kSettingsBlockVersion = 1;
// The longest caption the block holds, in bytes.
inline constexpr std::uint32_t kMaxCaptionBytes = 1023;

// The most bytes a block for nPhotos photos can take: anything longer is no
// block, and need not be read.
std::uint64_t MaxSettingsBlockBytes(std::size_t nPhotos);

// The block's bytes, from its magic on.
std::string EncodeSettingsBlock(const ListSettingsBlock& block);

// The block that the nBytes at pData are, for a list of nPhotos records; none
// unless they are exactly one whole block of this version whose checksum
// holds and whose every field is in range.
std::optional<ListSettingsBlock> DecodeSettingsBlock(const std::uint8_t* pData, std::size_t nBytes,
                                                     std::size_t nPhotos);
