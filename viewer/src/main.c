// The viewer: pages through the photos of the block appended to it. While a
// photo is on screen and nothing is asked, the next one in the direction of
// the last move is inflated into EWRAM ahead of time; a change fades out,
// copies to VRAM while the screen is black and fades in, so no half-drawn
// photo is ever seen.
#include "album.h"
#include "font.h"
#include "gba.h"
#include "inflate.h"
#include "status.h"
#include "text.h"
#include "video.h"

#define FADE_STEP 6          /* 16 levels in 3 frames each way */
#define SLIDESHOW_FRAMES 300 /* 5 seconds at 59.7 frames a second */
#define DISPLAY_ON (DCNT_MODE3 | DCNT_BG2 | DCNT_OBJ_1D)
#define KEYS_MOVE (KEY_RIGHT | KEY_R | KEY_LEFT | KEY_L)

#define ERROR_BACKGROUND 0x0C63 /* dark slate */
#define ERROR_HEADLINE 0x7FFF
#define ERROR_TEXT 0x5EF7
#define ERROR_DIM 0x3DEF

extern const uint8_t __kd_rom_end[];

volatile struct kd_status kd_status __attribute__((section(".kd_status")));

/* The frame the next screen is prepared in: inflated photos start 2 bytes in
   when that aligns their rows with VRAM's words. */
static uint16_t s_frame[KD_SCREEN_PIXELS + 2] KD_EWRAM_BSS __attribute__((aligned(4)));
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
    volatile uint8_t fade_on_move; /* while prefetching: move keys start the fade at once */
    volatile uint16_t keys_held;
    volatile uint16_t keys_pending;
    volatile uint32_t press_cycles; /* when the oldest pending key was seen */
    volatile uint32_t change_start; /* when the change being shown was asked for */
    /* what the next publication says */
    volatile uint32_t screen, error, entry, caption, inflate_cycles;
} g;

/* A screen prepared in s_frame, and what its publication will say. */
struct prepared {
    int ready;
    uint32_t entry, screen, error, inflate_cycles;
    struct kd_picture picture;
};

static struct kd_album s_album;
static struct prepared s_next;
static int s_backwards; /* the last move was to the previous photo */
static uint32_t s_entry;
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
    const uint16_t pressed = held & (uint16_t)~g.keys_held;
    g.keys_held = held;
    if (pressed) {
        if (!g.keys_pending)
            g.press_cycles = now;
        g.keys_pending |= pressed;
        /* Only for move keys alone, which always lead to a change. */
        if (g.fade_on_move && !g.settle && !g.publish_next &&
            (g.keys_pending & ~KEYS_MOVE) == 0)
            g.fade_target = 16;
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

/* Publishes what is asked once the display has settled, and waits for it. */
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

static void error_screen(uint32_t error, uint32_t entry)
{
    const uint32_t lang = s_album.language;
    kd_canvas_fill(s_frame, ERROR_BACKGROUND);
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
            kd_canvas_text_centred(s_frame, y, kd_text(l, KD_TEXT_NO_PHOTOS), ERROR_HEADLINE, 2);
            kd_canvas_text_centred(s_frame, y + 24, kd_text(l, KD_TEXT_VIEWER_ALONE), ERROR_TEXT, 1);
            kd_canvas_text_centred(s_frame, y + 24 + KD_CELL_H, kd_text(l, KD_TEXT_VIEWER_ALONE2),
                                   ERROR_TEXT, 1);
        }
        return;
    }
    kd_canvas_text_centred(s_frame, 40, kd_text(lang, headline), ERROR_HEADLINE, 2);
    for (int i = 0; i < 3 && lines[i] != KD_TEXT_COUNT; i++)
        kd_canvas_text_centred(s_frame, 72 + i * 12, kd_text(lang, lines[i]), ERROR_TEXT, 1);
    if (s_album.entries > 0) {
        char position[24];
        kd_format_position(position, entry, s_album.entries);
        kd_canvas_text_centred(s_frame, 136, position, ERROR_DIM, 1);
    }
}

