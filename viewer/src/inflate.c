// SPDX-License-Identifier: MIT
// Table-driven inflate. Every read is checked against the input's end and
// every write against the output's end; a fast loop skips the per-symbol
// checks while enough input and output remain, and the same loop body, with
// the checks, finishes the block.
#include "inflate.h"

#include <stddef.h>

#ifdef KD_GBA
#include "gba.h"
#define KD_HOT KD_IWRAM_CODE
#define KD_HOT_DATA __attribute__((section(".iwram.data")))
#else
#define KD_HOT
#define KD_HOT_DATA
#endif

#define KD_INLINE static inline __attribute__((always_inline))

typedef uint32_t __attribute__((may_alias)) kd_word;
typedef uint16_t __attribute__((may_alias)) kd_half;

/* A table entry: bits to drop (0-7, whole, so that ARM shifts by the entry
   itself), extra bits or subtable index bits (8-11), kind (12-15; none for a
   literal), value (16-31): base length or distance, or the subtable's offset;
   a literal's byte alone in 24-31, so that shifts place it in a word.
   A distance's root entry drops its code and its extra bits together, and
   holds 32 less the extra bits in 8-13, so that two shifts by the entry
   extract them; one whose code and extra bits exceed the 16 a fast refill
   leaves is marked E_LONG and, like the entries of subtables, keeps the
   first layout: its code, a refill, its extra bits. inflate_fast.s reads
   the same layout. A precode entry holds its symbol from bit 17 on and in
   bit 16 whether it is a repeat, which the shift that takes the symbol out
   leaves in the carry. */
#define E_LENGTH 0x1000u
#define E_END 0x2000u
#define E_SUBTABLE 0x4000u
#define E_INVALID 0x8000u
#define E_LONG (E_SUBTABLE | E_INVALID)
#define E_KIND 0xF000u
#define E_BITS(e) ((e) & 0xFFu)
#define E_EXTRA(e) (((e) >> 8) & 15u)
#define E_DIST_EXTRA(e) (32u - (((e) >> 8) & 63u))
#define E_VALUE(e) ((e) >> 16)
#define E_PRECODE_SYMBOL(e) ((e) >> 17)
/* The bits a fast refill leaves at least. */
#define FAST_REFILL_BITS 16u

/* Internal: the fast loop ran out of margin and the careful one takes over. */
#define KD_NEED_CAREFUL (-1)

/* Per iteration the fast loop reads at most 48 bits beyond a 32-bit buffer and
   writes at most one 258-byte match. */
#define FAST_IN_MARGIN 16
#define FAST_OUT_MARGIN 258
/* From one test of its margin to the next the assembly loop reads fifteen
   literals and a match, four refills for it, two bytes a refill: 38 bytes, 6
   more for the match tested, whose bytes are not written yet. It writes at
   most a short match (63 bytes, and a byte that waited) and sixteen
   literals: the matches it copies in C, the long ones and those the test
   stops, it checks against the output's end. */
#define FAST_ASM_IN_MARGIN 48
#define FAST_ASM_OUT_MARGIN (63 + 1 + 16)

enum { CODE_LITLEN, CODE_DIST, CODE_PRECODE };

/* Symbol entries without their code length: lengths from symbol 256 on,
   distances, and the distances' root entries less their code length (see
   dist_root_entry); the two symbols past each alphabet are invalid. In
   IWRAM, where a read takes half the cycles of one from ROM. */
#define LENGTH(base, extra) (E_LENGTH | (base) << 16 | (extra) << 8)
static const uint32_t k_length_entries[32] KD_HOT_DATA = {
    E_END,            LENGTH(3, 0),     LENGTH(4, 0),     LENGTH(5, 0),     LENGTH(6, 0),
    LENGTH(7, 0),     LENGTH(8, 0),     LENGTH(9, 0),     LENGTH(10, 0),    LENGTH(11, 1),
    LENGTH(13, 1),    LENGTH(15, 1),    LENGTH(17, 1),    LENGTH(19, 2),    LENGTH(23, 2),
    LENGTH(27, 2),    LENGTH(31, 2),    LENGTH(35, 3),    LENGTH(43, 3),    LENGTH(51, 3),
    LENGTH(59, 3),    LENGTH(67, 4),    LENGTH(83, 4),    LENGTH(99, 4),    LENGTH(115, 4),
    LENGTH(131, 5),   LENGTH(163, 5),   LENGTH(195, 5),   LENGTH(227, 5),   LENGTH(258, 0),
    E_INVALID,        E_INVALID};
#define DISTANCES(X)                                                                               \
    X(1, 0) X(2, 0) X(3, 0) X(4, 0) X(5, 1) X(7, 1) X(9, 2) X(13, 2) X(17, 3) X(25, 3) X(33, 4)   \
    X(49, 4) X(65, 5) X(97, 5) X(129, 6) X(193, 6) X(257, 7) X(385, 7) X(513, 8) X(769, 8)        \
    X(1025, 9) X(1537, 9) X(2049, 10) X(3073, 10) X(4097, 11) X(6145, 11) X(8193, 12)             \
    X(12289, 12) X(16385, 13) X(24577, 13)
#define DIST(base, extra) (base) << 16 | (extra) << 8,
#define DIST_ROOT(base, extra) (base) << 16 | (32 - (extra)) << 8 | (extra),
static const uint32_t k_dist_entries[32] KD_HOT_DATA = {DISTANCES(DIST) E_INVALID, E_INVALID};
static const uint32_t k_dist_root_entries[32] KD_HOT_DATA = {DISTANCES(DIST_ROOT) E_INVALID,
                                                             E_INVALID};
