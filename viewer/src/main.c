// SPDX-License-Identifier: MIT
// The viewer: pages through the photos of the block appended to it. While a
// photo is on screen and nothing is asked, both its neighbours are inflated
// into EWRAM ahead of time; a change fades out, copies to VRAM while the
// screen is black and fades in, so no half-drawn photo is ever seen.
#include "album.h"
#include "font.h"
#include "gba.h"
#include "inflate.h"
#include "status.h"
#include "text.h"
#include "video.h"

#include <stddef.h>
#include <string.h>

#define FADE_STEP 6          /* 16 levels in 3 frames each way */
#define SLIDESHOW_FRAMES 300 /* 5 seconds at 59.7 frames a second */
#define HOLD_FRAMES 30       /* a held Left or Right pages after half a second, */
#define REPEAT_FRAMES 12     /* then every 12 frames at most, each change shown first */
#define JUMP 10              /* photos Up and Down move by */
#define SLOTS 3              /* the photo shown and both its neighbours */
#define DISPLAY_ON (DCNT_MODE3 | DCNT_BG2 | DCNT_OBJ_1D)
#define KEYS_PAGE (KEY_RIGHT | KEY_R | KEY_LEFT | KEY_L)
#define KEYS_MOVE (KEYS_PAGE | KEY_UP | KEY_DOWN)

#define ERROR_BACKGROUND 0x0C63 /* dark slate */
#define ERROR_HEADLINE 0x7FFF
#define ERROR_TEXT 0x5EF7
#define ERROR_DIM 0x3DEF

volatile struct kd_status kd_status KD_STATUS_BLOCK;

/* The frames screens are prepared in, one a slot: inflated photos start 2
   bytes in when that aligns their rows with VRAM's words. */
static uint16_t s_frames[SLOTS][KD_SCREEN_PIXELS + 2] KD_EWRAM_NOINIT __attribute__((aligned(4)));
static uint32_t s_checkpoints[KD_MAX_CHECKPOINTS] KD_EWRAM_BSS;
static struct kd_inflater s_inflater; /* IWRAM, like all .bss */

/* Shared with the vertical blank handler, which alone writes the display
   registers and publishes the status. */
static struct {
    volatile uint16_t dispcnt;
    volatile uint8_t fade_target; /* 0 shown, 16 black */
    volatile uint8_t fade_level;  /* as written to BLDY */
    volatile uint8_t settle;      /* publish once the display is what was asked */
    volatile uint8_t publish_next;
    volatile uint8_t prefetching; /* prefetch_entry is being prepared */
    volatile uint8_t stop;        /* the prefetch is of no use any more: give it up */
    volatile uint16_t keys_held;
    volatile uint16_t keys_pending;
    volatile uint16_t hold_frames; /* a paging key held alone, unchanged */
    volatile uint32_t prefetch_entry;
    volatile uint32_t press_cycles; /* when the oldest pending key was seen */
    volatile uint32_t change_start; /* when the change being shown was asked for */
    /* what the next publication says */
    volatile uint32_t screen, error, entry, caption, inflate_cycles, check_cycles;
} g;

/* A screen prepared in its slot's frame, and what its publication will say. */
struct prepared {
    int ready;
    int checked; /* the photo's Adler-32 was compared with its stream's */
    uint32_t entry, screen, error, adler, inflate_cycles, check_cycles;
    struct kd_picture picture;
};

static struct kd_album s_album;
static struct prepared s_slots[SLOTS];
static int s_backwards; /* the last move was towards the previous photo */
static volatile uint32_t s_entry; /* read by the handler */
static int s_caption_on;
static volatile int s_slideshow; /* read by the handler */
static uint32_t s_shown_frame;

/* TM2 counts every cycle and TM3 its overflows. */
static inline uint32_t cycles_now(void)
{
    uint16_t hi, lo;
    do {
        hi = REG_TM3CNT_L;
        lo = REG_TM2CNT_L;
    } while (hi != REG_TM3CNT_L);
    return ((uint32_t)hi << 16) | lo;
}

