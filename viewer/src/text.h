// SPDX-License-Identifier: MIT
// The viewer's own texts in English and French (Latin-1 bytes), and the forms
// of dates and counters.
#ifndef KD_TEXT_H
#define KD_TEXT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum kd_text {
    KD_TEXT_NO_PHOTOS,     /* headline of a cartridge without photos */
    KD_TEXT_VIEWER_ALONE,  /* KD.BIN without a block */
    KD_TEXT_VIEWER_ALONE2,
    KD_TEXT_EMPTY,         /* a block of no photos */
    KD_TEXT_DAMAGED,       /* headline of a damaged photo */
    KD_TEXT_RECORD,        /* its sizes */
    KD_TEXT_RECORD2,
    KD_TEXT_REST_LOST,     /* and the photos after it */
    KD_TEXT_STREAM,        /* its pixels */
    KD_TEXT_CHECKSUM,      /* its checksum */
    KD_TEXT_COUNT
};

const char *kd_text(uint32_t language, enum kd_text id);

/* Each writes a zero-terminated text into out and returns its length. */
unsigned kd_format_uint(char *out, uint32_t value);
/* "n / N", n counted from 1. */
unsigned kd_format_position(char *out, uint32_t index, uint32_t count);
/* English "March 14, 2004", French "14/03/2004"; empty when no such date. */
unsigned kd_format_date(char *out, uint32_t language, uint32_t year, uint32_t month, uint32_t day);

#ifdef __cplusplus
}
#endif

#endif