/* k_reverse[x] is x with its 10 bits in reverse order: a code of n bits
   shifted up by 10 - n comes back as the root index of its first entry.
   In IWRAM, where a read takes half the cycles of one from ROM: it is read
   for every code of every dynamic block. */
#define REV2(n) n, n + 2 * 256, n + 1 * 256, n + 3 * 256
#define REV4(n) REV2(n), REV2(n + 2 * 64), REV2(n + 1 * 64), REV2(n + 3 * 64)
#define REV6(n) REV4(n), REV4(n + 2 * 16), REV4(n + 1 * 16), REV4(n + 3 * 16)
#define REV8(n) REV6(n), REV6(n + 2 * 4), REV6(n + 1 * 4), REV6(n + 3 * 4)
static const uint16_t k_reverse[1024] KD_HOT_DATA = {REV8(0), REV8(2), REV8(1), REV8(3)};
#define REVERSE_BITS 10u
/* In IWRAM too: read for each precode length of every dynamic block. */
static const uint8_t k_precode_order[19] KD_HOT_DATA = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

struct kd_stream {
    const uint8_t *in;
    const uint8_t *in_end;
    uint8_t *out;
    uint8_t *out_start;
    uint8_t *out_end;
    uint32_t buf;  /* bits not yet used, the next one in bit 0 */
    uint32_t cnt;  /* how many of them, past-the-end zero bytes included */
    uint32_t over; /* zero bytes supplied past the input's end */
};

static inline uint32_t symbol_entry(int kind, unsigned sym)
{
    if (kind == CODE_PRECODE)
        return sym << 17 | (sym >= 16) << 16;
    if (kind == CODE_DIST)
        return k_dist_entries[sym];
    return sym < 256 ? sym << 24 : k_length_entries[sym - 256];
}

/* A distance's root entry, for a code of len bits, in the layout for its
   code and extra bits at once when a fast refill leaves enough for both. */
static inline uint32_t dist_root_entry(unsigned sym, unsigned len)
{
    const uint32_t e = k_dist_root_entries[sym] + len;
    return E_BITS(e) <= FAST_REFILL_BITS ? e : k_dist_entries[sym] | E_LONG | len;
}

/* The bit-reversed code after huff, of len bits. */
KD_INLINE unsigned next_code(unsigned huff, unsigned len)
{
    unsigned incr = 1u << (len - 1);
    while (huff & incr)
        incr >>= 1;
    return incr != 0 ? (huff & (incr - 1)) + incr : 0;
}

/* The pass over the symbols that places every code of at most root bits:
   next[len] holds the next code of each such length, shifted up to
   REVERSE_BITS bits, and for longer lengths the next slot of sorted, where
   those symbols go in canonical order for the subtables. */
struct kd_codes {
    uint32_t *table;
    const uint8_t *lens;
    const uint16_t *reverse;
    uint16_t *sorted;
    uint32_t next[16];
};

/* Places the codes of symbols 0..nsym-1; each root code fills every entry
   whose low bits are the code, reversed. */
KD_INLINE void place_codes(struct kd_codes *c, unsigned nsym, unsigned root, const int kind)
{
    for (unsigned s = 0; s < nsym; s++) {
        const unsigned len = c->lens[s];
        if (len == 0)
            continue;
        if (len > root) {
            c->sorted[c->next[len]++] = (uint16_t)s;
            continue;
        }
        const uint32_t entry =
            kind == CODE_DIST ? dist_root_entry(s, len) : symbol_entry(kind, s) | len;
        for (unsigned at = c->reverse[c->next[len]]; at < (1u << root); at += 1u << len)
            c->table[at] = entry;
        c->next[len] += 1u << (REVERSE_BITS - len);
    }
}

#ifdef KD_GBA
/* place_codes in assembly (inflate_tables.s), a block for each code
   length: the 256 literals of a literal/length code (lens[256], always
   z->lens, marks their end for the time of the pass), then the other
   lengths, the distances and the precode, each kind with blocks of its own. */
void kd_place_literals(struct kd_codes *c);
void kd_place_lengths(struct kd_codes *c, uint32_t nsym, const uint32_t *entries);
void kd_place_distances(struct kd_codes *c, uint32_t nsym, const uint32_t *root_entries);
void kd_place_precode(struct kd_codes *c, uint32_t nsym);
_Static_assert(KD_LITLEN_ROOT_BITS == 10 && KD_DIST_ROOT_BITS == 8 && KD_PRECODE_BITS == 7 &&
                   REVERSE_BITS == 10 && offsetof(struct kd_codes, next) == 16,
               "inflate_tables.s roots and strides");
#endif

#ifdef KD_GBA
/* count_lengths in assembly (inflate_tables.s), a word of lengths a load. */
void kd_count_lengths(uint32_t count[16], const uint8_t *lens, uint32_t n);
#endif

KD_INLINE void clear_counts(uint32_t count[16])
{
    /* a loop: an initialiser calls memset, in ROM */
    for (unsigned len = 0; len < 16; len++)
        count[len] = 0;
}

