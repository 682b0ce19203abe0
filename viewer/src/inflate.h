// SPDX-License-Identifier: MIT
// Whole-buffer zlib (RFC 1950) and deflate (RFC 1951) decoding. The same
// source runs on the console, as ARM code in IWRAM, and on the host, where it
// is tested against zlib.
#ifndef KD_INFLATE_H
#define KD_INFLATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum kd_inflate_result {
    KD_INFLATE_OK = 0,
    KD_INFLATE_BAD_HEADER,   /* not deflate data in a zlib wrapper, or a preset dictionary */
    KD_INFLATE_BAD_BLOCK,    /* block type 3, or a stored block whose lengths disagree */
    KD_INFLATE_BAD_CODES,    /* code lengths that make no usable prefix code */
    KD_INFLATE_BAD_SYMBOL,   /* a code left unassigned, or a symbol outside the alphabet */
    KD_INFLATE_BAD_DISTANCE, /* a match reaching before the start of the output */
    KD_INFLATE_OUTPUT_FULL,  /* more output than the buffer holds */
    KD_INFLATE_TRUNCATED,    /* the input ends before the stream does */
    KD_INFLATE_BAD_CHECKSUM, /* the output's Adler-32 differs from the stream's */
    KD_INFLATE_STOPPED,      /* *stop was set: given up between two slices of output */
};

/* Sizes of the decode tables: a root table indexed by that many bits plus the
   largest set of subtables any valid code can need (zlib's "enough" counts for
   288 symbols with 10 root bits and 32 symbols with 8). */
#define KD_LITLEN_ROOT_BITS 10
#define KD_LITLEN_ENOUGH 1334
#define KD_DIST_ROOT_BITS 8
#define KD_DIST_ENOUGH 402
#define KD_PRECODE_BITS 7

/* The decoder's working memory, about 7 KiB; the caller chooses where it lives.
   stop, when not null, is read between slices of KD_INFLATE_SLICE_BYTES of
   output (and at each block): once it points at a nonzero byte, the inflate
   returns KD_INFLATE_STOPPED. */
#define KD_INFLATE_SLICE_BYTES 4096u
struct kd_inflater {
    const volatile uint8_t *stop;
    uint32_t litlen[KD_LITLEN_ENOUGH];
    uint32_t dist[KD_DIST_ENOUGH];
    uint32_t precode[1 << KD_PRECODE_BITS];
    uint8_t lens[288 + 32];
};

/* Inflates the zlib stream in[0..in_len) into out[0..out_cap) and checks its
   Adler-32. Bytes after the checksum are ignored. *out_len receives the number
   of bytes written, also when an error is returned. */
int kd_inflate_zlib(struct kd_inflater *z, const uint8_t *in, uint32_t in_len, uint8_t *out,
                    uint32_t out_cap, uint32_t *out_len);

/* The same, but the check is left to the caller, who may run it when it has
   time to spare: *adler receives the stream's Adler-32, to be compared with
   kd_adler32(out, *out_len). */
int kd_inflate_zlib_unchecked(struct kd_inflater *z, const uint8_t *in, uint32_t in_len,
                              uint8_t *out, uint32_t out_cap, uint32_t *out_len, uint32_t *adler);

uint32_t kd_adler32(const uint8_t *data, uint32_t len);

/* dst[0..len) = dst[-dist..len-dist), overlapping forwards; the decoder's
   match copy, shared with its assembly fast loop. */
void kd_copy_match(uint8_t *dst, uint32_t dist, uint32_t len);

#ifdef __cplusplus
}
#endif

#endif
