@ SPDX-License-Identifier: MIT
@ The hot parts of building a dynamic block's decode tables, ARM code in
@ IWRAM and twins of inflate.c's C: placing the codes (place_codes: a block
@ for each code length, whose strides and store counts are then constants,
@ one family of blocks for the literals and one for each other kind of
@ symbols), the subtables
@ (build_subtables), and reading and counting the code lengths
@ (read_code_lengths in its fast form, count_lengths).
    .section .iwram, "ax", %progbits
    .arm
    .align 2

@ Codes are shifted up to ROOT_BITS bits for the reverse table, whatever the
@ root of their table.
    .equ ROOT_BITS, 10
    .equ BAD_CODES, 3
    .equ TABLE_BYTES, 4 << ROOT_BITS

@ r0 next[], r1 table, r2 lens, r3 reverse, r4 sorted, r6 the symbol in
@ bits 24-31 (a literal's entry), r7 its code length, r5 and r8 to r11
@ next[6] to next[10] doubled, offsets into reverse, for the lengths most
@ literals have, lr the blocks. Each length has a block of SLOT_BYTES,
@ reached by adding the length, shifted, to the pc. Symbol 256's length is
@ 16 during the pass (the stack keeps its own), whose end is then the block
@ of that length.
    .equ SLOT_SHIFT, 6
    .equ SLOT_BYTES, 1 << SLOT_SHIFT
    .macro next_symbol
    ldrb    r7, [r2], #1
    add     r6, r6, #1 << 24
    add     pc, lr, r7, lsl #SLOT_SHIFT
    .endm

@ The assembler refuses a block that outgrows its slot (.org backwards).
    .macro slot len
    .org    place_slots + \len * SLOT_BYTES
    .endm

@ The address of the code's first entry, its reversed code, into r12; a
@ length without a register of its own (reg blank) advances its next[] slot
@ here by one code.
    .macro first_entry reg
    .ifb    \reg
    ldr     r12, [r0, r7, lsl #2]
    mov     r9, #1 << ROOT_BITS
    add     r9, r12, r9, lsr r7
    str     r9, [r0, r7, lsl #2]
    add     r12, r3, r12, lsl #1
    ldrh    r12, [r12]
    .else
    ldrh    r12, [r3, r\reg]
    .endif
    add     r12, r1, r12, lsl #2
    .endm

@ Lengths 6 to 10: 16 to 1 stores at constant offsets, the 16 of length 6
@ out of its slot.
    .macro root_stores len
    .set    at, 0
    .rept   1 << (ROOT_BITS - \len)
    str     r7, [r12, #at]
    .set    at, at + (4 << \len)
    .endr
    next_symbol
    .endm

    .macro root_block len, reg
    slot    \len
    first_entry \reg
    add     r\reg, r\reg, #(2 << ROOT_BITS) >> \len
    orr     r7, r6, #\len
    .if     \len == 6
    b       place_six
    .else
    root_stores \len
    .endif
    .endm

@ Past the root: the symbol takes the next slot of its length in sorted.
    .macro long_block len
    slot    \len
    ldr     r12, [r0, r7, lsl #2]
    add     r12, r12, #1
    str     r12, [r0, r7, lsl #2]
    add     r12, r4, r12, lsl #1
    mov     r7, r6, lsr #24
    strh    r7, [r12, #-2]
    next_symbol
    .endm

@ void kd_place_literals(struct kd_codes *c)
    .global kd_place_literals
kd_place_literals:
    push    {r4-r11, lr}
    ldmia   r0!, {r1-r4}           @ struct kd_codes, up to next[]
    ldrb    r5, [r2, #256]
    push    {r5}
    mov     r7, #16
    strb    r7, [r2, #256]
    mov     r6, #0xFF000000
    add     r12, r0, #4 * 6
    ldmia   r12, {r5, r8-r11}
    .irp    reg, 5, 8, 9, 10, 11
    mov     r\reg, r\reg, lsl #1
    .endr
    adr     lr, place_slots
    next_symbol

place_six:
    root_stores 6

@ Lengths 1 to 5: at least 32 stores, sixteen a turn, 4 << len apart; r8
@ and r9 are saved around them.
place_short:
    push    {r8, r9}
    first_entry
    orr     r7, r6, r7
    mov     r8, #4
    mov     r8, r8, lsl r7
    add     r9, r1, #TABLE_BYTES
1:  .rept   16
    str     r7, [r12], r8
    .endr
    cmp     r12, r9
    blo     1b
    pop     {r8, r9}
    next_symbol

place_slots:
    next_symbol
    .irp    len, 1, 2, 3, 4, 5
    slot    \len
    b       place_short
    .endr
    root_block 6, 5
    root_block 7, 8
    root_block 8, 9
    root_block 9, 10
    root_block 10, 11
    .irp    len, 11, 12, 13, 14, 15
    long_block \len
    .endr
    slot    16
    pop     {r7}
    strb    r7, [r2, #-1]
    .irp    reg, 5, 8, 9, 10, 11
    mov     r\reg, r\reg, lsr #1
    .endr
    add     r12, r0, #4 * 6
    stmia   r12, {r5, r8-r11}
    pop     {r4-r11, lr}
    bx      lr

@ The other symbols: lengths past the literals, distances and the precode,
@ a block for each code length as for the literals, in one family of
@ blocks per kind of code, whose root sets the store counts. r0 next[], r1
@ table, r2 lens, r3 reverse, r4 sorted, r5 the end of lens, r6 the
@ symbol's entry less its code length (from r8, the entries), r7 its code
@ length, r9 the stride, r10 the entry, r11 lens + 1, from which r2 gives
@ the symbol, r12 its first entry, lr the family's blocks.
    .equ KIND_LENGTHS, 0
    .equ KIND_DIST, 1
    .equ KIND_PRECODE, 2
    .equ E_SUBTABLE, 0x4000
    .equ E_INVALID, 0x8000
    .equ E_LONG, E_SUBTABLE | E_INVALID
    .equ FAST_REFILL_BITS, 16
@ The most stores a code's block enters place_fill_seq for; more go by turns
@ of sixteen.
    .equ FILL_SEQ, 64

    .macro next_coded
    cmp     r2, r5
    ldrlob  r7, [r2], #1
    ldrlo   r6, [r8], #4
    addlo   pc, lr, r7, lsl #SLOT_SHIFT
    b       place_codes_end
    .endm

    .macro coded_slot family, len
    .org    \family + \len * SLOT_BYTES
    .endm

@ A code within the root: next[len] advanced by one code, its entries
@ 4 << len bytes apart from its first; a distance's entry whose code and
@ extra bits exceed a fast refill's goes to place_dist_long.
    .macro root_coded family, root, kind, len
    coded_slot \family, \len
    ldr     r12, [r0, #4 * \len]
    add     r9, r12, #(1 << ROOT_BITS) >> \len
    str     r9, [r0, #4 * \len]
    mov     r12, r12, lsl #1
    ldrh    r12, [r3, r12]
    add     r12, r1, r12, lsl #2
    add     r10, r6, #\len
    .if     \kind == KIND_DIST && \len + 13 > FAST_REFILL_BITS
    and     r9, r10, #255
    cmp     r9, #FAST_REFILL_BITS
    bhi     place_dist_long
    .endif
    mov     r9, #4 << \len
    .if     (1 << (\root - \len)) <= FILL_SEQ
    b       place_fill_end - 4 * (1 << (\root - \len))
    .else
    add     r6, r1, #4 << \root
    b       place_fill_turns
    .endif
    .endm

@ Past the root: the symbol takes the next slot of its length in sorted.
    .macro long_coded family, len
    coded_slot \family, \len
    ldr     r12, [r0, #4 * \len]
    add     r12, r12, #1
    str     r12, [r0, #4 * \len]
    add     r12, r4, r12, lsl #1
    sub     r9, r2, r11
    strh    r9, [r12, #-2]
    next_coded
    .endm

@ place_codes for the symbols first..nsym-1 of a code of root bits, whose
@ entries less their code length are read from entries on.
    .macro place_coded name, root, kind, first, maxlen
    .global \name
\name:
    push    {r4-r11, lr}
    .if     \kind == KIND_PRECODE
    adr     r8, precode_entries
    .else
    mov     r8, r2
    .endif
    mov     r5, r1
    ldmia   r0!, {r1-r4}
    add     r11, r2, #1
    add     r5, r2, r5
    add     r2, r2, #\first
    adr     lr, \name\()_slots
    next_coded
\name\()_slots:
    next_coded
    .set    len, 1
    .rept   \maxlen
    .if     len <= \root
    root_coded \name\()_slots, \root, \kind, len
    .else
    long_coded \name\()_slots, len
    .endif
    .set    len, len + 1
    .endr
    .endm

@ void kd_place_lengths(struct kd_codes *c, uint32_t nsym, const uint32_t *entries)
    place_coded kd_place_lengths, 10, KIND_LENGTHS, 256, 15
@ void kd_place_distances(struct kd_codes *c, uint32_t nsym, const uint32_t *root_entries)
    place_coded kd_place_distances, 8, KIND_DIST, 0, 15
@ void kd_place_precode(struct kd_codes *c, uint32_t nsym)
@ The precode's lengths are of 3 bits: all within its root.
    place_coded kd_place_precode, 7, KIND_PRECODE, 0, 7

@ The entries of one code (r10) from r12 on, r9 bytes apart: up to
@ FILL_SEQ of them by a jump that many stores before the sequence's end,
@ more sixteen a turn until r6, the end of the table.
place_fill_seq:
    .rept   FILL_SEQ
    str     r10, [r12], r9
    .endr
place_fill_end:
    next_coded
place_fill_turns:
    .rept   16
    str     r10, [r12], r9
    .endr
    cmp     r12, r6
    blo     place_fill_turns
    next_coded

@ inflate.c's dist_root_entry for a code and extra bits past a fast
@ refill's: the first layout, the extra bits in 8-11, marked E_LONG. The
@ code's length is in r7; its 2^(8 - r7) entries, at most sixteen, by
@ place_fill_seq.
place_dist_long:
    sub     r9, r9, r7
    mov     r10, r10, lsr #16
    mov     r10, r10, lsl #16
    orr     r10, r10, r9, lsl #8
    orr     r10, r10, #E_LONG
    orr     r10, r10, r7
    mov     r9, #4 << 8
    mov     r6, r9, lsr r7
    mov     r9, #4
    mov     r9, r9, lsl r7
    adr     r7, place_fill_end
    sub     pc, r7, r6

place_codes_end:
    pop     {r4-r11, lr}
    bx      lr

@ The precode's entries less their code length, as symbol_entry gives them.
precode_entries:
    .set    sym, 0
    .rept   19
    .if     sym < 16
    .word   sym << 17
    .else
    .word   sym << 17 | 1 << 16
    .endif
    .set    sym, sym + 1
    .endr

@ inflate.c's build_subtables for a code of root bits whose table holds
@ capacity entries, with kind KIND_LENGTHS (literal/length) or KIND_DIST.
@ r0 table, r1 count + root (count[len] at drop), r2 sorted, r3 huff, r4
@ drop (len - root), r5 the codes left of that length, r6 the subtable, r7
@ its end, r8 its prefix, r9 where the next one goes, r10 4 << drop, the
@ stride of a code's entries in bytes, r11 the entries, [sp] max - root.
    .equ E_LEN_BITS, 24
    .macro subtables name, root, capacity, kind
    .global \name
\name:
    push    {r4-r11, lr}
    add     r1, r1, #4 * \root
    ldr     r12, [sp, #36]
    sub     r12, r12, #\root
    str     r12, [sp, #36]
    ldr     r11, [sp, #40]
    .if     \kind == KIND_LENGTHS
    sub     r11, r11, #4 * 256
    .endif
    mov     r4, #1
    mov     r10, #8
    mvn     r8, #0
    mov     r9, #1 << \root
sub_length\@:
    ldr     r5, [r1, r4, lsl #2]
    cmp     r5, #0
    beq     sub_next_length\@
sub_code\@:
    mov     r12, r3, lsl #32 - \root
    cmp     r8, r12, lsr #32 - \root
    bne     sub_new\@
sub_entry\@:
    ldrh    r12, [r2], #2
    .if     \kind == KIND_LENGTHS
    cmp     r12, #256
    movlo   r12, r12, lsl #E_LEN_BITS
    ldrhs   r12, [r11, r12, lsl #2]
    .else
    ldr     r12, [r11, r12, lsl #2]
    .endif
    orr     r12, r12, r4
    mov     lr, r3, lsr #\root
    add     lr, r6, lr, lsl #2
sub_fill\@:
    str     r12, [lr], r10
    cmp     lr, r7
    blo     sub_fill\@
@ next_code: the bits from the code's top down flip until one turns on.
    mov     lr, r10, lsl #\root - 3
sub_increment\@:
    eor     r3, r3, lr
    tst     r3, lr
    bne     sub_incremented\@
    movs    lr, lr, lsr #1
    bne     sub_increment\@
sub_incremented\@:
    subs    r5, r5, #1
    bne     sub_code\@
sub_next_length\@:
    ldr     r12, [sp, #36]
    add     r4, r4, #1
    mov     r10, r10, lsl #1
    cmp     r4, r12
    bls     sub_length\@
    mov     r0, #0
    b       sub_done\@

@ A new prefix: as many index bits (r10 here) as the longest code under it
@ needs, from the codes still to place, counted in room (r11).
sub_new\@:
    str     r5, [r1, r4, lsl #2]
    push    {r10, r11}
    mov     r8, r12, lsr #32 - \root
    ldr     r12, [sp, #44]
    mov     r10, r4
    mov     r11, #1
    mov     r11, r11, lsl r4
sub_room\@:
    cmp     r10, r12
    bhs     sub_sized\@
    ldr     lr, [r1, r10, lsl #2]
    subs    r11, r11, lr
    ble     sub_sized\@
    add     r10, r10, #1
    mov     r11, r11, lsl #1
    b       sub_room\@
sub_sized\@:
    mov     r11, #1
    mov     r11, r11, lsl r10
    add     lr, r9, r11
    ldr     r12, =\capacity
    cmp     lr, r12
    bhi     sub_bad\@
    mov     r12, r9, lsl #16
    orr     r12, r12, r10, lsl #8
    orr     r12, r12, #E_SUBTABLE
    orr     r12, r12, #\root
    str     r12, [r0, r8, lsl #2]
    add     r6, r0, r9, lsl #2
    add     r7, r6, r11, lsl #2
    mov     r9, lr
    pop     {r10, r11}
    b       sub_entry\@
sub_bad\@:
    pop     {r10, r11}
    mov     r0, #BAD_CODES
sub_done\@:
    pop     {r4-r11, lr}
    bx      lr
    .endm

@ int kd_litlen_subtables(uint32_t *table, uint32_t count[16], const uint16_t *sorted,
@                         uint32_t huff, uint32_t max, const uint32_t *length_entries)
    subtables kd_litlen_subtables, 10, 1334, KIND_LENGTHS
@ int kd_dist_subtables(uint32_t *table, uint32_t count[16], const uint16_t *sorted,
@                       uint32_t huff, uint32_t max, const uint32_t *dist_entries)
    subtables kd_dist_subtables, 8, 402, KIND_DIST

@ count[0..16) = 0, four words a store from the four ascending registers
@ a to d, and r12.
    .macro clear_counts count, a, b, c, d
    mov     \a, #0
    mov     \b, #0
    mov     \c, #0
    mov     \d, #0
    stmia   \count, {\a-\d}
    add     r12, \count, #16
    stmia   r12!, {\a-\d}
    stmia   r12!, {\a-\d}
    stmia   r12, {\a-\d}
    .endm

@ int kd_read_lengths(struct kd_stream *s, const uint32_t *precode, uint8_t *lens,
@                     uint32_t nlen, uint32_t ndist, uint32_t count[2][16])
@ inflate.c's read_code_lengths in its fast form: the input has the margin
@ for every length, so only the lengths' own errors are checked. A complete
@ precode of 7 bits at most has neither subtables nor invalid entries.
@ r0 the stream, r1 precode, r2 lens, r3 the end of the code's lengths
@ counted in r10 (the literal/length code's, then the distances'), r4 buf,
@ r5 cnt in its low byte (the bits above are left undefined, and cnt < 16
@ while bits 4 and 5 are clear, since it stays at most 32), r6 in, r11 the
@ distances' end, r12 the first length, lr the distances' counts.
    .equ STREAM_IN, 0
    .equ STREAM_BUF, 20
    .equ STREAM_CNT, 24
    .global kd_read_lengths
kd_read_lengths:
    push    {r4-r11, lr}
    ldr     r11, [sp, #36]
    ldr     r10, [sp, #40]
    clear_counts r10, r4, r5, r6, r7
    add     lr, r10, #4 * 16
    clear_counts lr, r4, r5, r6, r7
    add     r3, r2, r3
    add     r11, r3, r11
    mov     r12, r2
    ldr     r6, [r0, #STREAM_IN]
    ldr     r4, [r0, #STREAM_BUF]
    ldr     r5, [r0, #STREAM_CNT]
@ Refills read aligned halfwords, a third of the cycles of two bytes from
@ ROM: an odd in gives its last whole byte back, or takes one more.
    tst     r6, #1
    beq     lengths_loop
    subs    r5, r5, #8
    addlo   r5, r5, #8
    ldrlob  r8, [r6], #1
    orrlo   r4, r4, r8, lsl r5
    addlo   r5, r5, #8
    subhs   r6, r6, #1
    movhs   r8, #1
    rsbhs   r8, r8, r8, lsl r5
    andhs   r4, r4, r8
    b       lengths_loop

@ One length's symbol, from at least 7 bits; a repeat goes to
@ lengths_repeat. The flags are left as lens against their end.
    .macro length_symbol
    and     r8, r4, #127
    ldr     r7, [r1, r8, lsl #2]
    mov     r4, r4, lsr r7              @ by the entry's low byte, its bits
    sub     r5, r5, r7
    movs    r7, r7, lsr #17
    bcs     lengths_repeat
    strb    r7, [r2], #1
    ldr     r8, [r10, r7, lsl #2]
    add     r8, r8, #1
    str     r8, [r10, r7, lsl #2]
    cmp     r2, r3
    .endm

@ Tops the buffer, of fewer than 16 bits, up by 16, if cond.
    .macro length_refill cond
    ldr\cond\()h r8, [r6], #2
    orr\cond r4, r4, r8, lsl r5
    add\cond r5, r5, #16
    .endm

@ Two lengths a turn from one refill: 16 bits cover two symbols of 7. The
@ refill is conditional, cheaper than a branch around it.
lengths_loop:
    tst     r5, #0x30
    length_refill eq
    length_symbol
    bhs     lengths_end
    length_symbol
    blo     lengths_loop
lengths_end:
    cmp     r3, r11
    movne   r3, r11
    movne   r10, lr
    bne     lengths_loop
    mov     r7, #0
    b       lengths_done

@ 16: the length before, 3 to 6 times; 17: 3 to 10 zeros; 18: 11 to 138.
@ Their extra bits may need a refill: the symbol may be a turn's second.
lengths_repeat:
    tst     r5, #0x30
    length_refill eq
    mov     r9, #0
    cmp     r7, #17
    beq     lengths_zeros
    bhi     lengths_many_zeros
    cmp     r2, r12
    beq     lengths_bad
    ldrb    r9, [r2, #-1]
    and     r8, r4, #3
    mov     r4, r4, lsr #2
    sub     r5, r5, #2
    add     r8, r8, #3
    b       lengths_fill
lengths_zeros:
    and     r8, r4, #7
    mov     r4, r4, lsr #3
    sub     r5, r5, #3
    add     r8, r8, #3
    b       lengths_fill
lengths_many_zeros:
    and     r8, r4, #127
    mov     r4, r4, lsr #7
    sub     r5, r5, #7
    add     r8, r8, #11
lengths_fill:
    sub     r7, r3, r2
    cmp     r8, r7
    bhi     lengths_split
    ldr     r7, [r10, r9, lsl #2]
    add     r7, r7, r8
    str     r7, [r10, r9, lsl #2]
lengths_store:
    strb    r9, [r2], #1
    subs    r8, r8, #1
    bne     lengths_store
    cmp     r2, r3
    blo     lengths_loop
    b       lengths_end
@ A repeat past the literal/length code's lengths: the rest are distances'.
lengths_split:
    cmp     r3, r11
    beq     lengths_bad
    add     r7, r2, r8
    cmp     r7, r11
    bhi     lengths_bad
    sub     r7, r3, r2
    sub     r8, r8, r7
    ldr     r3, [r10, r9, lsl #2]
    add     r3, r3, r7
    str     r3, [r10, r9, lsl #2]
    ldr     r3, [lr, r9, lsl #2]
    add     r3, r3, r8
    str     r3, [lr, r9, lsl #2]
    add     r8, r8, r7
    mov     r3, r11
    mov     r10, lr
    b       lengths_store
lengths_bad:
    mov     r7, #BAD_CODES
lengths_done:
    and     r5, r5, #255
    str     r6, [r0, #STREAM_IN]
    str     r4, [r0, #STREAM_BUF]
    str     r5, [r0, #STREAM_CNT]
    mov     r0, r7
    pop     {r4-r11, lr}
    bx      lr

@ void kd_count_lengths(uint32_t count[16], const uint8_t *lens, uint32_t n)
@ inflate.c's count_lengths: count[len] = how many of the n lengths are len.
@ Whole words of four lengths where lens is aligned, which every length
@ (at most 15) lets mask out of its byte without a shift.
    .macro count_at reg, shift
    ldr     r12, [r0, \reg, \shift]
    add     r12, r12, #1
    str     r12, [r0, \reg, \shift]
    .endm

    .global kd_count_lengths
kd_count_lengths:
    push    {r4-r6}
    clear_counts r0, r3, r4, r5, r6
    add     r2, r1, r2
    sub     r4, r2, #4
1:  tst     r1, #3
    beq     2f
    cmp     r1, r2
    bhs     count_done
    ldrb    r3, [r1], #1
    count_at r3, lsl #2
    b       1b
2:  cmp     r1, r4
    bhi     3f
    ldr     r3, [r1], #4
    and     r5, r3, #15
    count_at r5, lsl #2
    and     r5, r3, #15 << 8
    count_at r5, lsr #6
    and     r5, r3, #15 << 16
    count_at r5, lsr #14
    mov     r5, r3, lsr #24
    count_at r5, lsl #2
    b       2b
3:  cmp     r1, r2
    bhs     count_done
    ldrb    r3, [r1], #1
    count_at r3, lsl #2
    b       3b
count_done:
    pop     {r4-r6}
    bx      lr

    .pool