/* count[len] = how many of lens[0..n) are len. */
KD_INLINE void count_lengths(uint32_t count[16], const uint8_t *lens, unsigned n)
{
#ifdef KD_GBA
    kd_count_lengths(count, lens, n);
#else
    clear_counts(count);
    for (unsigned s = 0; s < n; s++)
        count[lens[s]]++;
#endif
}

/* The subtables of the codes past root bits, in canonical order in sorted,
   the first of them huff, bit-reversed: each code's prefix of root bits
   points at the subtable of the codes it starts. */
KD_INLINE int build_subtables(uint32_t *table, unsigned capacity, unsigned root,
                              uint32_t count[16], const uint16_t *sorted, unsigned huff,
                              unsigned max, const int kind)
{
    const unsigned root_mask = (1u << root) - 1;
    unsigned next = 1u << root; /* where the next subtable goes */
    unsigned sub_prefix = ~0u;
    uint32_t *sub = table;
    unsigned sub_size = 0;
    const uint16_t *sym = sorted;
    for (unsigned len = root + 1; len <= max; len++) {
        const unsigned drop = len - root;
        for (unsigned n = count[len]; n > 0; n--) {
            const unsigned prefix = huff & root_mask;
            if (prefix != sub_prefix) {
                /* As many index bits as the longest code under this prefix
                   needs, from the codes still to place. */
                count[len] = n;
                unsigned bits = drop;
                int room = 1 << bits;
                while (bits + root < max) {
                    room -= (int)count[bits + root];
                    if (room <= 0)
                        break;
                    bits++;
                    room <<= 1;
                }
                if (next + (1u << bits) > capacity)
                    return KD_INFLATE_BAD_CODES;
                table[prefix] = E_SUBTABLE | (next << 16) | (bits << 8) | root;
                sub_prefix = prefix;
                sub = table + next;
                sub_size = 1u << bits;
                next += sub_size;
            }
            const uint32_t entry = symbol_entry(kind, *sym++) | drop;
            for (unsigned at = huff >> root; at < sub_size; at += 1u << drop)
                sub[at] = entry;
            huff = next_code(huff, len);
        }
    }
    return KD_INFLATE_OK;
}

#ifdef KD_GBA
/* build_subtables in assembly (inflate_tables.s), for each kind of code
   that has subtables; entries as symbol_entry gives them. */
int kd_litlen_subtables(uint32_t *table, uint32_t count[16], const uint16_t *sorted, uint32_t huff,
                        uint32_t max, const uint32_t *length_entries);
int kd_dist_subtables(uint32_t *table, uint32_t count[16], const uint16_t *sorted, uint32_t huff,
                      uint32_t max, const uint32_t *dist_entries);
_Static_assert(KD_LITLEN_ENOUGH == 1334 && KD_DIST_ENOUGH == 402 && E_SUBTABLE == 0x4000,
               "inflate_tables.s capacities and entries");
#endif

/* Takes the n codes of len bits from the left codes that lengths so far
   leave, and len as the longest if there are any; 0 if too few are left. */
KD_INLINE int tally_length(unsigned n, unsigned len, int *left, unsigned *max)
{
    *left = (*left << 1) - (int)n;
    if (n != 0)
        *max = len;
    return *left >= 0;
}

/* Builds the decode table of a canonical code from its code lengths and
   their counts, count[len] for each len, which it changes. Only a
   literal/length or distance code of a single 1-bit code (or a distance code
   of none) may leave codes unassigned; their entries are invalid. Inlined,
   one copy per kind of code, whose symbol entries then fold to constants. */
KD_INLINE int build_table(uint32_t *table, unsigned capacity, unsigned root,
                          const uint8_t *lens, unsigned nsym, uint32_t count[16], const int kind)
{
    uint16_t sorted[288];
    struct kd_codes c; /* set field by field: an initialiser calls memset, in ROM */
    c.table = table;
    c.lens = lens;
    c.reverse = k_reverse;
    c.sorted = sorted;
    c.next[0] = 0;

    /* Over the lengths: the longest, whether the code is over-subscribed,
       and the canonical codes, each length's first after the last of the
       length before. */
    unsigned max = 0;
    int left = 1;
    unsigned code = 0;
    unsigned slot = 0;
    unsigned len = 1;
    for (; len <= root; len++) {
        if (!tally_length(count[len], len, &left, &max))
            return KD_INFLATE_BAD_CODES;
        c.next[len] = code;
        code += count[len] << (REVERSE_BITS - len);
    }
    /* The precode's lengths, of 3 bits, all fit its root. */
    const unsigned longest = kind == CODE_PRECODE ? root : 15;
    for (; len <= longest; len++) {
        if (!tally_length(count[len], len, &left, &max))
            return KD_INFLATE_BAD_CODES;
        c.next[len] = slot;
        slot += count[len];
    }
    if (left > 0) {
        const int allowed = kind == CODE_DIST ? max <= 1 : kind == CODE_LITLEN && max == 1;
        if (!allowed)
            return KD_INFLATE_BAD_CODES;
        for (unsigned i = 0; i < (1u << root); i++)
            table[i] = E_INVALID | 1u;
        if (max == 0)
            return KD_INFLATE_OK;
    }

#ifdef KD_GBA
    if (kind == CODE_LITLEN) {
        kd_place_literals(&c);
        kd_place_lengths(&c, nsym, k_length_entries);
    }
    else if (kind == CODE_DIST)
        kd_place_distances(&c, nsym, k_dist_root_entries);
    else
        kd_place_precode(&c, nsym);
#else
    place_codes(&c, nsym, root, kind);
#endif
    if (max <= root)
        return KD_INFLATE_OK;

    /* The first code past root bits, bit-reversed. The precode's codes all
       fit its root. */
    const unsigned huff = k_reverse[code];
#ifdef KD_GBA
    (void)capacity; /* the assembly knows each kind's */
    return kind == CODE_DIST ? kd_dist_subtables(table, count, sorted, huff, max, k_dist_entries)
                             : kd_litlen_subtables(table, count, sorted, huff, max,
                                                   k_length_entries);
#else
    return build_subtables(table, capacity, root, count, sorted, huff, max, kind);
#endif
}