/* The move keys ask for: next, previous, ten on, ten back; 0 for none. */
static int key_delta(uint16_t keys)
{
    if (keys & (KEY_RIGHT | KEY_R))
        return 1;
    if (keys & (KEY_LEFT | KEY_L))
        return -1;
    if (keys & KEY_DOWN)
        return JUMP;
    if (keys & KEY_UP)
        return -JUMP;
    return 0;
}

/* entry moved by delta, around the ends; without a division, which the
   processor lacks. */
static uint32_t moved(uint32_t entry, int delta)
{
    const uint32_t n = s_album.entries;
    if (n == 0)
        return entry;
    uint32_t step = (uint32_t)(delta < 0 ? -delta : delta);
    while (step >= n)
        step -= n;
    uint32_t to = delta < 0 ? entry + n - step : entry + step;
    return to >= n ? to - n : to;
}

/* During a prefetch: move keys alone that lead to another photo start the
   fade at once (Up or Down may lead back to the same one when the photos
   are few); any key that asks for something other than the photo being
   prefetched has it given up. Called with interrupts off. */
static void review_keys_during_prefetch(void)
{
    const uint16_t keys = g.keys_pending;
    if (!g.prefetching || keys == 0)
        return;
    const int moves_alone = (keys & ~KEYS_MOVE) == 0;
    const uint32_t to = moved(s_entry, key_delta(keys));
    if (moves_alone && to != s_entry && !g.settle && !g.publish_next)
        g.fade_target = 16;
    if (!moves_alone || to != g.prefetch_entry)
        g.stop = 1;
}

static inline void on_vblank(void)
{
    const uint32_t now = cycles_now();
    kd_status.frames++;
    if (g.publish_next) {
        g.publish_next = 0;
        kd_status.screen = g.screen;
        kd_status.error = g.error;
        kd_status.entry = g.entry;
        kd_status.caption = g.caption;
        kd_status.inflate_cycles = g.inflate_cycles;
        kd_status.check_cycles = g.check_cycles;
        kd_status.change_cycles = now - g.change_start;
        kd_status.slideshow = (uint32_t)s_slideshow;
        kd_status.serial++;
    }

    REG_DISPCNT = g.dispcnt;
    if (g.fade_level != g.fade_target) {
        int level = g.fade_level + (g.fade_target > g.fade_level ? FADE_STEP : -FADE_STEP);
        level = level < 0 ? 0 : level > 16 ? 16 : level;
        g.fade_level = (uint8_t)level;
        REG_BLDCNT = level ? (BLD_TOP_BG2 | BLD_TOP_OBJ | BLD_TOP_BD | BLD_DARKEN) : 0;
        REG_BLDY = (uint16_t)level;
    }
    if (g.settle && g.fade_level == g.fade_target) {
        g.settle = 0;
        g.publish_next = 1; /* after one whole frame drawn like this */
    }

    const uint16_t held = (uint16_t)(~REG_KEYINPUT & KEY_ALL);
    uint16_t pressed = held & (uint16_t)~g.keys_held;
    const uint16_t paging = held & KEYS_PAGE;
    if (paging && held == g.keys_held) {
        if (g.hold_frames < HOLD_FRAMES)
            g.hold_frames++;
        /* Repeats only once the last change is shown whole, so that the
           paging never runs ahead of the screen. */
        const int shown = !g.settle && !g.publish_next && g.fade_level == 0;
        if (g.hold_frames >= HOLD_FRAMES && shown && !(g.keys_pending & paging)) {
            g.hold_frames = HOLD_FRAMES - REPEAT_FRAMES;
            pressed |= paging;
        }
    }
    else
        g.hold_frames = 0;
    g.keys_held = held;
    if (pressed) {
        if (!g.keys_pending)
            g.press_cycles = now;
        g.keys_pending |= pressed;
        review_keys_during_prefetch();
    }
}

void KD_IWRAM_CODE kd_irq(void)
{
    const uint16_t flags = REG_IF & REG_IE;
    if (flags & IRQ_VBLANK)
        on_vblank();
    REG_IF = flags;
    KD_BIOS_IRQ_FLAGS |= flags;
}

