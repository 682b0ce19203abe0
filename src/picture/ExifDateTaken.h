// SPDX-License-Identifier: MIT
#pragma once

// The date a photo was taken, from its EXIF DateTimeOriginal tag
// ("YYYY:MM:DD HH:MM:SS", the camera's local time); none when the photo has
// no such tag or it holds no valid date. Read from JPEG files, whose EXIF the
// library also takes the orientation from.

#include <cstddef>
#include <cstdint>
#include <optional>

struct CalendarDate {
    int nYear;
    int nMonth; // 1 to 12
    int nDay;   // 1 to 31
    bool operator==(const CalendarDate&) const = default;
};

// From the TIFF structure that EXIF data is (byte order mark first).
std::optional<CalendarDate> ExifDateTaken(const std::uint8_t* pTiff, std::size_t nSize);

// From the picture file at szPath.
std::optional<CalendarDate> PPL_ReadDateTaken(const char* szPath);