/* Tops the bit buffer up: the careful form to at least 25 bits, feeding zero
   bytes past the input's end and counting them, so that using one is found
   as truncation; the fast form to at least 16 bits, two bytes at a time,
   which is one branch per code. */
KD_INLINE void refill(struct kd_stream *s, const int careful)
{
    if (!careful) {
        if (s->cnt < 16) {
            s->buf |= ((uint32_t)s->in[0] | ((uint32_t)s->in[1] << 8)) << s->cnt;
            s->in += 2;
            s->cnt += 16;
        }
        return;
    }
    while (s->cnt <= 24) {
        if (s->in < s->in_end)
            s->buf |= (uint32_t)*s->in++ << s->cnt;
        else
            s->over++;
        s->cnt += 8;
    }
}

KD_INLINE uint32_t take_bits(struct kd_stream *s, unsigned n)
{
    const uint32_t v = s->buf & ((1u << n) - 1);
    s->buf >>= n;
    s->cnt -= n;
    return v;
}

/* Reads n <= 16 bits from the careful side; 0 when they ran past the end. */
KD_INLINE int read_bits(struct kd_stream *s, unsigned n, uint32_t *value)
{
    refill(s, 1);
    *value = take_bits(s, n);
    return s->cnt >= 8 * s->over;
}

/* A subtable's root entry drops the root bits, like any other. */
KD_INLINE uint32_t decode(struct kd_stream *s, const uint32_t *table, unsigned root)
{
    uint32_t e = table[s->buf & ((1u << root) - 1)];
    s->buf >>= E_BITS(e);
    s->cnt -= E_BITS(e);
    if (e & E_SUBTABLE) {
        e = table[E_VALUE(e) + (s->buf & ((1u << E_EXTRA(e)) - 1))];
        s->buf >>= E_BITS(e);
        s->cnt -= E_BITS(e);
    }
    return e;
}

/* dst[0..len) = dst[-dist..len-dist), overlapping forwards like a run; dist
   and len are already checked. Whole words wherever the distance allows.
   Also called by inflate_fast.s. */
void KD_HOT kd_copy_match(uint8_t *dst, uint32_t dist, uint32_t len)
{
    const uint8_t *src = dst - dist;
    uint8_t *const end = dst + len;
    if ((dist & 3) == 0 || dist < 3) {
        /* Align dst; for a distance up to 4, also make the 4 bytes before it a
           whole period, so that one word repeats them. Two words at a time
           need a distance of 8 or more. */
        const uint8_t *const ready = dist <= 4 ? dst + 4 - dist : dst;
        while (dst < end && (((uintptr_t)dst & 3) != 0 || dst < ready))
            *dst++ = *src++;
        if (dist <= 4 && end - dst >= 4) {
            const uint32_t pattern = *(const kd_word *)(dst - 4);
            while (end - dst >= 4) {
                *(kd_word *)dst = pattern;
                dst += 4;
            }
        }
        else if (dist > 4) {
            while (end - dst >= 8) {
                const uint32_t a = ((const kd_word *)src)[0];
                const uint32_t b = ((const kd_word *)src)[1];
                ((kd_word *)dst)[0] = a;
                ((kd_word *)dst)[1] = b;
                dst += 8;
                src += 8;
            }
        }
        src = dst - dist;
    }
    else if ((dist & 1) == 0) {
        if ((uintptr_t)dst & 1)
            *dst++ = *src++;
        while (end - dst >= 2) {
            *(kd_half *)dst = *(const kd_half *)src;
            dst += 2;
            src += 2;
        }
    }
    while (dst < end)
        *dst++ = *src++;
}

/* Decodes symbols of a Huffman block until its end. The fast form returns
   KD_NEED_CAREFUL when the margins run out; the careful one checks every read
   and write. */
