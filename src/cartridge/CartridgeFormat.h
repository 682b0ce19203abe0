#pragma once

// The layout of the block that follows the viewer in a cartridge image.

#include <cstddef>
#include <cstdint>

inline constexpr char kPhotosMagic[8] = {'P', 'H', 'O', 'T', 'O', 'S', 0, 0};
inline constexpr std::size_t kBlockHeaderBytes = 16;  // magic, language, count
inline constexpr std::size_t kRecordHeaderBytes = 56; // sizes, colour, date, title
// The largest cartridge the console can address.
inline constexpr std::uint64_t kMaxCartridgeBytes = 32u * 1024 * 1024;
inline constexpr const char* kViewerFileName = "KD.BIN";

// Room after the stream: 1 to 4 zero bytes, 4 when n is a multiple of 4.
constexpr std::uint32_t StoredSize(std::uint32_t n) { return (n + 4) & ~3u; }
