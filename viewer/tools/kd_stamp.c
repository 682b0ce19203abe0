// SPDX-License-Identifier: MIT
/* Finishes KD.BIN from the linked raw binary: pads it to a multiple of 4,
   copies the boot logo from a ROM the builder owns when one is given, and
   writes the header's complement check.
   Usage: kd_stamp RAW.BIN KD.BIN [LOGO-SOURCE.gba] */
#include "kd_format.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Works on the whole image in memory: read_file loads it, main checks and patches the buffer, and
// the output is opened only once every edit is done. A rejected input therefore leaves any
// existing output file untouched.
#define MAX_BYTES (1L << 24)

static unsigned char *read_file(const char *path, long *size)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return NULL;
    unsigned char *bytes = NULL;
    // ftell gives -1 on failure, hence the sign test. Exactly 16 MiB still passes.
    if (fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) >= 0 && *size <= MAX_BYTES &&
        fseek(f, 0, SEEK_SET) == 0) {
        // The spare 4 bytes let main pad in place without reallocating. The caller frees the
        // buffer.
        bytes = malloc((size_t)*size + 4);
        if (bytes && fread(bytes, 1, (size_t)*size, f) != (size_t)*size) {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(f);
    return bytes;
}

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: kd_stamp RAW.BIN KD.BIN [LOGO-SOURCE.gba]\n");
        return 2;
    }
    long size = 0;
    unsigned char *image = read_file(argv[1], &size);
    // The size test must precede the indexing. 0xEA is the top byte of a little-endian ARM
    // unconditional branch, expected as the first instruction.
    if (!image || size < KD_ROM_HEADER_BYTES || image[3] != 0xEA ||
        image[KD_FIXED_OFFSET] != KD_FIXED_VALUE) {
        fprintf(stderr, "kd_stamp: %s is not a linked viewer\n", argv[1]);
        free(image);
        return 1;
    }
    // Adds at most three zeros: 193 bytes become 196.
    while (size % 4 != 0)
        image[size++] = 0;

    if (argc == 4) {
        long logo_size = 0;
        unsigned char *source = read_file(argv[3], &logo_size);
        if (!source || logo_size < KD_ROM_HEADER_BYTES) {
            fprintf(stderr, "kd_stamp: %s is not a GBA ROM\n", argv[3]);
            free(source);
            free(image);
            return 1;
        }
        memcpy(image + KD_LOGO_OFFSET, source + KD_LOGO_OFFSET, KD_LOGO_BYTES);
        free(source);
    }

    unsigned sum = 0;
    for (unsigned i = KD_CHECKED_OFFSET; i < KD_COMPLEMENT_OFFSET; i++)
        sum += image[i];
    // Modulo 256, the checked bytes, this byte and the bias now sum to zero.
    image[KD_COMPLEMENT_OFFSET] = (unsigned char)(0u - sum - KD_COMPLEMENT_BIAS);

    FILE *out = fopen(argv[2], "wb");
    const int ok = out && fwrite(image, 1, (size_t)size, out) == (size_t)size;
    // Buffered data may reach the disk only at close, so a late write error shows up here.
    if (out && fclose(out) != 0)
        return 1;
    free(image);
    if (!ok) {
        fprintf(stderr, "kd_stamp: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