KD_INLINE int decode_symbols(const struct kd_inflater *z, struct kd_stream *state,
                             const uint8_t *slice_end, const int careful)
{
    struct kd_stream s = *state;
    /* Limits inside the buffers; at their start when they are too small. The
       fast form also stops at the slice's end. */
    const uint8_t *const in_limit = s.in_end - s.in > FAST_IN_MARGIN ? s.in_end - FAST_IN_MARGIN : s.in;
    const uint8_t *out_limit = s.out_end - s.out > FAST_OUT_MARGIN ? s.out_end - FAST_OUT_MARGIN : s.out;
    if (!careful && slice_end < out_limit)
        out_limit = slice_end;
    /* The fast form takes literals in pairs, as the assembly does: the
       second is decoded with the bits the first left, at least 6 after a root
       code, unless its root entry needs more: then it is decoded again as the
       first of a pair, refilled. A long code as the second is refilled for
       its subtable's bits; a match or a long code ends a pair. */
    const uint32_t root_mask = (1u << KD_LITLEN_ROOT_BITS) - 1;
    int second = 0;
    int r;
    for (;;) {
        if (!careful && (s.in >= in_limit || s.out >= out_limit)) {
            r = KD_NEED_CAREFUL;
            break;
        }
        if (careful || !second || E_BITS(z->litlen[s.buf & root_mask]) > s.cnt) {
            refill(&s, careful);
            second = 0;
        }
        const int long_code = !careful && (z->litlen[s.buf & root_mask] & E_SUBTABLE) != 0;
        if (second && long_code)
            refill(&s, careful);
        uint32_t e = decode(&s, z->litlen, KD_LITLEN_ROOT_BITS);
        if (careful && s.cnt < 8 * s.over) {
            r = KD_INFLATE_TRUNCATED;
            break;
        }
        if ((e & E_KIND) == 0) {
            if (careful && s.out == s.out_end) {
                r = KD_INFLATE_OUTPUT_FULL;
                break;
            }
            *s.out++ = (uint8_t)(e >> 24);
            second = !second && !long_code;
            continue;
        }
        second = 0;
        if (e & (E_END | E_INVALID)) {
            r = (e & E_END) ? KD_INFLATE_OK : KD_INFLATE_BAD_SYMBOL;
            break;
        }
        if (s.cnt < E_EXTRA(e))
            refill(&s, careful);
        const uint32_t len = E_VALUE(e) + take_bits(&s, E_EXTRA(e));
        refill(&s, careful);
        e = z->dist[s.buf & ((1u << KD_DIST_ROOT_BITS) - 1)];
        uint32_t dist;
        if ((e & E_LONG) == 0) {
            const uint32_t bits = E_BITS(e);
            dist = E_VALUE(e) + (take_bits(&s, bits) >> (bits - E_DIST_EXTRA(e)));
        }
        else {
            if ((e & E_KIND) == E_SUBTABLE) {
                take_bits(&s, E_BITS(e));
                e = z->dist[E_VALUE(e) + (s.buf & ((1u << E_EXTRA(e)) - 1))];
            }
            if ((e & E_KIND) == E_INVALID) {
                r = KD_INFLATE_BAD_SYMBOL;
                break;
            }
            take_bits(&s, E_BITS(e));
            if (s.cnt < E_EXTRA(e))
                refill(&s, careful);
            dist = E_VALUE(e) + take_bits(&s, E_EXTRA(e));
        }
        if (careful && s.cnt < 8 * s.over) {
            r = KD_INFLATE_TRUNCATED;
            break;
        }
        if (dist > (uint32_t)(s.out - s.out_start)) {
            r = KD_INFLATE_BAD_DISTANCE;
            break;
        }
        if (careful && len > (uint32_t)(s.out_end - s.out)) {
            r = KD_INFLATE_OUTPUT_FULL;
            break;
        }
        kd_copy_match(s.out, dist, len);
        s.out += len;
    }
    *state = s;
    return r;
}

#ifdef KD_GBA
/* The fast loop in ARM assembly (inflate_fast.s), the C one's twin: the bit
   count is the low byte of cnt and the input is read in aligned halfwords. */
struct kd_fast {
    uint32_t buf;
    uint32_t cnt; /* in its low byte; the bits above are left undefined */
    const uint8_t *in;
    uint8_t *out;
    const uint32_t *litlen;
    const uint32_t *dist;
    const uint8_t *out_limit;
    const uint8_t *out_start;
    const uint8_t *out_end;
    const uint8_t *slice_end;     /* out_limit before the input's bound; the loop moves it on */
    const uint8_t *in_end;        /* the input's end less its margin and the buffer's 4 bytes */
    const uint8_t *end;           /* the output's end less its margin */
    const volatile uint8_t *stop; /* read at each slice's end */
};
int kd_inflate_fast(struct kd_fast *f);
_Static_assert(KD_INFLATE_OK == 0 && KD_INFLATE_BAD_SYMBOL == 4 && KD_INFLATE_BAD_DISTANCE == 5 &&
                   KD_INFLATE_OUTPUT_FULL == 6 && KD_NEED_CAREFUL == -1 &&
                   offsetof(struct kd_fast, out_end) == 32 &&
                   offsetof(struct kd_fast, stop) == 48 && KD_INFLATE_SLICE_BYTES == 4096,
               "inflate_fast.s returns these values and reads the ends, limits and slices");

static const uint8_t k_no_stop = 0;
_Static_assert(KD_LITLEN_ROOT_BITS == 10 && KD_DIST_ROOT_BITS == 8, "inflate_fast.s masks");

