// SPDX-License-Identifier: MIT
/* The host's model of what the viewer uses of the console, for the viewer's
   own C code built for the host: its registers and memories as plain
   arrays, the cartridge as a buffer, and the wait for the vertical blank,
   which hands the frame back to whoever drives the model (ConsoleModel.h).
   There is one console: the viewer keeps its state in its own statics. */
#ifndef KD_CONSOLE_MODEL_H
#define KD_CONSOLE_MODEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KD_MODEL_IO_BYTES 0x210u      /* 0x04000000 to IME */
#define KD_MODEL_PALETTE_BYTES 0x400u /* 0x05000000: the backgrounds', then the sprites' */
#define KD_MODEL_VRAM_BYTES 0x18000u  /* 0x06000000: the bitmap, then the sprites' tiles */
#define KD_MODEL_OAM_BYTES 0x400u     /* 0x07000000 */

/* Each memory is a whole number of words from the struct's start, so that
   the viewer's word copies find them aligned as on the console. */
struct kd_console_model {
    uint16_t io[KD_MODEL_IO_BYTES / 2];
    uint16_t palette[KD_MODEL_PALETTE_BYTES / 2];
    uint16_t vram[KD_MODEL_VRAM_BYTES / 2];
    uint16_t oam[KD_MODEL_OAM_BYTES / 2];
    void (*irq_handler)(void); /* what the BIOS calls, at 0x03007FFC */
    uint16_t irq_flags;        /* what VBlankIntrWait waits on, at 0x03007FF8 */
    const uint8_t *rom;        /* the image from the cartridge's start */
    uint32_t rom_bytes;
    uint32_t block_offset;     /* where the viewer would end: the PHOTOS block */
};

extern struct kd_console_model kd_model;

/* The console's address a, in the model; only the addresses the viewer uses. */
static inline uintptr_t kd_model_address(uint32_t a)
{
    if (a == 0x03007FFCu)
        return (uintptr_t)&kd_model.irq_handler;
    if (a == 0x03007FF8u)
        return (uintptr_t)&kd_model.irq_flags;
    if (a >= 0x07000000u)
        return (uintptr_t)kd_model.oam + (a - 0x07000000u);
    if (a >= 0x06000000u)
        return (uintptr_t)kd_model.vram + (a - 0x06000000u);
    if (a >= 0x05000000u)
        return (uintptr_t)kd_model.palette + (a - 0x05000000u);
    return (uintptr_t)kd_model.io + (a - 0x04000000u);
}

/* The viewer's wait for the next vertical blank: the frame goes back to the
   model's driver, and the viewer goes on after the next one, or leaves
   kd_model_run when the driver stops it. */
void kd_vblank_intr_wait(void);

/* Runs the viewer from its start until the driver stops it. */
void kd_model_run(void);

/* The driver's side of the wait, given by ConsoleModel.cpp: returns once
   the next frame is due, nonzero when the viewer is to stop. */
int kd_model_wait_frame(void);

/* The viewer's own, built for the host. */
int kd_viewer_main(void);
void kd_viewer_zero_state(void);

#ifdef __cplusplus
}
#endif

#endif