static uint16_t take_keys(uint32_t *press_cycles)
{
    REG_IME = 0;
    const uint16_t keys = g.keys_pending;
    *press_cycles = g.press_cycles;
    g.keys_pending = 0;
    REG_IME = 1;
    return keys;
}

/* Until the screen last asked for has been published: what it says stays
   unchanged until then. */
static void wait_published(void)
{
    while (g.settle || g.publish_next)
        kd_vblank_intr_wait();
}

static void settle_and_wait(void)
{
    wait_published();
    const uint32_t serial = kd_status.serial;
    g.settle = 1;
    while (kd_status.serial == serial)
        kd_vblank_intr_wait();
}

static void error_screen(uint16_t *canvas, uint32_t error, uint32_t entry)
{
    const uint32_t lang = s_album.language;
    kd_canvas_fill(canvas, ERROR_BACKGROUND);
    enum kd_text lines[3] = {KD_TEXT_COUNT, KD_TEXT_COUNT, KD_TEXT_COUNT};
    enum kd_text headline = KD_TEXT_DAMAGED;
    switch (error) {
    case KD_ERROR_NO_BLOCK:
        headline = KD_TEXT_NO_PHOTOS;
        break;
    case KD_ERROR_EMPTY:
        headline = KD_TEXT_NO_PHOTOS;
        lines[0] = KD_TEXT_EMPTY;
        break;
    case KD_ERROR_RECORD:
        lines[0] = KD_TEXT_RECORD;
        lines[1] = KD_TEXT_RECORD2;
        lines[2] = KD_TEXT_REST_LOST;
        break;
    case KD_ERROR_STREAM:
        lines[0] = KD_TEXT_STREAM;
        break;
    default:
        lines[0] = KD_TEXT_CHECKSUM;
        break;
    }
    if (error == KD_ERROR_NO_BLOCK) {
        /* No block, no language: both. */
        for (uint32_t l = 0; l < 2; l++) {
            const int y = 24 + (int)l * 64;
            kd_canvas_text_centred(canvas, y, kd_text(l, KD_TEXT_NO_PHOTOS), ERROR_HEADLINE, 2);
            kd_canvas_text_centred(canvas, y + 24, kd_text(l, KD_TEXT_VIEWER_ALONE), ERROR_TEXT, 1);
            kd_canvas_text_centred(canvas, y + 24 + KD_CELL_H, kd_text(l, KD_TEXT_VIEWER_ALONE2),
                                   ERROR_TEXT, 1);
        }
        return;
    }
    kd_canvas_text_centred(canvas, 40, kd_text(lang, headline), ERROR_HEADLINE, 2);
    for (int i = 0; i < 3 && lines[i] != KD_TEXT_COUNT; i++)
        kd_canvas_text_centred(canvas, 72 + i * 12, kd_text(lang, lines[i]), ERROR_TEXT, 1);
    if (s_album.entries > 0) {
        char position[24];
        kd_format_position(position, entry, s_album.entries);
        kd_canvas_text_centred(canvas, 136, position, ERROR_DIM, 1);
    }
}

static int find_slot(uint32_t entry)
{
    for (int i = 0; i < SLOTS; i++) {
        if (s_slots[i].ready && s_slots[i].entry == entry)
            return i;
    }
    return -1;
}

/* A slot to prepare a screen in, around the photo centre: a free one, or
   one that holds neither centre nor a neighbour of it. Three slots leave
   one whenever the screen to prepare is one of those three. */
static int free_slot(uint32_t centre)
{
    for (int i = 0; i < SLOTS; i++) {
        if (!s_slots[i].ready)
            return i;
    }
    const uint32_t next = moved(centre, 1), previous = moved(centre, -1);
    for (int i = 0; i < SLOTS; i++) {
        const uint32_t e = s_slots[i].entry;
        if (e != centre && e != next && e != previous)
            return i;
    }
    return 0;
}

