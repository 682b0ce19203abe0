@ Word copies for moving pictures to VRAM: ARM code in IWRAM, eight
@ registers per load and store.
    .section .iwram, "ax", %progbits
    .arm
    .align 2

@ One body for both copies; with mask, bit 15 of both halfwords is cleared on
@ the way, since that bit is no colour.
    .macro copy_words name, mask
    .global \name
\name:
    push    {r4-r11}
    .if \mask
    ldr     r12, =0x7FFF7FFF
    .endif
    subs    r2, r2, #8
    blo     2f
1:  ldmia   r1!, {r3-r10}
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
    subs    r2, r2, #8
    bhs     1b
2:  adds    r2, r2, #8
    beq     4f
3:  ldr     r3, [r1], #4
    .if \mask
    and     r3, r3, r12
    .endif
    str     r3, [r0], #4
    subs    r2, r2, #1
    bne     3b
4:  pop     {r4-r11}
    bx      lr
    .endm

@ void kd_copy_words(uint32_t *dst, const uint32_t *src, uint32_t words)
    copy_words kd_copy_words, 0
@ void kd_copy_words_masked(uint32_t *dst, const uint32_t *src, uint32_t words)
    copy_words kd_copy_words_masked, 1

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
    subs    r2, r2, #4
    blo     2f
1:  ldmia   r1!, {r4-r7}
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
    subs    r2, r2, #4
    bhs     1b
2:  adds    r2, r2, #4
    beq     4f
3:  ldr     r4, [r1], #4
    orr     r8, r3, r4, lsl #16
    mov     r3, r4, lsr #16
    and     r8, r8, r12
    str     r8, [r0], #4
    subs    r2, r2, #1
    bne     3b
4:  pop     {r4-r11}
    bx      lr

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
    subs    r2, r2, #8
    blo     2f
1:  stmia   r0!, {r1, r3-r9}
    subs    r2, r2, #8
    bhs     1b
2:  adds    r2, r2, #8
    beq     4f
3:  str     r1, [r0], #4
    subs    r2, r2, #1
    bne     3b
4:  pop     {r4-r9}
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
