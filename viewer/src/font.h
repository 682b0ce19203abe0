// SPDX-License-Identifier: MIT
// The console's font: the glyphs of kd_font.h (printable ASCII and the
// accented letters of the viewer's French texts), in cells of 6 x 11 pixels.
#ifndef KD_FONT_H
#define KD_FONT_H

#include "kd_font.h"

#include <stdint.h>

#define KD_CELL_W 6
#define KD_CELL_H 11

/* KD_GLYPH_H rows, top first, bit 4 the leftmost pixel; a box for bytes it lacks. */
static inline const uint8_t *kd_glyph(uint8_t ch)
{
    return kd_font_rows[kd_font_glyph[ch]];
}

#endif
