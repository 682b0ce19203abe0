// SPDX-License-Identifier: MIT
#include "cartridge/RecordEncoding.h"

#include "cartridge/OriginalScreenMapping.h"
#include "cartridge/ScreenModel.h"
#include "io/Utf8Path.h"
#include "picture/PixelAccess.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

// Turns pixels, single colours and file dates into the numbers a cartridge record holds. Pixels
// and colours both pass through MappedConsoleColor, so one mapping setting treats them alike, and
// dates end in PackDate.
std::uint16_t MappedConsoleColor(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                 ColorMapping mapping)
{
    if (mapping == ColorMapping::Plain)
        return ConsoleColor(r, g, b);
    // Through the expanded colour, so that bit 15 holds its green's bit 2 as
    // for any other colour.
    const ScreenRgb mapped = ExpandConsoleColor(COriginalScreenMapping::Get().Map(r, g, b));
    return ConsoleColor(mapped.r, mapped.g, mapped.b);
}

std::size_t EncodePixels(const PPL_Picture& picture, std::uint8_t* pBuffer,
                         std::size_t nBufferBytes, ColorMapping mapping)
{
    return EncodePixelRows(picture, pBuffer, nBufferBytes, mapping, 0, picture.height);
}

std::size_t EncodePixelRows(const PPL_Picture& picture, std::uint8_t* pBuffer,
                            std::size_t nBufferBytes, ColorMapping mapping, int nFirstRow,
                            int nEndRow)
{
    if (PPL_BytesPerPixel(picture.layout) == 0 || picture.width <= 0 || picture.height <= 0)
        return 0;
    // The buffer must have room for the whole picture even when few rows are asked for, since each
    // row goes to its place in the full image.
    if (std::size_t(picture.width) * std::size_t(picture.height) * 2 > nBufferBytes)
        return 0;
    nFirstRow = std::clamp(nFirstRow, 0, int(picture.height));
    // The end is clamped from the first row up, so the row count cannot be negative: of 10 rows, 8
    // to 20 becomes 8 to 10, and 5 to 3 becomes empty.
    nEndRow = std::clamp(nEndRow, nFirstRow, int(picture.height));
    const std::size_t width = std::size_t(picture.width);
    VisitPixelRowsTopDown(picture, nFirstRow, nEndRow,
                          [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                              const std::uint16_t c = MappedConsoleColor(r, g, b, mapping);
                              // At width 240, the pixel x = 3, y = 2 starts at byte (2 * 240 + 3)
                              // * 2 = 966. Separate row ranges therefore never overlap in a shared
                              // buffer.
                              std::uint8_t* p =
                                  pBuffer + (std::size_t(y) * width + std::size_t(x)) * 2;
                              // Low byte first, whatever the machine's own order.
                              p[0] = std::uint8_t(c);
                              p[1] = std::uint8_t(c >> 8);
                          });
    return std::size_t(nEndRow - nFirstRow) * width * 2;
}

std::uint32_t EncodeColor(COLORREF crColor, ColorMapping mapping)
{
    return MappedConsoleColor(GetRValue(crColor), GetGValue(crColor), GetBValue(crColor), mapping);
}

// Year in the low 16 bits, then month, then day: 15 March 2024 gives 0x0F0307E8. The masks keep a
// value from spilling into its neighbour.
std::uint32_t PackDate(int nYear, int nMonth, int nDay)
{
    return (std::uint32_t(nYear) & 0xFFFF) | ((std::uint32_t(nMonth) & 0xFF) << 16) |
           ((std::uint32_t(nDay) & 0xFF) << 24);
}

std::uint32_t EncodeDate(const std::string& strPath)
{
    std::error_code error;
    // With the error code passed in, a missing file does not throw but leads to today's date
    // below.
    const auto written = std::filesystem::last_write_time(PathFromUtf8(strPath), error);
    if (!error) {
        const auto utc = std::chrono::file_clock::to_sys(written);
        // The day is the UTC one; floor rounds down for times before 1970 too.
        const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(utc)};
        return PackDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
    return PackDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}