/* The slot shows an error screen, drawn over its frame. */
static void prepare_error(int slot, uint32_t error)
{
    struct prepared *p = &s_slots[slot];
    p->screen = KD_SCREEN_ERROR;
    p->error = error;
    p->picture.pixels = s_frames[slot];
    p->picture.width = KD_SCREEN_W;
    p->picture.height = KD_SCREEN_H;
    p->picture.background = ERROR_BACKGROUND;
    error_screen(s_frames[slot], error, p->entry);
    p->ready = 1;
}

/* Prepares entry's screen in the slot: its photo, whose Adler-32 check()
   runs later, or an error screen; or, when the inflate is stopped, nothing
   (the slot is left free). */
static void prepare(uint32_t entry, int slot, int stoppable)
{
    struct prepared *p = &s_slots[slot];
    struct kd_record r;
    p->ready = 0;
    p->checked = 1;
    p->inflate_cycles = 0;
    p->check_cycles = 0;
    p->entry = entry;

    if (s_album.entries == 0) {
        prepare_error(slot, s_album.error);
        return;
    }
    if (!kd_album_record(&s_album, entry, &r)) {
        prepare_error(slot, KD_ERROR_RECORD);
        return;
    }
    const uint32_t x0 = (KD_SCREEN_W - r.width) / 2;
    uint16_t *pixels = s_frames[slot] + (x0 & 1);
    uint32_t written;
    s_inflater.stop = stoppable ? &g.stop : NULL;
    const uint32_t start = cycles_now();
    const int result = kd_inflate_zlib_unchecked(&s_inflater, r.stream, r.stream_size,
                                                 (uint8_t *)pixels, r.raw_size, &written, &p->adler);
    p->inflate_cycles = cycles_now() - start;
    if (result == KD_INFLATE_STOPPED)
        return;
    if (result != KD_INFLATE_OK || written != r.raw_size) {
        prepare_error(slot, KD_ERROR_STREAM);
        return;
    }
    p->screen = KD_SCREEN_PHOTO;
    p->error = KD_ERROR_NONE;
    p->checked = 0;
    p->picture.pixels = pixels;
    p->picture.width = r.width;
    p->picture.height = r.height;
    p->picture.background = r.color;
    p->ready = 1;
}

/* A photo's Adler-32, checked once, when it is about to be shown: during the
   fade-out, which waits for the display anyway, rather than in the inflate,
   so that a prefetch is ready sooner. A wrong one turns the slot into the
   error screen. */
static void check(int slot)
{
    struct prepared *p = &s_slots[slot];
    if (p->checked)
        return;
    const uint32_t start = cycles_now();
    const uint32_t bytes = p->picture.width * p->picture.height * KD_PIXEL_BYTES;
    const int good = kd_adler32((const uint8_t *)p->picture.pixels, bytes) == p->adler;
    p->check_cycles = cycles_now() - start;
    p->checked = 1;
    if (!good)
        prepare_error(slot, KD_ERROR_CHECKSUM);
}

static void render_caption(uint32_t entry)
{
    char title[KD_TITLE_MAX_CHARS + 1] = {0};
    char date[24] = {0};
    char position[24];
    struct kd_record r;
    if (kd_album_record(&s_album, entry, &r)) {
        for (unsigned i = 0; i < KD_TITLE_MAX_CHARS && r.title[i] != 0; i++)
            title[i] = (char)r.title[i];
        kd_format_date(date, s_album.language, r.year, r.month, r.day);
    }
    kd_format_position(position, entry, s_album.entries);
    kd_caption_render(title, date, position);
}

/* Shows entry: fades out what is on screen while the next one is prepared
   (unless a neighbour's slot has it already), copies it while black, and
   starts fading it in. It returns without waiting for the fade, so that the
   prefetch overlaps it. */
