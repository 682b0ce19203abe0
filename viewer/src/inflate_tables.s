@ The literals' pass of the table builder (inflate.c's place_codes for the
@ first 256 symbols of a literal/length code), ARM code in IWRAM. Each code
@ length has its own block, reached through a table by the length itself,
@ so that its strides and store counts are constants.
    .section .iwram, "ax", %progbits
    .arm
    .align 2

    .equ ROOT_BITS, 10
    .equ TABLE_BYTES, 4 << ROOT_BITS

@ r0 next[], r1 table, r2 lens, r3 reverse, r4 sorted, r5 the end of lens,
@ r6 the symbol in bits 24-31 (a literal's entry), r7 its code length,
@ lr the block of each length.
    .macro next_symbol
    cmp     r2, r5
    bhs     place_done
    ldrb    r7, [r2], #1
    add     r6, r6, #1 << 24
    ldr     pc, [lr, r7, lsl #2]
    .endm

@ The code's next[] slot advances by one code; the reversed code is the first
@ entry of the code, which then repeats every 2^len entries.
    .macro first_entry len
    .ifb    \len
    ldr     r8, [r0, r7, lsl #2]
    mov     r9, #1 << ROOT_BITS
    add     r9, r8, r9, lsr r7
    str     r9, [r0, r7, lsl #2]
    .else
    ldr     r8, [r0, #4 * \len]
    add     r9, r8, #(1 << ROOT_BITS) >> \len
    str     r9, [r0, #4 * \len]
    .endif
    add     r9, r3, r8, lsl #1
    ldrh    r9, [r9]
    add     r10, r1, r9, lsl #2
    .endm

@ Lengths 7 to 10: 8 to 1 stores at constant offsets.
    .macro root_block len
place_len\len:
    first_entry \len
    orr     r11, r6, #\len
    .set    at, 0
    .rept   1 << (ROOT_BITS - \len)
    str     r11, [r10, #at]
    .set    at, at + (4 << \len)
    .endr
    next_symbol
    .endm

@ void kd_place_literals(struct kd_codes *c)
    .global kd_place_literals
kd_place_literals:
    push    {r4-r11, lr}
    ldmia   r0!, {r1-r4}           @ struct kd_codes, up to next[]
    add     r5, r2, #256
    mov     r6, #0xFF000000
    ldr     lr, =place_blocks
place_zero:
    next_symbol

    root_block 7
    root_block 8
    root_block 9
    root_block 10

@ Lengths 1 to 6: at least 16 stores, sixteen a turn, 4 << len apart.
place_short:
    first_entry
    orr     r11, r6, r7
    mov     r12, #4
    mov     r12, r12, lsl r7
    add     r9, r1, #TABLE_BYTES
1:  .rept   16
    str     r11, [r10], r12
    .endr
    cmp     r10, r9
    blo     1b
    next_symbol

@ Past the root: the symbol takes the next slot of its length in sorted.
place_long:
    ldr     r8, [r0, r7, lsl #2]
    add     r9, r4, r8, lsl #1
    mov     r12, r6, lsr #24
    strh    r12, [r9]
    add     r8, r8, #1
    str     r8, [r0, r7, lsl #2]
    next_symbol

place_done:
    pop     {r4-r11, lr}
    bx      lr

place_blocks:
    .word   place_zero
    .rept   6
    .word   place_short
    .endr
    .word   place_len7, place_len8, place_len9, place_len10
    .rept   5
    .word   place_long
    .endr

    .pool
