// SPDX-License-Identifier: MIT
#pragma once

// A photo's title as the console's font can show it.

#include "cartridge/kd_format.h"

#include <array>
#include <cstdint>
#include <string>

using TitleField = std::array<std::uint8_t, KD_TITLE_FIELD_BYTES>;

// The title as Latin-1 (a UTF-8 title is converted first), accents folded to
// ASCII letters, cut to 24 bytes and zero-padded to 28.
TitleField FoldTitle(std::string strTitle);

// What the record's title field holds for the title, up to its first zero:
// the text the console shows, as Latin-1 bytes (letters with accents folded).
// The caption editor shows it as the user types.
std::string FoldedTitleText(const std::string& strTitle);

// Whether the console's font draws the byte; it shows a box for the others.
bool ConsoleDraws(std::uint8_t byte);
