// SPDX-License-Identifier: MIT
#pragma once

// What the photo list file (".pl") can hold.

#include <cstddef>
#include <cstdint>
#include <string>

// The longest path a record holds, in bytes; longer records are refused when
// read, so no photo with a longer path enters a list.
inline constexpr std::int32_t kMaxPathBytes = 1023;

// The file a list given strPath is read from and written to: the name's
// extension, whatever it is, replaced by ".pl" ("album.list" is "album.pl").
std::string ListFilePath(const std::string& strPath);
// The title of a list whose file name (without its folder) is strName: the
// name up to its last full stop.
std::string ListTitle(const std::string& strName);

// What opening a list file found wrong with it. A damaged file opens with the
// photos read before the damage; saving over it loses what came after.
enum class ListDamage {
    None,
    // The records end early: the file is cut short (inside a record, or where
    // a record or the terminator should follow) or a path length is out of
    // range.
    Records,
    // The bytes after the terminator are not one whole settings block this
    // version reads: another version's block, a damaged one, or records cut
    // by a zero where a path length should stand. Every photo read opens with
    // its defaults.
    Settings,
};

struct ListFileReport {
    ListDamage damage = ListDamage::None;
    std::size_t nPhotosRead = 0;     // the records read, before the damage
    std::uint64_t nDamageOffset = 0; // where the damaged bytes begin in the file
};
