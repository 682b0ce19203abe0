// SPDX-License-Identifier: MIT
#include "video.h"

#include "font.h"
#include "gba.h"

#include <stddef.h>

#define COLOR_MASK 0x7FFFu

/* Word stores once dst is aligned, from a source aligned alike or, for every
   other row of an odd-width photo, 2 bytes off. */
static void KD_IWRAM_CODE copy_run(uint16_t *dst, const uint16_t *src, uint32_t n)
{
    // One leading pixel brings dst to a word boundary. The test of n keeps the decrement from
    // wrapping on an empty run.
    if (((uintptr_t)dst & 2) != 0 && n > 0) {
        *(volatile uint16_t *)dst++ = *src++ & COLOR_MASK;
        n--;
    }
    // Tested after the leading pixel, which moves src too. At width 101 every row starts at an odd
    // dst column, so row 0 ends up shifted and row 1, 202 bytes further on, aligned.
    if (((uintptr_t)src & 2) == 0)
        kd_copy_words_masked((uint32_t *)dst, (const uint32_t *)src, n >> 1);
    else
        kd_copy_shifted_masked((uint32_t *)dst, src, n >> 1);
    // n >> 1 words leave out the last pixel of an odd count.
    if (n & 1)
        *(volatile uint16_t *)(dst + n - 1) = src[n - 1] & COLOR_MASK;
}

static void KD_IWRAM_CODE fill_run(uint16_t *dst, uint16_t color, uint32_t n)
{
    if (((uintptr_t)dst & 2) != 0 && n > 0) {
        *(volatile uint16_t *)dst++ = color;
        n--;
    }
    // The multiplication puts the colour in both halves of the word: 0x1234 becomes 0x12341234.
    kd_fill_words((uint32_t *)dst, color * 0x10001u, n >> 1);
    if (n & 1)
        *(volatile uint16_t *)(dst + n - 1) = color;
}

// The picture must fit in 240 x 160, or the unsigned margins wrap. Its rows are packed without
// padding, as src advances by the width alone.
void KD_IWRAM_CODE kd_present(const struct kd_picture *p)
{
    uint16_t *dst = (uint16_t *)KD_VRAM;
    const uint16_t bg = p->background & COLOR_MASK;
    const uint32_t w = p->width, h = p->height;
    // Odd margins round down, so the spare column goes right: width 101 leaves 69 on the left and
    // 70 on the right.
    const uint32_t x0 = (KD_SCREEN_W - w) / 2, y0 = (KD_SCREEN_H - h) / 2;
    /* Each fill covers a right margin, the rows between and the next left margin. */
    uint32_t gap = y0 * KD_SCREEN_W + x0;
    const uint16_t *src = p->pixels;
    const uint32_t rows = w == KD_SCREEN_W ? 1 : h; /* full rows are one run */
    const uint32_t run = w == KD_SCREEN_W ? w * h : w;
    for (uint32_t r = 0; r < rows; r++) {
        fill_run(dst, bg, gap);
        dst += gap;
        copy_run(dst, src, run);
        dst += run;
        src += run;
        // Right margin plus next left margin, 139 pixels at width 101; only the first gap holds
        // the rows above.
        gap = KD_SCREEN_W - w;
    }
    // Whatever is left up to the end of the screen: the last right margin and the rows below.
    fill_run(dst, bg, (uint32_t)((uint16_t *)KD_VRAM + KD_SCREEN_PIXELS - dst));
}

void kd_canvas_fill(uint16_t *canvas, uint16_t color)
{
    // Filled by words, so the canvas must be word-aligned.
    kd_fill_words((uint32_t *)canvas, color * 0x10001u, KD_SCREEN_PIXELS / 2);
}

static int text_width(const char *text, int scale)
{
    int n = 0;
    while (text[n])
        n++;
    return n * KD_CELL_W * scale;
}

void kd_canvas_text(uint16_t *canvas, int x, int y, const char *text, uint16_t color, int scale)
{
    for (; *text; text++, x += KD_CELL_W * scale) {
        const uint8_t *rows = kd_glyph((uint8_t)*text);
        for (int gy = 0; gy < KD_GLYPH_H; gy++) {
            for (int gx = 0; gx < KD_GLYPH_W; gx++) {
                // Bit 4 is a glyph's leftmost column; lower bits lie further right.
                if (!(rows[gy] & (0x10 >> gx)))
                    continue;
                for (int py = y + gy * scale; py < y + (gy + 1) * scale; py++) {
                    for (int px = x + gx * scale; px < x + (gx + 1) * scale; px++) {
                        // Clipping each pixel lets text start or end outside the canvas.
                        if (px >= 0 && px < KD_SCREEN_W && py >= 0 && py < KD_SCREEN_H)
                            canvas[py * KD_SCREEN_W + px] = color;
                    }
                }
            }
        }
    }
}

void kd_canvas_text_centred(uint16_t *canvas, int y, const char *text, uint16_t color, int scale)
{
    // Text wider than the screen gets a negative x and loses both ends to the clipping.
    kd_canvas_text(canvas, (KD_SCREEN_W - text_width(text, scale)) / 2, y, text, color, scale);
}

