@ SPDX-License-Identifier: MIT
@ Word copies for moving pictures to VRAM: ARM code in IWRAM, eight
@ registers per load and store.
    .section .iwram, "ax", %progbits
    .arm
    .align 2

@ The loop every copy and fill shares: while n words are left, block moves n
@ of them; word moves the rest one at a time. r2 counts the words; block and
@ word are macro calls, and neither may use the labels 1 to 4.
    .macro word_loop n, block, word
    subs    r2, r2, #\n
    blo     2f
1:  \block
    subs    r2, r2, #\n
    bhs     1b
2:  adds    r2, r2, #\n
    beq     4f
3:  \word
    subs    r2, r2, #1
    bne     3b
4:
    .endm

@ One body for both copies; with mask, bit 15 of both halfwords is cleared on
@ the way, since that bit is no colour.
    .macro copy_block mask
    ldmia   r1!, {r3-r10}
    .if \mask
    and     r3, r3, r12
    and     r4, r4, r12
    and     r5, r5, r12
    and     r6, r6, r12
    and     r7, r7, r12
    and     r8, r8, r12
    and     r9, r9, r12
    and     r10, r10, r12
    .endif
    stmia   r0!, {r3-r10}
    .endm

    .macro copy_word mask
    ldr     r3, [r1], #4
    .if \mask
    and     r3, r3, r12
    .endif
    str     r3, [r0], #4
    .endm

    .macro copy_words name, mask
    .global \name
\name:
    push    {r4-r11}
    .if \mask
    ldr     r12, =0x7FFF7FFF
    .endif
    word_loop 8, "copy_block \mask", "copy_word \mask"
    pop     {r4-r11}
    bx      lr
    .endm

@ void kd_copy_words(uint32_t *dst, const uint32_t *src, uint32_t words)
    copy_words kd_copy_words, 0
@ void kd_copy_words_masked(uint32_t *dst, const uint32_t *src, uint32_t words)
    copy_words kd_copy_words_masked, 1

@ Four words of the shifted copy: r3 holds the high half of the last source
@ word read.
    .macro shifted_block
    ldmia   r1!, {r4-r7}
    orr     r8, r3, r4, lsl #16
    mov     r3, r4, lsr #16
    orr     r9, r3, r5, lsl #16
    mov     r3, r5, lsr #16
    orr     r10, r3, r6, lsl #16
    mov     r3, r6, lsr #16
    orr     r11, r3, r7, lsl #16
    mov     r3, r7, lsr #16
    and     r8, r8, r12
    and     r9, r9, r12
    and     r10, r10, r12
    and     r11, r11, r12
    stmia   r0!, {r8-r11}
    .endm

    .macro shifted_word
    ldr     r4, [r1], #4
    orr     r8, r3, r4, lsl #16
    mov     r3, r4, lsr #16
    and     r8, r8, r12
    str     r8, [r0], #4
    .endm

@ void kd_copy_shifted_masked(uint32_t *dst, const uint16_t *src, uint32_t words)
@ The masked copy from a source 2 bytes off word alignment, as the rows of
@ an odd-width photo are every other row: each word stored is the high half
@ of one aligned source word and the low half of the next. It reads the
@ halfword after the last one copied.
    .global kd_copy_shifted_masked
kd_copy_shifted_masked:
    push    {r4-r11}
    ldr     r12, =0x7FFF7FFF
    bic     r1, r1, #3
    ldr     r3, [r1], #4
    mov     r3, r3, lsr #16
    word_loop 4, shifted_block, shifted_word
    pop     {r4-r11}
    bx      lr

    .macro fill_block
    stmia   r0!, {r1, r3-r9}
    .endm

    .macro fill_word
    str     r1, [r0], #4
    .endm

@ void kd_fill_words(uint32_t *dst, uint32_t value, uint32_t words)
    .global kd_fill_words
kd_fill_words:
    push    {r4-r9}
    mov     r3, r1
    mov     r4, r1
    mov     r5, r1
    mov     r6, r1
    mov     r7, r1
    mov     r8, r1
    mov     r9, r1
    word_loop 8, fill_block, fill_word
    pop     {r4-r9}
    bx      lr

@ uint32_t kd_read_halfwords(const uint16_t *src, uint32_t halfwords)
@ Reads eight halfwords a turn, as the inflate reads its stream, and returns
@ their sum so that nothing is read for nothing; the count is a multiple of 8.
    .global kd_read_halfwords
kd_read_halfwords:
    mov     r2, #0
1:  .rept   8
    ldrh    r3, [r0], #2
    add     r2, r2, r3
    .endr
    subs    r1, r1, #8
    bhi     1b
    mov     r0, r2
    bx      lr

    .pool
