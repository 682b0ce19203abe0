// SPDX-License-Identifier: MIT
#pragma once

// The boot logo of a GBA cartridge header. A console starts a cartridge only
// when its header carries the logo the BIOS expects; Kalidor holds no copy of
// it and takes it from a ROM the user owns.

#include "cartridge/kd_format.h"

#include <array>
#include <cstdint>
#include <string>

using BootLogo = std::array<std::uint8_t, KD_LOGO_BYTES>;

enum class LogoCheck {
    Ok,
    CannotRead,    // missing, unreadable, or not a regular file
    TooSmall,      // shorter than a cartridge header
    NotGbaRom,     // the header's fixed byte is not there
    BadComplement, // the header's own complement check is wrong
};

// The logo of the ROM at strRomPath, read into logo when the file looks like a
// GBA ROM; logo is left alone otherwise, and the result says why.
LogoCheck ReadBootLogo(const std::string& strRomPath, BootLogo& logo);

// The complement check of a cartridge header of KD_ROM_HEADER_BYTES bytes.
std::uint8_t HeaderComplement(const std::uint8_t* pHeader);