static void show(uint32_t entry, uint32_t asked_at)
{
    wait_published();
    g.change_start = asked_at;
    g.fade_target = 16;
    int slot = find_slot(entry);
    if (slot < 0) {
        slot = free_slot(entry);
        prepare(entry, slot, 0);
    }
    check(slot);
    const struct prepared *p = &s_slots[slot];
    g.entry = p->entry;
    g.screen = p->screen;
    g.error = p->error;
    g.inflate_cycles = p->inflate_cycles;
    g.check_cycles = p->check_cycles;
    while (g.fade_level != 16)
        kd_vblank_intr_wait();
    const int caption = s_caption_on && s_album.entries > 0;
    if (caption)
        render_caption(entry);
    kd_present(&p->picture);
    s_entry = entry;
    g.caption = (uint32_t)caption;
    g.dispcnt = DISPLAY_ON | (caption ? DCNT_OBJ : 0);
    g.fade_target = 0;
    g.settle = 1;
    s_shown_frame = kd_status.frames;
}

static void toggle_caption(void)
{
    s_caption_on = !s_caption_on;
    if (s_caption_on)
        render_caption(s_entry);
    g.caption = (uint32_t)s_caption_on;
    g.change_start = cycles_now();
    g.dispcnt = DISPLAY_ON | (s_caption_on ? DCNT_OBJ : 0);
    settle_and_wait();
}

static void handle_keys(uint16_t keys, uint32_t asked_at)
{
    const uint32_t n = s_album.entries;
    if (n == 0)
        return;
    wait_published();
    if (s_slideshow) {
        /* Any key stops it; Start does nothing more. */
        s_slideshow = 0;
        if (keys == KEY_START) {
            g.change_start = asked_at;
            settle_and_wait();
            return;
        }
    }
    else if (keys & KEY_START) {
        if (n > 1) {
            s_slideshow = 1;
            s_shown_frame = kd_status.frames;
            g.change_start = asked_at;
            settle_and_wait();
        }
        return;
    }
    if (keys & KEY_A)
        toggle_caption();
    const int delta = key_delta(keys);
    const uint32_t to = delta != 0 && n > 1 ? moved(s_entry, delta) : s_entry;
    if (to != s_entry) {
        s_backwards = delta < 0;
        show(to, asked_at);
    }
}

/* Both neighbours of the photo shown, the one in the direction of the last
   move first, prepared while the screen shows it and nothing is asked: one
   at a turn of the main loop, so that keys and the slideshow come between. A
   key that asks for anything else gives the inflate up (see
   review_keys_during_prefetch); a move to the photo being prefetched lets it
   finish and fades out meanwhile. */
static void prefetch(void)
{
    if (s_album.entries < 2)
        return;
    const int first = s_backwards && !s_slideshow ? -1 : 1;
    for (int k = 0; k < 2; k++) {
        const uint32_t entry = moved(s_entry, k == 0 ? first : -first);
        if (find_slot(entry) >= 0)
            continue;
        const int slot = free_slot(s_entry);
        REG_IME = 0;
        g.prefetch_entry = entry;
        g.stop = 0;
        g.prefetching = 1;
        review_keys_during_prefetch();
        REG_IME = 1;
        prepare(entry, slot, 1);
        g.prefetching = 0;
        return;
    }
}

/* Silence, whatever a flash cartridge's menu left playing: each channel's
   volume and trigger cleared while the master switch still takes writes, no
   channel routed to either side, the direct sound FIFOs emptied, then the
   master switch off. */
static void silence_sound(void)
{
    REG_SOUND1CNT_L = 0;
    REG_SOUND1CNT_H = 0;
    REG_SOUND1CNT_X = 0;
    REG_SOUND2CNT_L = 0;
    REG_SOUND2CNT_H = 0;
    REG_SOUND3CNT_L = 0;
    REG_SOUND3CNT_H = 0;
    REG_SOUND3CNT_X = 0;
    REG_SOUND4CNT_L = 0;
    REG_SOUND4CNT_H = 0;
    REG_SOUNDCNT_L = 0;
    REG_SOUNDCNT_H = SNDH_FIFO_RESET;
    REG_SOUNDCNT_X = 0;
}

/* Every register the viewer relies on, whatever the BIOS or a flash
   cartridge's menu left in them: BG2 unrotated and unscaled at the origin,
   no mosaic, no windows, no blending but the fade's, green not swapped, no
   DMA and no timer running, no sound. The start-up code set the cartridge's
   wait states. */
