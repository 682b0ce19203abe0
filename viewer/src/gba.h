// SPDX-License-Identifier: MIT
// The console's memory map and the registers the viewer uses. Read-only
// registers are const so that a stray write does not compile.
#ifndef KD_GBA_H
#define KD_GBA_H

#include "kd_format.h"

#include <stdint.h>

#ifdef KD_GBA
/* The console's memories at their addresses. */
#define KD_MEMORY(a) ((uintptr_t)(a))
/* The cartridge: the block starts where the viewer ends, and reads past the
   image stay inside the 32 MiB the bus reaches. */
extern const uint8_t __kd_rom_end[];
#define KD_ROM ((const uint8_t *)0x08000000)
#define KD_ROM_LIMIT KD_MAX_CARTRIDGE_BYTES
#define KD_BLOCK_OFFSET ((uint32_t)(__kd_rom_end - KD_ROM))
#else
/* On the host, the model of the console the viewer runs on (viewer/host). */
#include "console_model.h"
#define KD_MEMORY(a) kd_model_address(a)
#define KD_ROM kd_model.rom
#define KD_ROM_LIMIT kd_model.rom_bytes
#define KD_BLOCK_OFFSET kd_model.block_offset
#endif

#define KD_REG16(a) (*(volatile uint16_t *)KD_MEMORY(a))
#define KD_REG32(a) (*(volatile uint32_t *)KD_MEMORY(a))
#define KD_REG16_RO(a) (*(const volatile uint16_t *)KD_MEMORY(a))

#define KD_SCREEN_W ((int)KD_SCREEN_WIDTH)
#define KD_SCREEN_H ((int)KD_SCREEN_HEIGHT)
#define KD_SCREEN_PIXELS (KD_SCREEN_W * KD_SCREEN_H)

#define KD_VRAM ((volatile uint16_t *)KD_MEMORY(0x06000000))
#define KD_OBJ_VRAM ((volatile uint32_t *)KD_MEMORY(0x06014000)) /* tiles 512-1023 in bitmap modes */
#define KD_OBJ_PALETTE ((volatile uint16_t *)KD_MEMORY(0x05000200))
#define KD_OAM ((volatile uint16_t *)KD_MEMORY(0x07000000))

#define REG_DISPCNT KD_REG16(0x04000000)
#define REG_GREENSWAP KD_REG16(0x04000002)
#define REG_DISPSTAT KD_REG16(0x04000004)
#define REG_VCOUNT KD_REG16_RO(0x04000006)
#define REG_BG2CNT KD_REG16(0x0400000C)
/* BG2's affine transform: 8.8 matrix and 20.8 reference point. */
#define REG_BG2PA KD_REG16(0x04000020)
#define REG_BG2PB KD_REG16(0x04000022)
#define REG_BG2PC KD_REG16(0x04000024)
#define REG_BG2PD KD_REG16(0x04000026)
#define REG_BG2X KD_REG32(0x04000028)
#define REG_BG2Y KD_REG32(0x0400002C)
#define REG_WIN0H KD_REG16(0x04000040)
#define REG_WIN1H KD_REG16(0x04000042)
#define REG_WIN0V KD_REG16(0x04000044)
#define REG_WIN1V KD_REG16(0x04000046)
#define REG_WININ KD_REG16(0x04000048)
#define REG_WINOUT KD_REG16(0x0400004A)
#define REG_MOSAIC KD_REG16(0x0400004C)
#define REG_BLDCNT KD_REG16(0x04000050)
#define REG_BLDALPHA KD_REG16(0x04000052)
#define REG_BLDY KD_REG16(0x04000054)
/* The sound: the four tone and noise channels' controls, the mixer, the
   master switch. */
