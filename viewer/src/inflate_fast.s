@ SPDX-License-Identifier: MIT
@ The fast loop of inflate, ARM code in IWRAM: the twin of decode_symbols()
@ in inflate.c with careful == 0, which the host tests against zlib; this one
@ is proved by the emulator tests. It decodes symbols while the input has 48
@ bytes and the output FAST_ASM_OUT_MARGIN bytes of margin, then returns, and
@ C finishes the block with every read and write checked.
@
@ Table entries as in inflate.c: bits to drop in bits 0-7, extra or subtable
@ index bits in 8-11, kind in 12-15 (none for a literal), value in 16-31 (a
@ literal's byte in 24-31); a distance's root entry drops its extra bits
@ with its code and holds 32 less their count in 8-13, unless marked long
@ (subtable and invalid both). The bit count is the low byte of r1,
@ whatever the bits above it: subtracting a whole entry leaves that byte
@ exact, and shifts by r1 read only it. The buffer is topped up with an
@ aligned halfword whenever fewer than 16 bits are left, which covers any
@ code (15 bits) or any extra bits (13).
@
@ The output is written by halfwords at even addresses: on EWRAM's 16-bit
@ bus a halfword store costs what a byte store does, and a word store what
@ two halfword stores do. The loop is in one of two states. Even: r3 is
@ the output, everything before it stored. Odd: the output is r3 + 1 and
@ its byte at r3 waits in r9, to be stored with the next one, a literal's
@ or a match's, whichever comes; a match's odd end leaves the loop odd the
@ same way. Each state has its own copy of the literal loop and of the
@ match's decoding, so that neither tests which state it is in.

    .syntax unified
    .section .iwram, "ax", %progbits
    .arm
    .align 2

    .equ    E_KIND, 0xF000
    .equ    E_END, 0x2000
    .equ    E_SUBTABLE, 0x4000
    .equ    E_INVALID, 0x8000

    .equ    R_OK, 0
    .equ    R_BAD_SYMBOL, 4
    .equ    R_BAD_DISTANCE, 5
    .equ    R_OUTPUT_FULL, 6
    .equ    SLICE_BYTES, 4096

@ r0 buf, r1 count (low byte), r2 in, r3 out, r4 literal/length table,
@ r5 and r6 the output's start less 2 and less 1 (the floors of a match's
@ source in the odd and the even state), r7 out limit (which the C caller
@ lowers so that it also keeps the input's margin), r8 distance table, r9
@ the byte waiting in the odd state, the literal gathered in the even one;
@ r10-r12 and lr scratch. [sp] holds the struct kd_fast.

    @ Four instructions: the count in the low byte needs no shift to test.
    .macro REFILL
    tst     r1, #0xF0
    ldrheq  r10, [r2], #2
    orreq   r0, r0, r10, lsl r1
    addeq   r1, r1, #16
    .endm

    @ Drops the \entry's bits from the buffer.
    .macro DROP entry=r11
    mov     r0, r0, lsr \entry
    sub     r1, r1, \entry
    .endm

    @ \dest = the next (\entry >> 8) & 15 bits; r10 = how many.
    .macro PEEK_FIELD entry=r11, dest=r12
    and     r10, \entry, #0xF00
    mov     r10, r10, lsr #8
    mvn     \dest, #0
    bic     \dest, r0, \dest, lsl r10
    .endm

    @ \dest += the next (\entry >> 8) & 15 bits shifted left by \shift,
    @ dropped: extra bits. \tmp may be \entry.
    .macro ADD_EXTRA dest, tmp, entry=r11, shift=0
    and     r10, \entry, #0xF00
    mov     r10, r10, lsr #8
    mvn     \tmp, #0
    bic     \tmp, r0, \tmp, lsl r10
    mov     r0, r0, lsr r10
    sub     r1, r1, r10
    add     \dest, \dest, \tmp, lsl #\shift
    .endm

    @ Decodes a literal/length symbol into r11; anything but a literal goes
    @ to \other. Literals come in pairs: the first is refilled for, which
    @ leaves at least 6 bits after a root code (10 bits at most); the second
    @ is not, its length taken from the count before its bits are dropped:
    @ a count below zero (bit 7 of the low byte, moved to N) sends it to
    @ \other too, with N set, which gives the length back and decodes it
    @ again refilled.
    .macro SYMBOL other, second=0
    .if     \second
    mov     r10, r0, lsl #22            @ the next 10 bits, times 4
    ldr     r11, [r4, r10, lsr #20]
    sub     r1, r1, r11
    movs    r10, r1, lsl #24
    tstpl   r11, #E_KIND
    bne     \other
    mov     r0, r0, lsr r11
    .else
    REFILL
    mov     r10, r0, lsl #22
    ldr     r11, [r4, r10, lsr #20]
    DROP
    tst     r11, #E_KIND
    bne     \other
    .endif
    .endm

    @ A literal in each state: the even one waits, the odd one is stored
    @ with it; \second as for SYMBOL.
    .macro LITERAL_EVEN second=0
    .if     \second
    SYMBOL  .Lsecond_even, 1
    .else
    SYMBOL  .Lmatch_even
    .endif
    mov     r9, r11, lsr #24
    .endm

    .macro LITERAL_ODD second=0
    .if     \second
    SYMBOL  .Lsecond_odd, 1
    .else
    SYMBOL  .Lmatch_odd
    .endif
    orr     r9, r9, r11, lsr #16
    strh    r9, [r3], #2
    .endm

    @ The return value in r10; the odd state stores its waiting byte first.
    .macro RETURN state
    .ifc    \state, odd
    strb    r9, [r3], #1
    .endif
    b       .Lreturn
    .endm

@ int kd_inflate_fast(struct kd_fast *f)
    .global kd_inflate_fast
kd_inflate_fast:
    push    {r0, r4-r11, lr}
    mov     r12, r0
    ldmia   r12, {r0-r4}
    ldr     r8, [r12, #20]
    ldr     r7, [r12, #24]
    ldr     r6, [r12, #28]
    sub     r5, r6, #2
    sub     r6, r6, #1
    b       .Lresume

    @ A match's copy in \state, once r10 holds its source (in the odd state
    @ less one) and r11 its length's entry, whose value is the length. Short
    @ ones of an even distance, nearly all in pictures of 2-byte pixels, by
    @ halfwords (the source is then even too, and a distance of 2 repeats
    @ what the previous store wrote), entered at their length through the
    @ table at .Lcopy_table_\state, which \dispatch reads at the entry
    @ shifted right by 14 (4 bytes a length: the kind's top bits are clear);
    @ the rest, and the one that reaches the margin, by the C copy. \floor
    @ holds the source's lowest address less one.
    .macro COPY state, floor, dispatch:vararg
    cmp     \floor, r10                 @ carry: before the output's start
    movscc  lr, r10, lsr #1             @ carry: an odd distance (r3 is even)
    cmpcc   r3, r7                      @ carry: the margin reached
    bcs     .Lcopy_rare_\state
    .ifc    \state, odd
    ldrb    lr, [r10, #1]
    add     r10, r10, #2
    orr     r9, r9, lr, lsl #8
    strh    r9, [r3], #2
    .endif
    \dispatch
    .endm

    @ A match's distance in \state, once r11 holds its length, then its
    @ copy.
    .macro DISTANCE state, floor, dispatch:vararg
    REFILL
    and     r10, r0, #0xFF
    ldr     r12, [r8, r10, lsl #2]
    tst     r12, #(E_SUBTABLE | E_INVALID)
    bne     .Ldistance_rare_\state
    mov     lr, r0, ror r12
    mov     r10, r12, lsr #8
    DROP    r12
    sub     r10, r3, lr, lsr r10
    sub     r10, r10, r12, lsr #16      @ the source
    COPY    \state, \floor, \dispatch
    .endm

    @ A match's length and distance in \state, then its copy.
    .macro MATCH state, floor
    @ A code too long with its extra bits for one refill, a subtable or an
    @ unassigned code; the first two in the first layout, taken as the
    @ code, a refill and the extra bits.
.Ldistance_rare_\state:
    and     r10, r12, #(E_SUBTABLE | E_INVALID)
    cmp     r10, #(E_SUBTABLE | E_INVALID)
    bne     5f
3:  DROP    r12
    REFILL
    mov     lr, r12, lsr #16
    ADD_EXTRA lr, r12, r12
    sub     r10, r3, lr
    COPY    \state, \floor, adr lr, .Lcopy_table_\state; ldr pc, [lr, r11, lsr #14]
5:  tst     r12, #E_INVALID
    bne     .Lbad_symbol_\state
    DROP    r12
    PEEK_FIELD r12, lr
    add     lr, lr, r12, lsr #16
    ldr     r12, [r8, lr, lsl #2]
    tst     r12, #E_INVALID             @ a subtable holds no subtables
    bne     .Lbad_symbol_\state
    b       3b

    @ The second symbol of a pair, not a literal or with too few bits. Its
    @ match has its own copy of the distance's steps, so that neither
    @ branches to the other's; its length's extra bits are refilled for.
.Lsecond_\state:
    bmi     .Lshort_\state
    mov     r0, r0, lsr r11
    tst     r11, #(E_END | E_SUBTABLE | E_INVALID | 0xF00)
    bne     .Llength_rare_second_\state
    DISTANCE \state, \floor, adr lr, .Lcopy_table_\state; ldr pc, [lr, r11, lsr #14]

.Lmatch_\state:
    @ A length, or rarely a subtable, the end or an unassigned code, all
    @ tested at once with the length's extra bits (lengths past 10, the
    @ fewer).
    tst     r11, #(E_END | E_SUBTABLE | E_INVALID | 0xF00)
    bne     .Llength_rare_\state
    @ A distance's code and extra bits, at most 16, taken at once: rotated
    @ to the top of lr by their count, the extra bits last, then shifted
    @ down by 32 less the extra bits' count (none: a shift by 32 leaves 0)
    @ as they are taken from the output, to give the source.
.Ldistance_\state:
    DISTANCE \state, \floor, ldr pc, [pc, r11, lsr #14] @ pc reads two instructions ahead
    nop
.Lcopy_table_\state:
    .set    .Llength, 0
    .rept   259
    .ifc    \state, odd
    .set    .Lleft, .Llength - 1
    .else
    .set    .Lleft, .Llength
    .endif
    .if     .Lleft < 0                  @ lengths 0 to 2 do not occur
    .set    .Lleft, 0
    .endif
    .if     .Lleft > 63
    .word   .Lcopy_long_\state
    .elseif .Lleft & 1
    .word   .Lhalves_odd_end - 8 * (.Lleft >> 1)
    .else
    .word   .Lhalves_even_end - 8 * (.Lleft >> 1)
    .endif
    .set    .Llength, .Llength + 1
    .endr

    @ Lengths past the halfwords' 63 bytes; the odd state has stored its
    @ first byte with the one that waited, which the C copy stores again,
    @ so that a match too long for the output leaves the output before it.
.Lcopy_long_\state:
    mov     lr, r11, lsr #16
    sub     r12, r3, r10
    .ifc    \state, odd
    sub     r3, r3, #1
    .endif
    b       .Lcopy_c

    @ A distance past the output's start, an odd one or the margin reached.
.Lcopy_rare_\state:
    cmp     \floor, r10
    movhs   r10, #R_BAD_DISTANCE
    bhs     .Lreturn_\state
    mov     lr, r11, lsr #16
    sub     r12, r3, r10
    .ifc    \state, odd
    strb    r9, [r3], #1
    .endif
    b       .Lcopy_c

.Llength_rare_second_\state:
    REFILL
.Llength_rare_\state:
    tst     r11, #(E_END | E_SUBTABLE | E_INVALID)
    bne     .Llitlen_rare_\state
.Llength_extra_\state:
    ADD_EXTRA r11, r12, r11, 16
    b       .Ldistance_\state

    @ A second symbol with too few bits: decoded again at the loop's top,
    @ after the margin's test, which the turn's end may not see.
.Lshort_\state:
    add     r1, r1, r11
    cmp     r3, r7
    blo     .Lloop_\state
    .ifc    \state, odd
    b       .Lmargin_odd
    .else
    b       .Lmargin
    .endif

.Llitlen_rare_\state:
    tst     r11, #E_SUBTABLE
    beq     .Lend_or_invalid_\state
    PEEK_FIELD
    add     r12, r12, r11, lsr #16
    ldr     r11, [r4, r12, lsl #2]
    DROP
    tst     r11, #E_KIND
    bne     5f
    @ A literal of a long code, then the margin's test and the loop's top.
    .ifc    \state, odd
    orr     r9, r9, r11, lsr #16
    strh    r9, [r3], #2
    cmp     r3, r7
    blo     .Lloop_even
    b       .Lmargin
    .else
    mov     r9, r11, lsr #24
    cmp     r3, r7
    blo     .Lloop_odd
    b       .Lmargin_odd
    .endif
5:  tst     r11, #(E_END | E_INVALID)   @ a subtable holds no subtables
    bne     .Lend_or_invalid_\state
    @ A code of up to 15 bits may have left a single bit: enough again for
    @ a length's extra bits, which a root code (10 bits at most) leaves.
    REFILL
    tst     r11, #0xF00
    beq     .Ldistance_\state
    b       .Llength_extra_\state

.Lbad_symbol_\state:
    mov     r10, #R_BAD_SYMBOL
    RETURN  \state

.Lend_or_invalid_\state:
    tst     r11, #E_END
    moveq   r10, #R_BAD_SYMBOL
    movne   r10, #R_OK
.Lreturn_\state:
    RETURN  \state
    .endm

    MATCH   even, r6
    MATCH   odd, r5

    @ kd_copy_match(out, distance, length) keeps r4-r11, once the length is
    @ checked against the output's end; nothing waits.
.Lcopy_c:
    add     r10, r3, lr
    ldr     r11, [sp]
    ldr     r11, [r11, #32]             @ the output's end
    cmp     r10, r11
    movhi   r10, #R_OUTPUT_FULL
    bhi     .Lreturn
    push    {r0-r3}
    mov     r0, r3
    mov     r1, r12
    mov     r2, lr
    bl      kd_copy_match
    pop     {r0-r3}
    mov     r3, r10
    @ Nothing waits and r3 is the output, of either parity.
.Lresume:
    cmp     r3, r7
    bhs     .Lmargin
    tst     r3, #1
    beq     .Lloop_even
    ldrb    r9, [r3, #-1]!
    b       .Lloop_odd

    @ The halfwords of a short match, entered at their count, falling through
    @ to the literal loop of the state their length leaves; sixteen literals
    @ a turn, the margin tested at its end and at every match. From one test
    @ to the next the output grows by at most a short match, fifteen
    @ literals and a match that the test did not take.
    .rept   31
    ldrh    r11, [r10], #2
    strh    r11, [r3], #2
    .endr
.Lhalves_odd_end:
    ldrb    r9, [r10]
.Lloop_odd:
    .rept   8
    LITERAL_ODD
    LITERAL_EVEN 1
    .endr
    cmp     r3, r7
    blo     .Lloop_odd
.Lmargin_odd:
    strb    r9, [r3], #1
    b       .Lmargin

    .rept   31
    ldrh    r11, [r10], #2
    strh    r11, [r3], #2
    .endr
.Lhalves_even_end:
.Lloop_even:
    .rept   8
    LITERAL_EVEN
    LITERAL_ODD 1
    .endr
    cmp     r3, r7
    blo     .Lloop_even
    @ The output's limit reached: while the input leaves room, a new one
    @ from it, as the C caller computes the first (16 bits of input at
    @ most an output byte), so that the loop returns to C only at the
    @ output's margin, near the input's end or when asked to stop.
.Lmargin:
    ldr     r12, [sp]
    ldr     r10, [r12, #36]             @ the slice's end
    cmp     r3, r10
    bhs     .Lslice_end
.Lroom:
    ldr     r11, [r12, #40]             @ the input's end less its margin
    sub     r11, r11, r2
    add     r7, r3, r11, asr #1
    cmp     r7, r10
    movhi   r7, r10
    cmp     r7, r3
    bhi     .Lresume
.Lneed_careful:
    mvn     r10, #0                     @ KD_NEED_CAREFUL
    b       .Lreturn

    @ The stop flag read at each slice's end, as the C caller reads it at
    @ the first; the next slice's end no further than the output's margin.
.Lslice_end:
    ldr     r11, [r12, #44]             @ the output's end less its margin
    cmp     r10, r11
    bhs     .Lneed_careful
    ldr     lr, [r12, #48]
    ldrb    lr, [lr]
    cmp     lr, #0
    bne     .Lneed_careful
    add     r10, r10, #SLICE_BYTES
    cmp     r10, r11
    movhi   r10, r11
    str     r10, [r12, #36]
    cmp     r3, r10
    blo     .Lroom
    b       .Lneed_careful

.Lreturn:
    pop     {r12}
    stmia   r12, {r0-r3}
    mov     r0, r10
    pop     {r4-r11, lr}
    bx      lr