static void reset_hardware(void)
{
    REG_DISPCNT = DCNT_BLANK;
    REG_GREENSWAP = 0;
    for (unsigned i = 0; i < 4; i++) {
        REG_DMACNT_H(i) = 0;
        REG_TMCNT_H(i) = 0;
    }
    silence_sound();
    REG_BG2CNT = 0;
    REG_BG2PA = 0x100;
    REG_BG2PB = 0;
    REG_BG2PC = 0;
    REG_BG2PD = 0x100;
    REG_BG2X = 0;
    REG_BG2Y = 0;
    REG_MOSAIC = 0;
    REG_WIN0H = 0;
    REG_WIN1H = 0;
    REG_WIN0V = 0;
    REG_WIN1V = 0;
    REG_WININ = 0;
    REG_WINOUT = 0;
    REG_BLDALPHA = 0;
}

static void start_hardware(void)
{
    reset_hardware();
    REG_TM2CNT_L = 0;
    REG_TM3CNT_L = 0;
    REG_TM3CNT_H = TM_ENABLE | TM_CASCADE;
    REG_TM2CNT_H = TM_ENABLE;

    /* Black before the first frame is shown: forced blank now, then darkened. */
    REG_BLDCNT = BLD_TOP_BG2 | BLD_TOP_OBJ | BLD_TOP_BD | BLD_DARKEN;
    REG_BLDY = 16;
    g.fade_level = g.fade_target = 16;
    g.dispcnt = DCNT_BLANK;
    g.keys_held = (uint16_t)(~REG_KEYINPUT & KEY_ALL);
    kd_caption_init();

    KD_BIOS_IRQ_HANDLER = kd_irq;
    REG_DISPSTAT = DSTAT_VBLANK_IRQ;
    REG_IE = IRQ_VBLANK;
    REG_IF = 0xFFFF;
    REG_IME = 1;
}

#ifdef KD_GBA
/* The console's memory rates, which the benchmark compares the inflate with. */
static void measure_floors(void)
{
    uint32_t floor_start = cycles_now();
    kd_fill_words((uint32_t *)s_frames[0], 0, KD_FLOOR_BYTES / 4);
    kd_status.ewram_floor_cycles = cycles_now() - floor_start;
    floor_start = cycles_now();
    kd_read_halfwords((const uint16_t *)KD_ROM, KD_FLOOR_BYTES / 2);
    kd_status.rom_floor_cycles = cycles_now() - floor_start;
}
#else
/* The host has no such rates to measure. */
static void measure_floors(void) {}

/* What the console's start-up zeroes, zeroed for the host, which runs the
   viewer again in the same process. */
void kd_viewer_zero_state(void)
{
    memset((void *)&g, 0, sizeof g);
    memset((void *)&kd_status, 0, sizeof kd_status);
    memset(s_slots, 0, sizeof s_slots);
    s_backwards = 0;
    s_entry = 0;
    s_caption_on = 0;
    s_slideshow = 0;
    s_shown_frame = 0;
}
#endif

int KD_VIEWER_MAIN(void)
{
    start_hardware();
    kd_status.magic = KD_STATUS_MAGIC;
    kd_status.tables = (uint32_t)(uintptr_t)&s_inflater;
    measure_floors();

    kd_album_open(&s_album, KD_ROM, KD_ROM_LIMIT, KD_BLOCK_OFFSET, s_checkpoints);
    kd_status.language = s_album.language;
    kd_status.entries = s_album.entries;

    show(0, cycles_now());
    for (;;) {
        kd_vblank_intr_wait();
        uint32_t asked_at;
        const uint16_t keys = take_keys(&asked_at);
        if (keys)
            handle_keys(keys, asked_at);
        else if (s_slideshow && kd_status.frames - s_shown_frame >= SLIDESHOW_FRAMES)
            show(moved(s_entry, 1), cycles_now());
        else
            prefetch();
    }
}
