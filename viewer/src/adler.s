@ SPDX-License-Identifier: MIT
@ Adler-32's inner loop, ARM code in IWRAM: the same sums as kd_adler32() in
@ inflate.c (tested on the host), 80 bytes at a time. Each word's bytes are
@ summed in two 16-bit lanes, even bytes and odd bytes, with running sums of
@ both for s2; a chunk of 20 words, the most that keeps every lane below
@ 65536.

    .syntax unified
    .section .iwram, "ax", %progbits
    .arm
    .align 2

    @ Adds the word in \w to the lanes: r4 even, r5 odd, r6 and r7 their
    @ running sums; lr clobbered.
    .macro LANES w
    and     lr, r12, \w, lsr #8
    and     \w, \w, r12
    add     r4, r4, \w
    add     r5, r5, lr
    add     r6, r6, r4
    add     r7, r7, r5
    .endm

@ void kd_adler32_chunks(const uint32_t *p, uint32_t chunks, uint32_t sums[2])
@ sums = {s1, s2}, updated without reduction: at most 69 chunks between
@ reductions keep them inside 32 bits.
    .global kd_adler32_chunks
kd_adler32_chunks:
    push    {r2, r4-r11, lr}
    mov     lr, r2
    ldmia   lr, {r2, r3}
    ldr     r12, =0x00FF00FF
1:  mov     r4, #0
    mov     r5, #0
    mov     r6, #0
    mov     r7, #0
    .rept   5
    ldmia   r0!, {r8-r11}
    LANES   r8
    LANES   r9
    LANES   r10
    LANES   r11
    .endr
    @ s2 += 80 s1 + 4 (sum of the running lanes) - (x1 + 2 x2 + 3 x3), where
    @ x0, x2 are r4's lanes and x1, x3 r5's; s1 += x0 + x1 + x2 + x3. The
    @ lanes of r4 + r5, x0 + x1 and x2 + x3, stay below 65536, and x1 + 2 x2
    @ + 3 x3 = (x1 + x3) + 2 (x2 + x3).
    add     r3, r3, r2, lsl #6
    add     r3, r3, r2, lsl #4
    add     r8, r4, r5
    mov     r9, r8, lsr #16             @ x2 + x3
    add     r2, r2, r9
    sub     r3, r3, r9, lsl #1
    mov     r8, r8, lsl #16
    add     r2, r2, r8, lsr #16         @ x0 + x1
    add     r9, r5, r5, lsl #16
    sub     r3, r3, r9, lsr #16         @ x1 + x3
    mov     r8, r6, lsl #16
    mov     r8, r8, lsr #16
    add     r8, r8, r6, lsr #16
    mov     r9, r7, lsl #16
    add     r8, r8, r9, lsr #16
    add     r8, r8, r7, lsr #16
    add     r3, r3, r8, lsl #2
    subs    r1, r1, #1
    bne     1b
    pop     {lr}
    stmia   lr, {r2, r3}
    pop     {r4-r11, lr}
    bx      lr

    .pool
