// SPDX-License-Identifier: MIT
// Titles become the plain ASCII letters the console's font has. File names are
// UTF-8 on most systems now and Latin-1 bytes on older ones; both are brought
// to Latin-1 first, then the accented Latin-1 letters are folded as the
// console's character table says (viewer/font/console_font.txt).

#include "cartridge/TitleFolding.h"

#include "cartridge/kd_font.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// What a character outside Latin-1 becomes: the letters of Latin Extended-A
// (U+0100 to U+017F: Ł, ő, š ...) keep their base letter, everything else is
// '?', so the title keeps one byte per character.
constexpr char kExtendedA[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLl"
                              "NnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof(kExtendedA) - 1 == 0x80);

char Latin1ForCodePoint(char32_t c)
{
    if (c <= 0xFF)
        return char(c);
    if (c >= 0x100 && c <= 0x17F)
        return kExtendedA[c - 0x100];
    return '?';
}

// The title decoded as UTF-8 and re-encoded as Latin-1, or nothing when it is
// not well-formed UTF-8 (then it already holds 8-bit code page bytes).
std::optional<std::string> Utf8ToLatin1(const std::string& strTitle)
{
    std::string latin1;
    latin1.reserve(strTitle.size());
    for (std::size_t i = 0; i < strTitle.size();) {
        const auto lead = static_cast<unsigned char>(strTitle[i]);
        int nMore = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        }
        else if (lead >= 0xC2 && lead <= 0xDF) {
            nMore = 1;
            c = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF) {
            nMore = 2;
            c = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4) {
            nMore = 3;
            c = lead & 0x07;
        }
        else {
            return std::nullopt;
        }
        if (i + std::size_t(nMore) >= strTitle.size())
            return std::nullopt;
        for (int k = 1; k <= nMore; ++k) {
            const auto next = static_cast<unsigned char>(strTitle[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMinimum[nMore] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        latin1.push_back(Latin1ForCodePoint(c));
        i += std::size_t(nMore) + 1;
    }
    return latin1;
}

} // namespace

TitleField FoldTitle(std::string strTitle)
{
    if (std::optional<std::string> latin1 = Utf8ToLatin1(strTitle))
        strTitle = std::move(*latin1);
    TitleField field{};
    // The title ends at its first zero byte, as the console reads it.
    const std::size_t n =
        std::min({strTitle.find('\0'), strTitle.size(), std::size_t(KD_TITLE_MAX_CHARS)});
    for (std::size_t i = 0; i < n; ++i)
        field[i] = kd_title_fold[static_cast<unsigned char>(strTitle[i])];
    return field;
}

std::string FoldedTitleText(const std::string& strTitle)
{
    const TitleField field = FoldTitle(strTitle);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t(0));
    return std::string(field.begin(), end);
}

bool ConsoleDraws(std::uint8_t byte)
{
    return kd_font_glyph[byte] != 0;
}
