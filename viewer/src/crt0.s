@ SPDX-License-Identifier: MIT
@ Cartridge header and start-up: stacks, RAM sections, then main.
    .section .crt0, "ax"
    .arm
    .align 2
    .global _start
_start:
    b       kd_reset

@ The boot logo: zero here, copied from a ROM the builder owns when asked.
    .fill   156, 1, 0
    .ascii  "KALIDOR"               @ 0xA0 title, 12 bytes
    .fill   5, 1, 0
    .ascii  "ZKDE"                  @ 0xAC game code: retail codes never begin with Z
    .ascii  "00"                    @ 0xB0 maker code: no licensee
    .byte   0x96                    @ 0xB2 fixed value
    .byte   0                       @ 0xB3 main unit
    .byte   0                       @ 0xB4 device type
    .fill   7, 1, 0                 @ 0xB5 reserved
    .byte   0                       @ 0xBC software version
    .byte   0                       @ 0xBD complement, computed by the build
    .fill   2, 1, 0                 @ 0xBE reserved

@ Whatever ran before (the BIOS, a flash cartridge's menu) may have left
@ interrupts on and any stack pointers: no interrupt until main has set its
@ handler, and every stack the viewer or the BIOS uses set here.
kd_reset:
    mov     r0, #0x04000000
    str     r0, [r0, #0x208]        @ REG_IME: the address's bit 0, clear, turns it off
    @ The wait states of every commercial cartridge, which flash cartridges
    @ support too: 3 cycles for a first access, 1 for the next, the prefetch
    @ on. Set first, since the start-up below runs from the cartridge.
    ldr     r1, =0x4317
    add     r2, r0, #0x200
    strh    r1, [r2, #4]            @ REG_WAITCNT
    mov     r0, #0xD3               @ supervisor mode, IRQ and FIQ masked
    msr     cpsr_c, r0
    ldr     sp, =__kd_stack_svc
    mov     r0, #0xD2               @ IRQ mode
    msr     cpsr_c, r0
    ldr     sp, =__kd_stack_irq
    mov     r0, #0x1F               @ system mode, for the rest of the run
    msr     cpsr_c, r0
    ldr     sp, =__kd_stack_sys

    @ IWRAM code and data from their load addresses in ROM.
    ldr     r0, =__iwram_lma
    ldr     r1, =__iwram_start
    ldr     r2, =__iwram_end
    bl      kd_crt0_copy
    ldr     r0, =__data_lma
    ldr     r1, =__data_start
    ldr     r2, =__data_end
    bl      kd_crt0_copy

    @ Zeroed RAM: the status block, IWRAM .bss and EWRAM.
    ldr     r0, =__kd_status_start
    ldr     r1, =__kd_status_end
    bl      kd_crt0_zero
    ldr     r0, =__bss_start
    ldr     r1, =__bss_end
    bl      kd_crt0_zero
    ldr     r0, =__ewram_start
    ldr     r1, =__ewram_end
    bl      kd_crt0_zero

    ldr     r0, =main
    mov     lr, pc
    bx      r0
1:  b       1b

@ Both loops run from the cartridge, where every instruction fetched costs
@ more than the memory it moves: eight words a turn, then single words.

@ r0 source, r1 destination, r2 destination end; word-aligned.
kd_crt0_copy:
    push    {r4-r10}
1:  sub     r3, r2, r1
    cmp     r3, #32
    ldmhsia r0!, {r3-r10}
    stmhsia r1!, {r3-r10}
    bhs     1b
2:  cmp     r1, r2
    ldrlo   r3, [r0], #4
    strlo   r3, [r1], #4
    blo     2b
    pop     {r4-r10}
    bx      lr

@ r0 start, r1 end; word-aligned.
kd_crt0_zero:
    push    {r4-r9}
    mov     r2, #0
    mov     r3, #0
    mov     r4, #0
    mov     r5, #0
    mov     r6, #0
    mov     r7, #0
    mov     r8, #0
    mov     r9, #0
1:  sub     r12, r1, r0
    cmp     r12, #32
    stmhsia r0!, {r2-r9}
    bhs     1b
2:  cmp     r0, r1
    strlo   r2, [r0], #4
    blo     2b
    pop     {r4-r9}
    bx      lr

    .pool