static int fast_symbols(const struct kd_inflater *z, struct kd_stream *s, const uint8_t *slice_end)
{
    if (s->in_end - s->in <= FAST_ASM_IN_MARGIN + 1 || s->out_end - s->out <= FAST_ASM_OUT_MARGIN)
        return KD_NEED_CAREFUL;
    /* At an odd output the loop takes the byte before it back, to store the
       next one with it by a halfword: there must be one. */
    if (((uintptr_t)s->out & 1) && s->out == s->out_start)
        return KD_NEED_CAREFUL;
    if ((uintptr_t)s->in & 1) {
        /* Halfword reads: give the last whole byte back, or take one more. */
        if (s->cnt >= 8) {
            s->in--;
            s->cnt -= 8;
            s->buf &= (1u << s->cnt) - 1;
        }
        else {
            s->buf |= (uint32_t)*s->in++ << s->cnt;
            s->cnt += 8;
        }
    }
    const uint8_t *const end = s->out_end - FAST_ASM_OUT_MARGIN;
    const uint8_t *const limit = slice_end < end ? slice_end : end;
    /* An output byte takes at most 16 bits of input (a match of 3 at most
       48), and the buffer holds at most 4 bytes ahead: while the output stays
       below in_room more, the input keeps its margin, and the loop tests the
       output alone. The loop takes a new room at each limit it reaches, and
       goes on to the next slice unless *stop is set. */
    const uint8_t *const in_end = s->in_end - FAST_ASM_IN_MARGIN - 4;
    const ptrdiff_t in_room = (in_end - s->in) / 2;
    if (in_room <= 0)
        return KD_NEED_CAREFUL;
    const uint8_t *const out_limit = in_room < limit - s->out ? s->out + in_room : limit;
    struct kd_fast f = {s->buf,       s->cnt,     s->in, s->out, z->litlen, z->dist, out_limit,
                        s->out_start, s->out_end, limit, in_end, end,
                        z->stop != NULL ? z->stop : &k_no_stop};
    const int r = kd_inflate_fast(&f);
    s->buf = f.buf;
    s->cnt = f.cnt & 0xFFu;
    s->in = f.in;
    s->out = f.out;
    return r;
}
#endif

static int stop_asked(const struct kd_inflater *z)
{
    return z->stop != NULL && *z->stop != 0;
}

/* The fast loop in slices of output, with a look at *stop between them,
   until its margins run out; the careful loop finishes the block. The
   assembly loop goes on from slice to slice itself. */
static int KD_HOT decode_huffman_block(const struct kd_inflater *z, struct kd_stream *s)
{
    int r;
    for (;;) {
        const uint8_t *const start = s->out;
        const uint8_t *const slice_end =
            (uint32_t)(s->out_end - start) > KD_INFLATE_SLICE_BYTES ? start + KD_INFLATE_SLICE_BYTES
                                                                    : s->out_end;
#ifdef KD_GBA
        r = fast_symbols(z, s, slice_end);
#else
        r = decode_symbols(z, s, slice_end, 0);
#endif
        if (r != KD_NEED_CAREFUL || s->out < slice_end || s->out == start)
            break;
        if (stop_asked(z))
            return KD_INFLATE_STOPPED;
    }
    return r == KD_NEED_CAREFUL ? decode_symbols(z, s, s->out_end, 1) : r;
}

static int KD_HOT build_fixed_tables(struct kd_inflater *z)
{
    unsigned i = 0;
    for (; i < 144; i++)
        z->lens[i] = 8;
    for (; i < 256; i++)
        z->lens[i] = 9;
    for (; i < 280; i++)
        z->lens[i] = 7;
    for (; i < 288; i++)
        z->lens[i] = 8;
    for (; i < 288 + 32; i++)
        z->lens[i] = 5;
    uint32_t count[16];
    count_lengths(count, z->lens, 288);
    const int r = build_table(z->litlen, KD_LITLEN_ENOUGH, KD_LITLEN_ROOT_BITS, z->lens, 288,
                              count, CODE_LITLEN);
    if (r != KD_INFLATE_OK)
        return r;
    count_lengths(count, z->lens + 288, 32);
    return build_table(z->dist, KD_DIST_ENOUGH, KD_DIST_ROOT_BITS, z->lens + 288, 32, count,
                       CODE_DIST);
}

/* Reads the nlen + ndist code lengths into lens with the precode, and
   counts the lengths of each len, count[0][len] for the first nlen (the
   literal/length code's) and count[1][len] for the distances'. A repeat may
   run from one code into the other. The stream is worked on in a copy,
   which stores to lens cannot alias. The fast form, which needs
   CODE_LENGTHS_IN_MARGIN bytes of input, the most the lengths can take and
   a refill's lookahead, skips the end checks. */
#define CODE_LENGTHS_IN_MARGIN ((286 + 30) * (7 + 7) / 8 + 4)
KD_INLINE int read_code_lengths(struct kd_stream *state, const uint32_t *precode, uint8_t *lens,
                                const unsigned nlen, const unsigned ndist, uint32_t count[2][16],
                                const int careful)
{
    struct kd_stream s = *state;
    int r = KD_INFLATE_OK;
    clear_counts(count[0]);
    clear_counts(count[1]);
    const unsigned total = nlen + ndist;
    uint32_t *tally = count[0];
    for (unsigned i = 0; i < total;) {
        /* At least 16 bits after a refill: a symbol's 7 and its extra 7 fit. */
        refill(&s, careful);
        const uint32_t sym = E_PRECODE_SYMBOL(decode(&s, precode, KD_PRECODE_BITS));
        if (careful && s.cnt < 8 * s.over) {
            r = KD_INFLATE_TRUNCATED;
            break;
        }
        if (sym < 16) {
            lens[i++] = (uint8_t)sym;
            tally[sym]++;
            if (i == nlen)
                tally = count[1];
            continue;
        }
        uint8_t value = 0;
        uint32_t repeat;
        if (sym == 16) {
            if (i == 0) {
                r = KD_INFLATE_BAD_CODES;
                break;
            }
            value = lens[i - 1];
            repeat = 3 + take_bits(&s, 2);
        }
        else if (sym == 17)
            repeat = 3 + take_bits(&s, 3);
        else
            repeat = 11 + take_bits(&s, 7);
        if (careful && s.cnt < 8 * s.over) {
            r = KD_INFLATE_TRUNCATED;
            break;
        }
        if (repeat > total - i) {
            r = KD_INFLATE_BAD_CODES;
            break;
        }
        if (i < nlen && i + repeat >= nlen) {
            count[0][value] += nlen - i;
            count[1][value] += i + repeat - nlen;
            tally = count[1];
        }
        else
            tally[value] += repeat;
        while (repeat-- > 0)
            lens[i++] = value;
    }
    *state = s;
    return r;
}

