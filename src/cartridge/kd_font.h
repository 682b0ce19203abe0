// SPDX-License-Identifier: MIT
/* The characters the console shows: the viewer draws their glyphs and the
   host folds titles to them. Made by the build from
   viewer/font/console_font.txt; C, for both. */
#ifndef KD_FONT_TABLE_H
#define KD_FONT_TABLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Glyphs of 5 x 9 pixels: 7 rows above the line the letters stand on, 2 below
   it for the descenders. */
#define KD_GLYPH_W 5
#define KD_GLYPH_H 9

/* Each glyph's rows, top first, bit 4 the leftmost pixel; glyph 0 is the box
   drawn for a byte without a glyph of its own. */
extern const uint8_t kd_font_rows[][KD_GLYPH_H];
/* Each byte's glyph in kd_font_rows. */
extern const uint8_t kd_font_glyph[256];
/* The byte a title carries for each Latin-1 byte: an accented letter's plain
   one, or the byte itself. */
extern const uint8_t kd_title_fold[256];

#ifdef __cplusplus
}
#endif

#endif
