// A 5 x 7 font of printable ASCII and the accented letters of the viewer's
// French texts, in cells of 6 x 9 pixels.
#ifndef KD_FONT_H
#define KD_FONT_H

#include <stdint.h>

#define KD_GLYPH_W 5
#define KD_GLYPH_H 7
#define KD_CELL_W 6
#define KD_CELL_H 9

/* Seven rows, top first, bit 4 the leftmost pixel; a box for bytes it lacks. */
const uint8_t *kd_glyph(uint8_t ch);

#endif
