// SPDX-License-Identifier: MIT
// Getting pictures on screen: photos and error screens in mode 3, the caption
// in sprites above them, so that hiding it leaves the photo untouched.
#ifndef KD_VIDEO_H
#define KD_VIDEO_H

#include <stdint.h>

/* width x height console colours, centred on the background. */
struct kd_picture {
    const uint16_t *pixels;
    uint32_t width;
    uint32_t height;
    uint16_t background;
};

/* ARM word copies and fills in IWRAM (copy.s), and the read loop the
   memory-traffic floor is timed with. */
void kd_copy_words(uint32_t *dst, const uint32_t *src, uint32_t words);
void kd_copy_words_masked(uint32_t *dst, const uint32_t *src, uint32_t words);
void kd_copy_shifted_masked(uint32_t *dst, const uint16_t *src, uint32_t words);
void kd_fill_words(uint32_t *dst, uint32_t value, uint32_t words);
uint32_t kd_read_halfwords(const uint16_t *src, uint32_t halfwords);

/* Copies the picture to VRAM whole, bit 15 of every colour cleared. */
void kd_present(const struct kd_picture *picture);

/* A full-screen 240 x 160 canvas for error screens. */
void kd_canvas_fill(uint16_t *canvas, uint16_t color);
void kd_canvas_text(uint16_t *canvas, int x, int y, const char *text, uint16_t color, int scale);
/* Centred on the screen's width. */
void kd_canvas_text_centred(uint16_t *canvas, int y, const char *text, uint16_t color, int scale);

/* The caption: a dark band across the bottom of the screen with a title on
   its first line and two texts on its second, one at each end. */
void kd_caption_init(void);
void kd_caption_render(const char *title, const char *left, const char *right);

#endif
