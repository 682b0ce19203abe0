// SPDX-License-Identifier: MIT
#include "picture/ExifDateTaken.h"

#include "picture/ExifOrientation.h"
#include "picture/PictureFile.h"
#include "picture/TiffWords.h"

#include <chrono>
#include <cstring>

namespace {

constexpr std::uint32_t kExifIfdTag = 0x8769;
constexpr std::uint32_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint32_t kAsciiType = 2;
constexpr std::uint32_t kLongType = 4;

struct CTiffEntry {
    std::uint32_t nType;
    std::uint32_t nCount;
    std::uint32_t nValue; // the value itself, or where it lies when it is longer than 4 bytes
};

// The entry of the tag in the IFD at nIfd; none when it is not there or the
// IFD runs past the data.
std::optional<CTiffEntry> FindEntry(const std::uint8_t* pTiff, std::size_t nSize, bool bBigEndian,
                                    std::uint64_t nIfd, std::uint32_t nTag)
{
    if (nIfd + 2 > nSize)
        return std::nullopt;
    const std::uint32_t nEntries = ReadTiff16(pTiff + nIfd, bBigEndian);
    for (std::uint32_t i = 0; i < nEntries; ++i) {
        const std::uint64_t at = nIfd + 2 + std::uint64_t(i) * 12;
        if (at + 12 > nSize)
            return std::nullopt;
        const std::uint8_t* pEntry = pTiff + at;
        if (ReadTiff16(pEntry, bBigEndian) == nTag)
            return CTiffEntry{ReadTiff16(pEntry + 2, bBigEndian),
                              ReadTiff32(pEntry + 4, bBigEndian),
                              ReadTiff32(pEntry + 8, bBigEndian)};
    }
    return std::nullopt;
}

// "YYYY:MM:DD": digits where digits belong, and a day the month has.
std::optional<CalendarDate> ParseDate(const std::uint8_t* p)
{
    int fields[3] = {};
    const int widths[3] = {4, 2, 2};
    for (int f = 0, at = 0; f < 3; at += widths[f] + 1, ++f) {
        for (int i = 0; i < widths[f]; ++i) {
            const std::uint8_t c = p[at + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            fields[f] = fields[f] * 10 + (c - '0');
        }
        if (f < 2 && p[at + widths[f]] != ':')
            return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(fields[0]),
                                           std::chrono::month(unsigned(fields[1])),
                                           std::chrono::day(unsigned(fields[2]))};
    if (fields[0] == 0 || !date.ok())
        return std::nullopt;
    return CalendarDate{fields[0], fields[1], fields[2]};
}

} // namespace

std::optional<CalendarDate> ExifDateTaken(const std::uint8_t* pTiff, std::size_t nSize)
{
    if (nSize < 8)
        return std::nullopt;
    bool bBigEndian = false;
    if (std::memcmp(pTiff, "MM", 2) == 0)
        bBigEndian = true;
    else if (std::memcmp(pTiff, "II", 2) != 0)
        return std::nullopt;
    if (ReadTiff16(pTiff + 2, bBigEndian) != 42)
        return std::nullopt;
    const std::optional<CTiffEntry> exif =
        FindEntry(pTiff, nSize, bBigEndian, ReadTiff32(pTiff + 4, bBigEndian), kExifIfdTag);
    if (!exif || exif->nType != kLongType || exif->nCount != 1)
        return std::nullopt;
    const std::optional<CTiffEntry> taken =
        FindEntry(pTiff, nSize, bBigEndian, exif->nValue, kDateTimeOriginalTag);
    // Twenty bytes with the closing zero; the date is its first ten.
    if (!taken || taken->nType != kAsciiType || taken->nCount < 11 ||
        std::uint64_t(taken->nValue) + 10 > nSize)
        return std::nullopt;
    return ParseDate(pTiff + taken->nValue);
}

std::optional<CalendarDate> PPL_ReadDateTaken(const char* szPath)
{
    // The EXIF segment comes first after the start of the image, and is at most
    // 64 KiB long: the file's first bytes hold it.
    CPictureFile file;
    PictureStatus status = PictureStatus::Loaded;
    const std::uint8_t* pTiff = nullptr;
    std::size_t nTiff = 0;
    if (!file.Load(szPath, status, CPictureFile::kHeaderBytes) ||
        !FindJpegExif(file.Data(), file.Size(), pTiff, nTiff))
        return std::nullopt;
    return ExifDateTaken(pTiff, nTiff);
}
