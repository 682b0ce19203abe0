// SPDX-License-Identifier: MIT
// The build without GraphicsMagick (the Windows build, for now): the formats
// beyond Qt's readers and our own decoders are not read.
#include "picture/MagickPictureReader.h"

CPictureRecord* ReadWithMagick(const std::uint8_t*, std::size_t, const char*, PictureStatus& status)
{
    status = PictureStatus::Unsupported;
    return nullptr;
}

std::size_t EstimateMagickBytes(const std::uint8_t*, std::size_t, const char*)
{
    return 0;
}

bool HasMagickDecoder(const char*)
{
    return false;
}
