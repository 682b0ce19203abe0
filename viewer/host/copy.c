// SPDX-License-Identifier: MIT
/* The C twins of copy.s, the console's word copies and fills. */
#include "video.h"

#include <string.h>

// Copies and fills 32-bit words, with masked forms that clear bit 15 of both halfwords in each
// word. Single words pass through memcpy, so the pixels may be declared as uint16_t without
// breaking C's aliasing rules.
static uint32_t load(const void *p)
{
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

static void store(void *p, uint32_t v)
{
    memcpy(p, &v, sizeof v);
}

void kd_copy_words(uint32_t *dst, const uint32_t *src, uint32_t words)
{
    memcpy(dst, src, (size_t)words * 4);
}

void kd_copy_words_masked(uint32_t *dst, const uint32_t *src, uint32_t words)
{
    for (uint32_t i = 0; i < words; i++)
        store(dst + i, load(src + i) & 0x7FFF7FFFu);
}

// The first halfword becomes the low half: 0x8001 then 0xFFFF is stored as 0x7FFF0001.
void kd_copy_shifted_masked(uint32_t *dst, const uint16_t *src, uint32_t words)
{
    for (uint32_t i = 0; i < words; i++) {
        uint16_t two[2];
        memcpy(two, src + 2 * i, sizeof two);
        store(dst + i, ((uint32_t)two[0] | (uint32_t)two[1] << 16) & 0x7FFF7FFFu);
    }
}

void kd_fill_words(uint32_t *dst, uint32_t value, uint32_t words)
{
    for (uint32_t i = 0; i < words; i++)
        store(dst + i, value);
}
