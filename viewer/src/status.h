// SPDX-License-Identifier: MIT
// What the viewer tells the world: a block at a fixed IWRAM address that it
// updates once a screen is fully shown, so that a host driving an emulator
// knows what is on screen without guessing by time.
#ifndef KD_STATUS_H
#define KD_STATUS_H

#include <stdint.h>

#define KD_STATUS_ADDRESS 0x03000000u
#define KD_STATUS_MAGIC 0x5453444Bu /* "KDST" */

enum kd_screen {
    KD_SCREEN_STARTING = 0,
    KD_SCREEN_PHOTO = 1,
    KD_SCREEN_ERROR = 2,
};

enum kd_error {
    KD_ERROR_NONE = 0,
    KD_ERROR_NO_BLOCK = 1, /* no PHOTOS block after the viewer: KD.BIN alone */
    KD_ERROR_EMPTY = 2,    /* a block of no photos */
    KD_ERROR_RECORD = 3,   /* a record whose sizes do not add up or that leaves the cartridge */
    KD_ERROR_STREAM = 4,   /* pixels that do not inflate to the record's size */
    KD_ERROR_CHECKSUM = 5, /* pixels whose Adler-32 is wrong */
};

/* Every field is a little-endian 32-bit word. serial changes last, after the
   others describe the screen that has been drawn whole for one frame. */
struct kd_status {
    uint32_t magic;
    uint32_t serial;
    uint32_t screen;  /* enum kd_screen */
    uint32_t error;   /* enum kd_error of an error screen */
    uint32_t entry;   /* the photo shown, from 0; an error screen past the last photo counts */
    uint32_t entries; /* how many can be paged through */
    uint32_t caption; /* 1 while the caption is shown */
    uint32_t slideshow;
    uint32_t language;
    uint32_t frames;            /* vertical blanks since start */
    uint32_t inflate_cycles;    /* inflating the photo shown, its code tables included */
    uint32_t check_cycles;      /* its Adler-32 checked, once, in the fade-out before it was first shown */
    uint32_t change_cycles;     /* from the key press seen to this screen fully shown */
    uint32_t rom_floor_cycles;  /* KD_FLOOR_BYTES of the cartridge read by halfwords, at start */
    uint32_t ewram_floor_cycles; /* KD_FLOOR_BYTES written to EWRAM by words, at start */
    uint32_t tables; /* where the inflater's struct kd_inflater is, its decode tables in it */
};

#define KD_FLOOR_BYTES 8192u

#endif
