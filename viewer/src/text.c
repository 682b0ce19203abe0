// SPDX-License-Identifier: MIT
#include "text.h"

/* The French texts carry their accents as Latin-1 bytes; a split literal
   keeps an escape from swallowing the next letter. */
static const char *const k_texts[2][KD_TEXT_COUNT] = {
    {
        "No photos",
        "This cartridge holds the viewer",
        "alone, without photos.",
        "This cartridge holds no photos.",
        "Damaged photo",
        "Its sizes do not add up, or it",
        "runs past the end of the cartridge.",
        "The photos after it cannot be read.",
        "Its pixels cannot be unpacked.",
        "Its checksum is wrong.",
    },
    {
        "Aucune photo",
        "Cette cartouche ne contient que",
        "la visionneuse, sans photos.",
        "Cette cartouche n'a aucune photo.",
        "Photo endommag\xE9" "e",
        "Ses tailles sont incoh\xE9" "rentes, ou",
        "elle d\xE9" "passe la fin de la cartouche.",
        "Les photos suivantes sont illisibles.",
        "Ses pixels ne se d\xE9" "compressent pas.",
        "Sa somme de contr\xF4" "le est fausse.",
    },
};

static const char *const k_months[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

// Any language other than 1 reads as English. id indexes the row directly, so it must be below
// KD_TEXT_COUNT.
const char *kd_text(uint32_t language, enum kd_text id)
{
    return k_texts[language == 1 ? 1 : 0][id];
}

// Digits come out lowest first and are then reversed into out. 4294967295 has ten digits, so out
// needs up to 11 bytes with the terminator.
unsigned kd_format_uint(char *out, uint32_t value)
{
    char digits[10];
    unsigned n = 0;
    // The body runs once even for 0, which gives "0" rather than an empty text.
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (unsigned i = 0; i < n; i++)
        out[i] = digits[n - 1 - i];
    out[n] = 0;
    return n;
}

// Returns the index of the terminator it wrote, so the next piece starts there and overwrites it.
static unsigned append(char *out, unsigned at, const char *text)
{
    while (*text)
        out[at++] = *text++;
    out[at] = 0;
    return at;
}

// value must be below 100: 7 gives "07", but a tens digit past 9 would run beyond the digit
// characters.
static unsigned append_two_digits(char *out, unsigned at, uint32_t value)
{
    out[at++] = (char)('0' + value / 10);
    out[at++] = (char)('0' + value % 10);
    out[at] = 0;
    return at;
}

unsigned kd_format_position(char *out, uint32_t index, uint32_t count)
{
    unsigned at = kd_format_uint(out, index + 1);
    at = append(out, at, " / ");
    // kd_format_uint returns only the length of its own piece, so at is added: index 4 of 12 gives
    // "5 / 12", length 6.
    return at + kd_format_uint(out + at, count);
}

unsigned kd_format_date(char *out, uint32_t language, uint32_t year, uint32_t month, uint32_t day)
{
    out[0] = 0;
    // This keeps the k_months index in bounds and the day and month within two digits; out already
    // holds an empty text for the early return.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    unsigned at;
    if (language == 1) {
        at = append_two_digits(out, 0, day);
        out[at++] = '/';
        at = append_two_digits(out, at, month);
        out[at++] = '/';
        return at + kd_format_uint(out + at, year);
    }
    at = append(out, 0, k_months[month - 1]);
    out[at++] = ' ';
    at += kd_format_uint(out + at, day);
    at = append(out, at, ", ");
    return at + kd_format_uint(out + at, year);
}