/* Reads the precode's n code lengths into lens in their order, and counts
   in count[len] those of each len; 0 if they run past the input. Eight
   lengths of 3 bits from each refill, of at least 25, in a copy of the
   stream, which stores to lens cannot alias. */
KD_INLINE int read_precode_lengths(struct kd_stream *state, unsigned n, uint8_t lens[19],
                                   uint32_t count[16])
{
    struct kd_stream s = *state;
    clear_counts(count);
    for (unsigned i = 0; i < n;) {
        refill(&s, 1);
        const unsigned end = n - i > 8 ? i + 8 : n;
        for (; i < end; i++) {
            const uint32_t v = take_bits(&s, 3);
            lens[k_precode_order[i]] = (uint8_t)v;
            count[v]++;
        }
    }
    *state = s;
    return s.cnt >= 8 * s.over;
}

#ifdef KD_GBA
/* read_code_lengths's fast form in assembly (inflate_tables.s). */
int kd_read_lengths(struct kd_stream *s, const uint32_t *precode, uint8_t *lens, uint32_t nlen,
                    uint32_t ndist, uint32_t count[2][16]);
_Static_assert(offsetof(struct kd_stream, in) == 0 && offsetof(struct kd_stream, buf) == 20 &&
                   offsetof(struct kd_stream, cnt) == 24 && KD_INFLATE_BAD_CODES == 3 &&
                   KD_PRECODE_BITS == 7,
               "inflate_tables.s reads the stream and the precode so");
#endif

static int KD_HOT build_dynamic_tables(struct kd_inflater *z, struct kd_stream *s)
{
    uint32_t nlen, ndist, nprecode;
    if (!read_bits(s, 5, &nlen) || !read_bits(s, 5, &ndist) || !read_bits(s, 4, &nprecode))
        return KD_INFLATE_TRUNCATED;
    nlen += 257;
    ndist += 1;
    nprecode += 4;
    if (nlen > 286 || ndist > 30)
        return KD_INFLATE_BAD_CODES;

    /* The lengths are counted as they are read, each code's apart
       (count[.][0] is never used). */
    uint32_t count[2][16];
    uint8_t precode_lens[19] = {0};
    if (!read_precode_lengths(s, nprecode, precode_lens, count[0]))
        return KD_INFLATE_TRUNCATED;
    int r = build_table(z->precode, 1u << KD_PRECODE_BITS, KD_PRECODE_BITS, precode_lens, 19,
                        count[0], CODE_PRECODE);
    if (r != KD_INFLATE_OK)
        return r;

    if (s->in_end - s->in < CODE_LENGTHS_IN_MARGIN)
        r = read_code_lengths(s, z->precode, z->lens, nlen, ndist, count, 1);
    else
#ifdef KD_GBA
        r = kd_read_lengths(s, z->precode, z->lens, nlen, ndist, count);
#else
        r = read_code_lengths(s, z->precode, z->lens, nlen, ndist, count, 0);
#endif
    if (r != KD_INFLATE_OK)
        return r;
    if (z->lens[256] == 0)
        return KD_INFLATE_BAD_CODES; /* no end-of-block code */

    r = build_table(z->litlen, KD_LITLEN_ENOUGH, KD_LITLEN_ROOT_BITS, z->lens, nlen, count[0],
                    CODE_LITLEN);
    return r != KD_INFLATE_OK ? r
                              : build_table(z->dist, KD_DIST_ENOUGH, KD_DIST_ROOT_BITS,
                                            z->lens + nlen, ndist, count[1], CODE_DIST);
}

/* Gives the whole bytes still in the bit buffer back to the input. */
static void align_to_byte(struct kd_stream *s)
{
    take_bits(s, s->cnt & 7);
    s->in -= (s->cnt >> 3) - s->over;
    s->buf = 0;
    s->cnt = 0;
    s->over = 0;
}

static int copy_stored_block(struct kd_stream *s)
{
    align_to_byte(s);
    if (s->in_end - s->in < 4)
        return KD_INFLATE_TRUNCATED;
    const uint32_t len = (uint32_t)s->in[0] | ((uint32_t)s->in[1] << 8);
    const uint32_t nlen = (uint32_t)s->in[2] | ((uint32_t)s->in[3] << 8);
    s->in += 4;
    if (len != (~nlen & 0xFFFFu))
        return KD_INFLATE_BAD_BLOCK;
    if (len > (uint32_t)(s->in_end - s->in))
        return KD_INFLATE_TRUNCATED;
    if (len > (uint32_t)(s->out_end - s->out))
        return KD_INFLATE_OUTPUT_FULL;
    for (uint32_t i = 0; i < len; i++)
        s->out[i] = s->in[i];
    s->in += len;
    s->out += len;
    return KD_INFLATE_OK;
}

