// SPDX-License-Identifier: MIT
/* The cartridge image's PHOTOS block, as the desktop writer makes it and the
   console viewer reads it. Plain C, so that both sides include this one file;
   docs/formats.md describes the same layout in prose. All integers are
   little-endian. */
#ifndef KD_FORMAT_H
#define KD_FORMAT_H

/* The console's screen, and so the largest photo a record holds. */
#define KD_SCREEN_WIDTH 240u
#define KD_SCREEN_HEIGHT 160u
#define KD_PIXEL_BYTES 2u
#define KD_SCREEN_BYTES (KD_SCREEN_WIDTH * KD_SCREEN_HEIGHT * KD_PIXEL_BYTES)

/* The block: magic (6 letters and two zero bytes), language, record count. */
#define KD_MAGIC "PHOTOS"
#define KD_MAGIC_BYTES 8u
#define KD_BLOCK_LANGUAGE_OFFSET 8u
#define KD_BLOCK_COUNT_OFFSET 12u
#define KD_BLOCK_HEADER_BYTES 16u

/* A record: raw size, stream size, stored size, width, height, colour, date,
   title; then the zlib stream and its padding. */
#define KD_RECORD_RAW_SIZE_OFFSET 0u
#define KD_RECORD_STREAM_SIZE_OFFSET 4u
#define KD_RECORD_STORED_SIZE_OFFSET 8u
#define KD_RECORD_WIDTH_OFFSET 12u
#define KD_RECORD_HEIGHT_OFFSET 16u
#define KD_RECORD_COLOR_OFFSET 20u
#define KD_RECORD_DATE_OFFSET 24u
#define KD_RECORD_TITLE_OFFSET 28u
#define KD_TITLE_FIELD_BYTES 28u
#define KD_TITLE_MAX_CHARS 24u
#define KD_RECORD_HEADER_BYTES (KD_RECORD_TITLE_OFFSET + KD_TITLE_FIELD_BYTES)

/* Room after a stream of n bytes: 1 to 4 zero bytes, 4 when n is a multiple
   of 4, so every record stays word-aligned. */
#define KD_STORED_SIZE(n) ((((unsigned long)(n)) + 4u) & ~3ul)

/* The cartridge header in front of the viewer, as far as the console's BIOS
   checks it before starting: the boot logo, a fixed byte, and a complement
   check over the bytes from KD_CHECKED_OFFSET up to the complement itself
   (their sum plus KD_COMPLEMENT_BIAS plus the complement is 0 modulo 256). */
#define KD_ROM_HEADER_BYTES 0xC0u
#define KD_LOGO_OFFSET 0x04u
#define KD_LOGO_BYTES 156u
#define KD_CHECKED_OFFSET 0xA0u
#define KD_FIXED_OFFSET 0xB2u
#define KD_FIXED_VALUE 0x96u
#define KD_COMPLEMENT_OFFSET 0xBDu
#define KD_COMPLEMENT_BIAS 0x19u

/* The viewer's last word in ROM, right before the PHOTOS block. Its linker
   script writes the same four letters as a number, since a linker script
   cannot include this header. */
#define KD_VIEWER_END_MARK "KDEN"
#define KD_VIEWER_END_MARK_BYTES 4u

/* The largest cartridge the console can address. */
#define KD_MAX_CARTRIDGE_BYTES 0x02000000u

#if defined(__cplusplus)
#define KD_STATIC_ASSERT static_assert
#else
#define KD_STATIC_ASSERT _Static_assert
#endif
KD_STATIC_ASSERT(KD_RECORD_HEADER_BYTES == 56u, "record header is 56 bytes");
KD_STATIC_ASSERT(KD_BLOCK_HEADER_BYTES == KD_BLOCK_COUNT_OFFSET + 4u, "block ends after the count");
KD_STATIC_ASSERT(KD_MAGIC_BYTES == sizeof(KD_MAGIC) + 1u, "magic is padded to 8 bytes");
KD_STATIC_ASSERT(KD_TITLE_FIELD_BYTES >= KD_TITLE_MAX_CHARS + 1u, "a title ends at a zero byte");
KD_STATIC_ASSERT(KD_SCREEN_BYTES == 76800u, "a full photo is 76800 bytes");
KD_STATIC_ASSERT(KD_LOGO_OFFSET + KD_LOGO_BYTES == KD_CHECKED_OFFSET, "the checked bytes follow the logo");
KD_STATIC_ASSERT(KD_COMPLEMENT_OFFSET < KD_ROM_HEADER_BYTES, "the complement is in the header");
KD_STATIC_ASSERT(sizeof(KD_VIEWER_END_MARK) == KD_VIEWER_END_MARK_BYTES + 1u, "the end mark is one word");
#undef KD_STATIC_ASSERT

#endif
