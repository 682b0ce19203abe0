#include "album.h"

#include "status.h"

static uint32_t read32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

/* Reads the record at offset if its sizes add up and it lies whole inside
   the image; 0 otherwise. */
static int parse_record(const struct kd_album *album, uint32_t offset, struct kd_record *r)
{
    if (offset > album->limit || album->limit - offset < KD_RECORD_HEADER_BYTES)
        return 0;
    const uint8_t *p = album->image + offset;
    const uint32_t raw = read32(p);
    const uint32_t n = read32(p + 4);
    const uint32_t stored = read32(p + 8);
    const uint32_t w = read32(p + 12);
    const uint32_t h = read32(p + 16);
    if (w == 0 || w > 240 || h == 0 || h > 160 || raw != w * h * 2)
        return 0;
    if (n == 0 || n > album->limit || stored != ((n + 4) & ~3u))
        return 0;
    if (stored > album->limit - offset - KD_RECORD_HEADER_BYTES)
        return 0;
    const uint32_t date = read32(p + 24);
    r->offset = offset;
    r->raw_size = raw;
    r->stream_size = n;
    r->width = w;
    r->height = h;
    r->color = (uint16_t)read32(p + 20);
    r->year = (uint16_t)date;
    r->month = (uint8_t)(date >> 16);
    r->day = (uint8_t)(date >> 24);
    r->title = p + 28;
    r->stream = p + KD_RECORD_HEADER_BYTES;
    return 1;
}

static uint32_t next_offset(const struct kd_record *r)
{
    return r->offset + KD_RECORD_HEADER_BYTES + ((r->stream_size + 4) & ~3u);
}

void kd_album_open(struct kd_album *album, const uint8_t *image, uint32_t limit,
                   uint32_t block_offset, uint32_t *checkpoints)
{
    static const uint8_t magic[8] = {'P', 'H', 'O', 'T', 'O', 'S', 0, 0};
    album->image = image;
    album->limit = limit < 0x02000000u ? limit : 0x02000000u; /* keeps the checkpoints in bounds */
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
        if (p[i] != magic[i]) {
            album->error = KD_ERROR_NO_BLOCK;
            return;
        }
    }
    album->language = read32(p + 8) == 1 ? 1 : 0;
    album->count = read32(p + 12);
    if (album->count == 0) {
        album->error = KD_ERROR_EMPTY;
        return;
    }

    uint32_t offset = block_offset + KD_BLOCK_HEADER_BYTES;
    struct kd_record r;
    while (album->valid < album->count && parse_record(album, offset, &r)) {
        if ((album->valid & ((1u << KD_CHECKPOINT_SHIFT) - 1)) == 0)
            checkpoints[album->valid >> KD_CHECKPOINT_SHIFT] = offset;
        album->valid++;
        offset = next_offset(&r);
    }
    album->entries = album->valid + (album->valid < album->count ? 1 : 0);
}

int kd_album_record(const struct kd_album *album, uint32_t index, struct kd_record *record)
{
    if (index >= album->valid)
        return 0;
    uint32_t offset = album->checkpoints[index >> KD_CHECKPOINT_SHIFT];
    for (uint32_t i = index & ~((1u << KD_CHECKPOINT_SHIFT) - 1);; i++) {
        if (!parse_record(album, offset, record))
            return 0;
        if (i == index)
            return 1;
        offset = next_offset(record);
    }
}