int kd_inflate_zlib_unchecked(struct kd_inflater *z, const uint8_t *in, uint32_t in_len,
                              uint8_t *out, uint32_t out_cap, uint32_t *out_len, uint32_t *adler)
{
    *out_len = 0;
    if (in_len < 2)
        return KD_INFLATE_TRUNCATED;
    const unsigned cmf = in[0];
    const unsigned flg = in[1];
    if ((cmf & 15) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20))
        return KD_INFLATE_BAD_HEADER;

    struct kd_stream s = {in + 2, in + in_len, out, out, out + out_cap, 0, 0, 0};
    int r = KD_INFLATE_OK;
    uint32_t last = 0;
    while (r == KD_INFLATE_OK && !last) {
        if (stop_asked(z)) {
            r = KD_INFLATE_STOPPED;
            break;
        }
        uint32_t type;
        if (!read_bits(&s, 1, &last) || !read_bits(&s, 2, &type)) {
            r = KD_INFLATE_TRUNCATED;
            break;
        }
        if (type == 0)
            r = copy_stored_block(&s);
        else if (type == 3)
            r = KD_INFLATE_BAD_BLOCK;
        else {
            r = type == 1 ? build_fixed_tables(z) : build_dynamic_tables(z, &s);
            if (r == KD_INFLATE_OK)
                r = decode_huffman_block(z, &s);
        }
    }
    *out_len = (uint32_t)(s.out - out);
    if (r != KD_INFLATE_OK)
        return r;

    align_to_byte(&s);
    if (s.in_end - s.in < 4)
        return KD_INFLATE_TRUNCATED;
    *adler = ((uint32_t)s.in[0] << 24) | ((uint32_t)s.in[1] << 16) | ((uint32_t)s.in[2] << 8) |
             s.in[3];
    return KD_INFLATE_OK;
}

int kd_inflate_zlib(struct kd_inflater *z, const uint8_t *in, uint32_t in_len, uint8_t *out,
                    uint32_t out_cap, uint32_t *out_len)
{
    uint32_t adler;
    const int r = kd_inflate_zlib_unchecked(z, in, in_len, out, out_cap, out_len, &adler);
    if (r != KD_INFLATE_OK)
        return r;
    return kd_adler32(out, *out_len) == adler ? KD_INFLATE_OK : KD_INFLATE_BAD_CHECKSUM;
}

#define ADLER_MOD 65521u
/* 5520 bytes: the most, in 80-byte chunks, before s2 could pass 32 bits (zlib's 5552). */
#define ADLER_BLOCK_WORDS 1380u
#define ADLER_CHUNK_WORDS 20u

#ifdef KD_GBA
void kd_adler32_chunks(const uint32_t *p, uint32_t chunks, uint32_t sums[2]);
#endif

/* Sums a word's bytes in two 16-bit lanes each: even bytes in one register,
   odd ones in the other. Per chunk of 20 words, lane prefix sums stay below
   65536, and the weights of Adler's s2 come out of them: for bytes x(i) of a
   chunk of n = 4k, s2 grows by n*s1 + sum (n - i) x(i), which is 4 times the
   sum of the running word sums less, within each word, x1 + 2 x2 + 3 x3. */
uint32_t KD_HOT kd_adler32(const uint8_t *p, uint32_t len)
{
    uint32_t s1 = 1;
    uint32_t s2 = 0;
    while (len > 0 && ((uintptr_t)p & 3) != 0) {
        s1 += *p++;
        s2 += s1;
        len--;
    }
    while (len >= 4) {
        uint32_t words = len >> 2;
        if (words > ADLER_BLOCK_WORDS)
            words = ADLER_BLOCK_WORDS;
        len -= words * 4;
#ifdef KD_GBA
        /* Whole chunks in assembly (adler.s). */
        const uint32_t chunks = words / ADLER_CHUNK_WORDS;
        if (chunks > 0) {
            uint32_t sums[2] = {s1, s2};
            kd_adler32_chunks((const uint32_t *)p, chunks, sums);
            s1 = sums[0];
            s2 = sums[1];
            p += chunks * ADLER_CHUNK_WORDS * 4;
            words -= chunks * ADLER_CHUNK_WORDS;
        }
#endif
        while (words > 0) {
            const uint32_t k = words < ADLER_CHUNK_WORDS ? words : ADLER_CHUNK_WORDS;
            words -= k;
            uint32_t even = 0, odd = 0, even_sums = 0, odd_sums = 0;
            for (uint32_t j = 0; j < k; j++) {
                const uint32_t w = *(const kd_word *)p;
                p += 4;
                even += w & 0x00FF00FFu;
                odd += (w >> 8) & 0x00FF00FFu;
                even_sums += even;
                odd_sums += odd;
            }
            const uint32_t x0 = even & 0xFFFF, x2 = even >> 16;
            const uint32_t x1 = odd & 0xFFFF, x3 = odd >> 16;
            const uint32_t sums = (even_sums & 0xFFFF) + (even_sums >> 16) + (odd_sums & 0xFFFF) +
                                  (odd_sums >> 16);
            s2 += 4 * k * s1 + 4 * sums - (x1 + 2 * x2 + 3 * x3);
            s1 += x0 + x1 + x2 + x3;
        }
        s1 %= ADLER_MOD;
        s2 %= ADLER_MOD;
    }
    while (len-- > 0) {
        s1 += *p++;
        s2 += s1;
    }
    return ((s2 % ADLER_MOD) << 16) | (s1 % ADLER_MOD);
}
