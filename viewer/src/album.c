// SPDX-License-Identifier: MIT
#include "album.h"

#include "status.h"

// Checks the block's header, then walks its variable-length records in order until one fails or
// the claimed count is reached. Opening saves the offset of one record in 128; a lookup starts
// from the saved offset at or before its index and parses forward. Both use the same record check
// and the same step, so a lookup needs an album already opened, with its image and checkpoints
// still in place.
static uint32_t read32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

/* Reads the record at offset if its sizes add up and it lies whole inside
   the image; 0 otherwise. */
static int parse_record(const struct kd_album *album, uint32_t offset, struct kd_record *r)
{
    // Comparing the bytes left, rather than offset plus a size, cannot wrap; the first test keeps
    // the subtraction from going below zero.
    if (offset > album->limit || album->limit - offset < KD_RECORD_HEADER_BYTES)
        return 0;
    const uint8_t *p = album->image + offset;
    const uint32_t raw = read32(p + KD_RECORD_RAW_SIZE_OFFSET);
    const uint32_t n = read32(p + KD_RECORD_STREAM_SIZE_OFFSET);
    const uint32_t stored = read32(p + KD_RECORD_STORED_SIZE_OFFSET);
    const uint32_t w = read32(p + KD_RECORD_WIDTH_OFFSET);
    const uint32_t h = read32(p + KD_RECORD_HEIGHT_OFFSET);
    if (w == 0 || w > KD_SCREEN_WIDTH || h == 0 || h > KD_SCREEN_HEIGHT ||
        raw != w * h * KD_PIXEL_BYTES)
        return 0;
    if (n == 0 || n > album->limit || stored != KD_STORED_SIZE(n))
        return 0;
    if (stored > album->limit - offset - KD_RECORD_HEADER_BYTES)
        return 0;
    const uint32_t date = read32(p + KD_RECORD_DATE_OFFSET);
    r->offset = offset;
    r->raw_size = raw;
    r->stream_size = n;
    r->width = w;
    r->height = h;
    r->color = (uint16_t)read32(p + KD_RECORD_COLOR_OFFSET);
    // The year is the low half, then a byte each for month and day: 0x190C07E8 is 2024, 12, 25.
    r->year = (uint16_t)date;
    r->month = (uint8_t)(date >> 16);
    r->day = (uint8_t)(date >> 24);
    r->title = p + KD_RECORD_TITLE_OFFSET;
    r->stream = p + KD_RECORD_HEADER_BYTES;
    return 1;
}

static uint32_t next_offset(const struct kd_record *r)
{
    return r->offset + KD_RECORD_HEADER_BYTES + (uint32_t)KD_STORED_SIZE(r->stream_size);
}

void kd_album_open(struct kd_album *album, const uint8_t *image, uint32_t limit,
                   uint32_t block_offset, uint32_t *checkpoints)
{
    static const char magic[KD_MAGIC_BYTES] = KD_MAGIC;
    album->image = image;
    /* keeps the checkpoints in bounds */
    album->limit = limit < KD_MAX_CARTRIDGE_BYTES ? limit : KD_MAX_CARTRIDGE_BYTES;
    album->error = KD_ERROR_NONE;
    album->language = 0;
    album->count = album->valid = album->entries = 0;
    album->checkpoints = checkpoints;

    if (block_offset > limit || limit - block_offset < KD_BLOCK_HEADER_BYTES) {
        album->error = KD_ERROR_NO_BLOCK;
        return;
    }
    const uint8_t *p = image + block_offset;
    for (unsigned i = 0; i < sizeof magic; i++) {
        if (p[i] != (uint8_t)magic[i]) {
            album->error = KD_ERROR_NO_BLOCK;
            return;
        }
    }
    album->language = read32(p + KD_BLOCK_LANGUAGE_OFFSET) == 1 ? 1 : 0;
    album->count = read32(p + KD_BLOCK_COUNT_OFFSET);
    if (album->count == 0) {
        album->error = KD_ERROR_EMPTY;
        return;
    }

    uint32_t offset = block_offset + KD_BLOCK_HEADER_BYTES;
    struct kd_record r;
    while (album->valid < album->count && parse_record(album, offset, &r)) {
        // Saves the offsets of records 0, 128, 256 and so on in slots 0, 1, 2.
        if ((album->valid & ((1u << KD_CHECKPOINT_SHIFT) - 1)) == 0)
            checkpoints[album->valid >> KD_CHECKPOINT_SHIFT] = offset;
        album->valid++;
        offset = next_offset(&r);
    }
    // If 5 photos are claimed and the fourth record fails, valid is 3 and entries 4; index 3 is
    // then refused by kd_album_record.
    album->entries = album->valid + (album->valid < album->count ? 1 : 0);
}

int kd_album_record(const struct kd_album *album, uint32_t index, struct kd_record *record)
{
    if (index >= album->valid)
        return 0;
    uint32_t offset = album->checkpoints[index >> KD_CHECKPOINT_SHIFT];
    // Index 300 starts at checkpoint 2, record 256, and parses 45 records; each overwrites
    // *record, so the last one stays.
    for (uint32_t i = index & ~((1u << KD_CHECKPOINT_SHIFT) - 1);; i++) {
        if (!parse_record(album, offset, record))
            return 0;
        if (i == index)
            return 1;
        offset = next_offset(record);
    }
}