/* Prepares entry's screen in s_frame: its photo, or an error screen. */
static void prepare(uint32_t entry, struct prepared *p)
{
    struct kd_record r;
    struct kd_picture *picture = &p->picture;
    p->ready = 1;
    p->inflate_cycles = 0;
    p->entry = entry;
    p->screen = KD_SCREEN_ERROR;
    picture->pixels = s_frame;
    picture->width = KD_SCREEN_W;
    picture->height = KD_SCREEN_H;
    picture->background = ERROR_BACKGROUND;

    if (s_album.entries == 0) {
        p->error = s_album.error;
        error_screen(p->error, entry);
        return;
    }
    if (!kd_album_record(&s_album, entry, &r)) {
        p->error = KD_ERROR_RECORD;
        error_screen(p->error, entry);
        return;
    }
    const uint32_t x0 = (KD_SCREEN_W - r.width) / 2;
    uint16_t *pixels = s_frame + (x0 & 1);
    uint32_t written;
    const uint32_t start = cycles_now();
    const int result =
        kd_inflate_zlib(&s_inflater, r.stream, r.stream_size, (uint8_t *)pixels, r.raw_size, &written);
    p->inflate_cycles = cycles_now() - start;
    if (result != KD_INFLATE_OK || written != r.raw_size) {
        p->error = result == KD_INFLATE_BAD_CHECKSUM ? KD_ERROR_CHECKSUM : KD_ERROR_STREAM;
        error_screen(p->error, entry);
        return;
    }
    p->screen = KD_SCREEN_PHOTO;
    p->error = KD_ERROR_NONE;
    picture->pixels = pixels;
    picture->width = r.width;
    picture->height = r.height;
    picture->background = r.color;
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

/* Shows entry: fades out what is on screen while the next one is prepared,
   copies it while black, and starts fading it in. It returns without waiting
   for the fade, so that the prefetch overlaps it. */
static void show(uint32_t entry, uint32_t asked_at)
{
    wait_published();
    g.change_start = asked_at;
    g.fade_target = 16;
    if (!s_next.ready || s_next.entry != entry)
        prepare(entry, &s_next);
    s_next.ready = 0;
    g.entry = s_next.entry;
    g.screen = s_next.screen;
    g.error = s_next.error;
    g.inflate_cycles = s_next.inflate_cycles;
    while (g.fade_level != 16)
        kd_vblank_intr_wait();
    const int caption = s_caption_on && s_album.entries > 0;
    if (caption)
        render_caption(entry);
    kd_present(&s_next.picture);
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
    if (n > 1 && (keys & (KEY_RIGHT | KEY_R))) {
        s_backwards = 0;
        show(s_entry + 1 < n ? s_entry + 1 : 0, asked_at);
    }
    else if (n > 1 && (keys & (KEY_LEFT | KEY_L))) {
        s_backwards = 1;
        show(s_entry > 0 ? s_entry - 1 : n - 1, asked_at);
    }
}

/* The next photo in the direction of the last move, inflated while the
   screen shows the current one. It is finished even if a key comes: a move
   starts its fade at once, and anything else waits at most one inflate. */
static void prefetch(void)
{
    const uint32_t n = s_album.entries;
    if (n < 2 || s_next.ready)
        return;
    const uint32_t entry = s_backwards && !s_slideshow ? (s_entry > 0 ? s_entry - 1 : n - 1)
                                       : (s_entry + 1 < n ? s_entry + 1 : 0);
    g.fade_on_move = 1;
    prepare(entry, &s_next);
    g.fade_on_move = 0;
}

static void start_hardware(void)
{
    REG_TM2CNT_H = 0;
    REG_TM3CNT_H = 0;
    REG_TM2CNT_L = 0;
    REG_TM3CNT_L = 0;
    REG_TM3CNT_H = TM_ENABLE | TM_CASCADE;
    REG_TM2CNT_H = TM_ENABLE;

    /* Black before the first frame is shown: forced blank now, then darkened. */
    REG_DISPCNT = DCNT_BLANK;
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

int main(void)
{
    start_hardware();
    kd_status.magic = KD_STATUS_MAGIC;

    uint32_t floor_start = cycles_now();
    kd_copy_words((uint32_t *)KD_VRAM, (const uint32_t *)s_frame, KD_SCREEN_PIXELS / 2);
    kd_status.copy_floor_cycles = cycles_now() - floor_start;
    floor_start = cycles_now();
    kd_fill_words((uint32_t *)s_frame, 0, KD_SCREEN_PIXELS / 2);
    kd_status.ewram_floor_cycles = cycles_now() - floor_start;
    floor_start = cycles_now();
    kd_read_halfwords((const uint16_t *)KD_ROM, KD_FLOOR_ROM_BYTES / 2);
    kd_status.rom_floor_cycles = cycles_now() - floor_start;

    kd_album_open(&s_album, KD_ROM, KD_ROM_MAX_BYTES, (uint32_t)(__kd_rom_end - KD_ROM),
                  s_checkpoints);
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
            show(s_entry + 1 < s_album.entries ? s_entry + 1 : 0, cycles_now());
        else
            prefetch();
    }
}
