// SPDX-License-Identifier: MIT
#include "cartridge/BootLogo.h"

#include "io/StdioFile.h"

#include <algorithm>
#include <cstdio>

// Reads no more than the header of a ROM and tests its length, its fixed byte and its complement
// in turn, copying the logo only once all three hold.
LogoCheck ReadBootLogo(const std::string& strRomPath, BootLogo& logo)
{
    const FilePtr file = OpenRegularFile(strRomPath);
    if (!file)
        return LogoCheck::CannotRead;
    std::uint8_t header[KD_ROM_HEADER_BYTES];
    const std::size_t n = std::fread(header, 1, sizeof header, file.get());
    // A short read is either a failure or simply a short file; ferror tells them apart.
    if (n < sizeof header)
        return std::ferror(file.get()) ? LogoCheck::CannotRead : LogoCheck::TooSmall;
    if (header[KD_FIXED_OFFSET] != KD_FIXED_VALUE)
        return LogoCheck::NotGbaRom;
    if (header[KD_COMPLEMENT_OFFSET] != HeaderComplement(header))
        return LogoCheck::BadComplement;
    std::copy_n(header + KD_LOGO_OFFSET, logo.size(), logo.begin());
    return LogoCheck::Ok;
}

std::uint8_t HeaderComplement(const std::uint8_t* pHeader)
{
    unsigned sum = 0;
    for (unsigned i = KD_CHECKED_OFFSET; i < KD_COMPLEMENT_OFFSET; ++i)
        sum += pHeader[i];
    // Unsigned wrap-around makes the checked bytes, this result and the bias add up to 0 modulo
    // 256.
    return std::uint8_t(0u - sum - KD_COMPLEMENT_BIAS);
}
