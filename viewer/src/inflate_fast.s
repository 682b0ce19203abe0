@ The fast loop of inflate, ARM code in IWRAM: the twin of decode_symbols()
@ in inflate.c with careful == 0, which the host tests against zlib; this one
@ is proved by the emulator tests. It decodes symbols while the input has 48
@ bytes and the output 276 bytes of margin, then returns, and C finishes the
@ block with every read and write checked.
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

@ r0 buf, r1 count (low byte), r2 in, r3 out, r4 literal/length table,
@ r5 the output's start, r7 out limit (which the C caller lowers so that it
@ also keeps the input's margin), r8 distance table, r9 literals not yet
@ stored (scratch in a match, where none are pending); r10-r12 and lr
@ scratch, r6 unused. [sp] holds the struct kd_fast.

    @ Four instructions: the count in the low byte needs no shift to test.
    .macro REFILL
    tst     r1, #0xF0
    ldrheq  r10, [r2], #2
    orreq   r0, r0, r10, lsl r1
    addeq   r1, r1, #16
    .endm

    @ Drops the entry in r11's bits from the buffer.
    .macro DROP
    mov     r0, r0, lsr r11
    sub     r1, r1, r11
    .endm

    @ r12 = the next (r11 >> 8) & 15 bits; r10 = how many.
    .macro PEEK_FIELD
    and     r10, r11, #0xF00
    mov     r10, r10, lsr #8
    mvn     r12, #0
    bic     r12, r0, r12, lsl r10
    .endm

    @ \dest += the next (r11 >> 8) & 15 bits, dropped: extra bits.
    .macro ADD_EXTRA dest, tmp
    and     r10, r11, #0xF00
    mov     r10, r10, lsr #8
    mvn     \tmp, #0
    bic     \tmp, r0, \tmp, lsl r10
    mov     r0, r0, lsr r10
    sub     r1, r1, r10
    add     \dest, \dest, \tmp
    .endm

    @ Decodes a literal/length symbol into r11; anything but a literal goes
    @ to \other.
    .macro SYMBOL other
    REFILL
    mov     r10, r0, lsl #22            @ the next 10 bits, times 4
    ldr     r11, [r4, r10, lsr #20]
    DROP
    tst     r11, #E_KIND
    bne     \other
    .endm

@ int kd_inflate_fast(struct kd_fast *f)
    .global kd_inflate_fast
kd_inflate_fast:
    push    {r0, r4-r11, lr}
    mov     r12, r0
    ldmia   r12, {r0-r4}
    ldr     r8, [r12, #20]
    ldr     r7, [r12, #24]
    ldr     r5, [r12, #28]
    b       1f

    @ Four literals gathered in r9 and stored as one word.
    .macro WORD_OF_LITERALS
    SYMBOL  .Lmatch
    mov     r9, r11, lsr #24
    SYMBOL  .Lpending1
    orr     r9, r9, r11, lsr #16
    SYMBOL  .Lpending2
    orr     r9, r9, r11, lsr #8
    SYMBOL  .Lpending3
    mov     r11, r11, lsr #24
    orr     r9, r9, r11, lsl #24
    str     r9, [r3], #4
    .endm

    @ A match's decoding and its short copy come before the loop's top,
    @ which the copy falls through to.

    @ Not a literal after one, two or three: those first, the most often
    @ one falling through.
.Lpending3:
    strh    r9, [r3], #2
    mov     r9, r9, lsr #16
    strb    r9, [r3], #1
    b       .Lmatch
.Lpending2:
    strh    r9, [r3], #2
    b       .Lmatch
.Lpending1:
    strb    r9, [r3], #1

    @ Not a literal: a length, or rarely a subtable, the end or an unassigned
    @ code, all tested at once with the length's extra bits (lengths past
    @ 10, the fewer).
.Lmatch:
    mov     lr, r11, lsr #16            @ length
    tst     r11, #(E_END | E_SUBTABLE | E_INVALID | 0xF00)
    bne     .Llength_rare
    @ A distance's code and extra bits, at most 16, taken at once: shifted
    @ to the top of r12 by 32 less their count, then down by 32 less the
    @ extra bits' count (none: a shift by 32 leaves 0).
9:  REFILL
    and     r10, r0, #0xFF
    ldr     r11, [r8, r10, lsl #2]
    tst     r11, #(E_SUBTABLE | E_INVALID)
    bne     .Ldist_rare
    rsb     r10, r11, #32
    mov     r12, r0, lsl r10
    mov     r10, r11, lsr #8
    mov     r12, r12, lsr r10
    DROP
    add     r12, r12, r11, lsr #16      @ distance
4:  sub     r10, r3, r12                @ the match's source
    cmp     r10, r5
    blo     .Lbad_distance

    @ Long matches by the C copy with its word paths; short ones of an even
    @ distance, nearly all in pictures of 2-byte pixels, by halfwords once
    @ the destination is even (the source then is too, and a distance of 2
    @ repeats what the previous store wrote), unrolled and entered at the
    @ length; the rest byte by byte.
    movs    r9, r12, lsr #1             @ carry: an odd distance
    cmpcc   lr, #32                     @ carry: a long match
    bcs     .Lcopy_rare
    tst     r3, #1
    ldrbne  r11, [r10], #1
    strbne  r11, [r3], #1
    subne   lr, lr, #1
    mov     r9, lr, lsr #1              @ 1 to 15 halfwords
    rsb     r9, r9, #15
    add     pc, pc, r9, lsl #3          @ pc reads two instructions ahead
    nop
    .rept   15
    ldrh    r11, [r10], #2
    strh    r11, [r3], #2
    .endr
    tst     lr, #1
    ldrbne  r11, [r10]
    strbne  r11, [r3], #1

    @ Single literals until the output is word-aligned (most turns start
    @ after a match, unaligned), falling through to four words of literals
    @ a turn, the margins tested at its end. The margins cover nineteen
    @ symbols, three single literals, fifteen more and a match: twenty-two
    @ refills, 276 bytes.
1:  cmp     r3, r7
    bhs     .Lmargin
    tst     r3, #3
    beq     7f
6:  SYMBOL  .Lmatch
    mov     r10, r11, lsr #24
    strb    r10, [r3], #1
    tst     r3, #3
    bne     6b
7:  WORD_OF_LITERALS
    WORD_OF_LITERALS
    WORD_OF_LITERALS
    WORD_OF_LITERALS
    cmp     r3, r7
    blo     7b
    b       .Lmargin

.Lcopy_rare:
    cmp     lr, #32
    bhs     .Lcopy_long
.Lcopy_bytes:
    ldrb    r11, [r10], #1
    strb    r11, [r3], #1
    subs    lr, lr, #1
    bne     .Lcopy_bytes
    b       1b

    @ kd_copy_match(out, distance, length) keeps r4-r11.
.Lcopy_long:
    add     r10, r3, lr
    push    {r0-r3}
    mov     r0, r3
    mov     r1, r12
    mov     r2, lr
    bl      kd_copy_match
    pop     {r0-r3}
    mov     r3, r10
    b       1b

.Llength_rare:
    tst     r11, #(E_END | E_SUBTABLE | E_INVALID)
    bne     .Llitlen_rare
.Llength_extra:
    ADD_EXTRA lr, r12
    b       9b

.Llitlen_rare:
    tst     r11, #E_SUBTABLE
    beq     .Lend_or_invalid
    PEEK_FIELD
    add     r12, r12, r11, lsr #16
    ldr     r11, [r4, r12, lsl #2]
    DROP
    tst     r11, #E_KIND
    bne     5f
    mov     r10, r11, lsr #24
    strb    r10, [r3], #1
    b       1b
5:  tst     r11, #(E_END | E_INVALID)   @ a subtable holds no subtables
    bne     .Lend_or_invalid
    @ A code of up to 15 bits may have left a single bit: enough again for
    @ a length's extra bits, which a root code (10 bits at most) leaves.
    REFILL
    mov     lr, r11, lsr #16
    tst     r11, #0xF00
    beq     9b
    b       .Llength_extra

    @ A code too long with its extra bits for one refill, a subtable or an
    @ unassigned code; the first two in the first layout, taken as the
    @ code, a refill and the extra bits.
.Ldist_rare:
    and     r10, r11, #(E_SUBTABLE | E_INVALID)
    cmp     r10, #(E_SUBTABLE | E_INVALID)
    bne     5f
3:  DROP
    REFILL
    mov     r12, r11, lsr #16
    ADD_EXTRA r12, r9
    b       4b
5:  tst     r11, #E_INVALID
    bne     .Lbad_symbol
    DROP
    PEEK_FIELD
    add     r12, r12, r11, lsr #16
    ldr     r11, [r8, r12, lsl #2]
    tst     r11, #E_INVALID             @ a subtable holds no subtables
    beq     3b
    b       .Lbad_symbol

.Lend_or_invalid:
    tst     r11, #E_END
    moveq   r10, #R_BAD_SYMBOL
    movne   r10, #R_OK
    b       .Lreturn
.Lbad_symbol:
    mov     r10, #R_BAD_SYMBOL
    b       .Lreturn
.Lbad_distance:
    mov     r10, #R_BAD_DISTANCE
    b       .Lreturn
.Lmargin:
    mvn     r10, #0                     @ KD_NEED_CAREFUL
.Lreturn:
    pop     {r12}
    stmia   r12, {r0-r3}
    mov     r0, r10
    pop     {r4-r11, lr}
    bx      lr