#define REG_SOUND1CNT_L KD_REG16(0x04000060)
#define REG_SOUND1CNT_H KD_REG16(0x04000062)
#define REG_SOUND1CNT_X KD_REG16(0x04000064)
#define REG_SOUND2CNT_L KD_REG16(0x04000068)
#define REG_SOUND2CNT_H KD_REG16(0x0400006C)
#define REG_SOUND3CNT_L KD_REG16(0x04000070)
#define REG_SOUND3CNT_H KD_REG16(0x04000072)
#define REG_SOUND3CNT_X KD_REG16(0x04000074)
#define REG_SOUND4CNT_L KD_REG16(0x04000078)
#define REG_SOUND4CNT_H KD_REG16(0x0400007C)
#define REG_SOUNDCNT_L KD_REG16(0x04000080)
#define REG_SOUNDCNT_H KD_REG16(0x04000082)
#define REG_SOUNDCNT_X KD_REG16(0x04000084)

#define REG_DMACNT_H(n) KD_REG16(0x040000BA + 12 * (n))

#define REG_TMCNT_H(n) KD_REG16(0x04000102 + 4 * (n))
#define REG_TM2CNT_L KD_REG16(0x04000108)
#define REG_TM2CNT_H KD_REG16(0x0400010A)
#define REG_TM3CNT_L KD_REG16(0x0400010C)
#define REG_TM3CNT_H KD_REG16(0x0400010E)

#define REG_KEYINPUT KD_REG16_RO(0x04000130)
#define REG_IE KD_REG16(0x04000200)
#define REG_IF KD_REG16(0x04000202)
#define REG_IME KD_REG16(0x04000208)

/* The BIOS calls the handler stored here and VBlankIntrWait waits on the flags. */
#define KD_BIOS_IRQ_HANDLER (*(void (*volatile *)(void))KD_MEMORY(0x03007FFC))
#define KD_BIOS_IRQ_FLAGS KD_REG16(0x03007FF8)

#define DCNT_MODE3 0x0003
#define DCNT_OBJ_1D 0x0040
#define DCNT_BLANK 0x0080
#define DCNT_BG2 0x0400
#define DCNT_OBJ 0x1000

#define DSTAT_VBLANK_IRQ 0x0008
#define IRQ_VBLANK 0x0001

#define BLD_TOP_BG2 0x0004
#define BLD_TOP_OBJ 0x0010
#define BLD_TOP_BD 0x0020
#define BLD_DARKEN 0x00C0

#define SNDH_FIFO_RESET 0x8800 /* both direct sound FIFOs emptied */

#define TM_ENABLE 0x0080
#define TM_CASCADE 0x0004

#define KEY_A 0x0001
#define KEY_B 0x0002
#define KEY_SELECT 0x0004
#define KEY_START 0x0008
#define KEY_RIGHT 0x0010
#define KEY_LEFT 0x0020
#define KEY_UP 0x0040
#define KEY_DOWN 0x0080
#define KEY_R 0x0100
#define KEY_L 0x0200
#define KEY_ALL 0x03FF

#define OBJ_ATTR0_WIDE 0x4000
#define OBJ_ATTR0_HIDE 0x0200
#define OBJ_ATTR1_SIZE_64X32 0xC000

#ifdef KD_GBA
/* Hot code runs as ARM from IWRAM's 32-bit zero-wait bus. */
#define KD_IWRAM_CODE __attribute__((section(".iwram"), target("arm"), noinline))
#define KD_EWRAM_BSS __attribute__((section(".ewram")))
/* Not zeroed at start: buffers always written whole before they are read. */
#define KD_EWRAM_NOINIT __attribute__((section(".ewram_noinit")))
#define KD_STATUS_BLOCK __attribute__((section(".kd_status")))
#define KD_VIEWER_MAIN main

static inline void kd_vblank_intr_wait(void)
{
    __asm__ volatile("svc 0x05" ::: "r0", "r1", "r2", "r3", "memory");
}
#else
#define KD_IWRAM_CODE
#define KD_EWRAM_BSS
#define KD_EWRAM_NOINIT
#define KD_STATUS_BLOCK
#define KD_VIEWER_MAIN kd_viewer_main
#endif

#endif