/* Four 64 x 32 sprites of 4-bit tiles side by side, from y = 136; the band
   uses their top 24 rows: two lines of glyphs with their descenders, two
   rows apart and two from the band's edges. */
#define CAPTION_SPRITES 4
#define CAPTION_Y 136
#define CAPTION_ROWS 24
#define CAPTION_TITLE_Y 2
#define CAPTION_LINE2_Y (CAPTION_TITLE_Y + KD_GLYPH_H + 2)
#define CAPTION_TILES_PER_SPRITE 32
#define CAPTION_BYTES (CAPTION_SPRITES * CAPTION_TILES_PER_SPRITE * 32)
// The mode 3 bitmap takes up the sprite tiles below 512, so KD_OBJ_VRAM has to address this tile.
#define CAPTION_FIRST_TILE 512
// Palette indices that must fit in a nibble; index 0 is transparent in sprites.
enum { INK_CLEAR, INK_BAND, INK_TEXT, INK_DIM };

// Drawn here first because caption_plot writes single bytes, which sprite VRAM does not accept.
static uint8_t s_caption[CAPTION_BYTES] KD_EWRAM_BSS __attribute__((aligned(4)));

static void caption_plot(int x, int y, unsigned ink)
{
    if (x < 0 || x >= KD_SCREEN_W || y < 0 || y >= CAPTION_ROWS)
        return;
    // Tiles run sprite by sprite, eight to a row, which needs one-dimensional sprite mapping. x =
    // 70, y = 10 is sprite 1, tile 32 + 8 = 40, byte 40 * 32 + 2 * 4 + 3 = 1291; an even x takes
    // the low nibble.
    const unsigned tile = (unsigned)(x >> 6) * CAPTION_TILES_PER_SPRITE + (unsigned)(y >> 3) * 8 +
                          (unsigned)((x & 63) >> 3);
    uint8_t *byte = &s_caption[tile * 32 + (unsigned)(y & 7) * 4 + (unsigned)((x & 7) >> 1)];
    *byte = (x & 1) ? (uint8_t)((*byte & 0x0F) | (ink << 4)) : (uint8_t)((*byte & 0xF0) | ink);
}

static void caption_text(int x, int y, const char *text, unsigned ink)
{
    for (; *text; text++, x += KD_CELL_W) {
        const uint8_t *rows = kd_glyph((uint8_t)*text);
        for (int gy = 0; gy < KD_GLYPH_H; gy++) {
            for (int gx = 0; gx < KD_GLYPH_W; gx++) {
                if (rows[gy] & (0x10 >> gx))
                    caption_plot(x + gx, y + gy, ink);
            }
        }
    }
}

void kd_caption_init(void)
{
    KD_OBJ_PALETTE[INK_BAND] = 0x1062;  /* dark blue-grey */
    KD_OBJ_PALETTE[INK_TEXT] = 0x7FFF;
    KD_OBJ_PALETTE[INK_DIM] = 0x5AD6;
    // All 128 entries are hidden before the first four are set up, so no stale sprite shows. The
    // fourth halfword of an entry holds affine data and is left alone.
    for (unsigned i = 0; i < 128; i++) {
        KD_OAM[i * 4] = OBJ_ATTR0_HIDE;
        KD_OAM[i * 4 + 1] = 0;
        KD_OAM[i * 4 + 2] = 0;
    }
    for (unsigned i = 0; i < CAPTION_SPRITES; i++) {
        KD_OAM[i * 4] = CAPTION_Y | OBJ_ATTR0_WIDE;
        // The last sprite starts at 192 and runs 16 pixels past the right edge.
        KD_OAM[i * 4 + 1] = (uint16_t)((i * 64) | OBJ_ATTR1_SIZE_64X32);
        KD_OAM[i * 4 + 2] = (uint16_t)(CAPTION_FIRST_TILE + i * CAPTION_TILES_PER_SPRITE);
    }
}

void kd_caption_render(const char *title, const char *left, const char *right)
{
    /* The band's rows are whole tile rows: bytes of INK_BAND in both nibbles. */
    for (unsigned s = 0; s < CAPTION_SPRITES; s++) {
        uint32_t *tiles = (uint32_t *)(s_caption + s * CAPTION_TILES_PER_SPRITE * 32);
        // 3 tile rows of 8 tiles of 8 words, 192 in all. This also wipes the previous caption, so
        // it must come before the text.
        kd_fill_words(tiles, 0x11111111u * INK_BAND, CAPTION_ROWS / 8 * 8 * 8);
        kd_fill_words(tiles + CAPTION_ROWS / 8 * 8 * 8, 0, (4 - CAPTION_ROWS / 8) * 8 * 8);
    }
    caption_text(4, CAPTION_TITLE_Y, title, INK_TEXT);
    caption_text(4, CAPTION_LINE2_Y, left, INK_DIM);
    // Right-aligned to end 4 pixels from the edge, mirroring the left margin.
    caption_text(KD_SCREEN_W - 4 - text_width(right, 1), CAPTION_LINE2_Y, right, INK_DIM);
    // Copied last, so VRAM never receives a half-drawn buffer.
    kd_copy_words((uint32_t *)KD_OBJ_VRAM, (const uint32_t *)s_caption, CAPTION_BYTES / 4);
}
