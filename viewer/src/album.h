// SPDX-License-Identifier: MIT
// The PHOTOS block that Kalidor appends after the viewer: found, checked and
// indexed without trusting a single size in it.
#ifndef KD_ALBUM_H
#define KD_ALBUM_H

#include "kd_format.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Records are at least 60 bytes, so 32 MiB hold fewer than 2^19 of them;
   every 128th offset is kept and the others are found by walking. */
#define KD_CHECKPOINT_SHIFT 7u
#define KD_MIN_RECORD_BYTES (KD_RECORD_HEADER_BYTES + KD_STORED_SIZE(1))
#define KD_MAX_CHECKPOINTS \
    ((KD_MAX_CARTRIDGE_BYTES / KD_MIN_RECORD_BYTES >> KD_CHECKPOINT_SHIFT) + 1u)

struct kd_record {
    uint32_t offset; /* of the record in the image */
    uint32_t raw_size;
    uint32_t stream_size;
    uint32_t width;
    uint32_t height;
    uint16_t color;
    uint16_t year;
    uint8_t month;
    uint8_t day;
    const uint8_t *stream;
    const uint8_t *title; /* up to 24 bytes, ends at a zero byte or there */
};

struct kd_album {
    const uint8_t *image;
    uint32_t limit;    /* bytes of the image that may be read */
    uint32_t error;    /* enum kd_error: the block's own state */
    uint32_t language; /* 0 English, 1 French */
    uint32_t count;    /* photos the block claims */
    uint32_t valid;    /* records in a row from the first whose sizes add up */
    uint32_t entries;  /* valid, plus one error screen if a record broke the row */
    uint32_t *checkpoints;
};

/* Opens the block at block_offset of an image of which limit bytes may be
   read; checkpoints has room for KD_MAX_CHECKPOINTS offsets. */
void kd_album_open(struct kd_album *album, const uint8_t *image, uint32_t limit,
                   uint32_t block_offset, uint32_t *checkpoints);

/* Fills *record for entry index < album->valid; 0 if it is not a valid one. */
int kd_album_record(const struct kd_album *album, uint32_t index, struct kd_record *record);

#ifdef __cplusplus
}
#endif

#endif
