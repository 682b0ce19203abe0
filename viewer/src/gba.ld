/* SPDX-License-Identifier: MIT */
/* KD.BIN: ROM image at 0x08000000; hot code and data in IWRAM, the big
   buffers in EWRAM. The photos block starts at __kd_rom_end. */
OUTPUT_FORMAT("elf32-littlearm")
OUTPUT_ARCH(arm)
ENTRY(_start)

MEMORY
{
    ROM   (rx)  : ORIGIN = 0x08000000, LENGTH = 32M
    IWRAM (rwx) : ORIGIN = 0x03000000, LENGTH = 32K - 0x400
    EWRAM (rw)  : ORIGIN = 0x02000000, LENGTH = 256K
}

/* The BIOS's own layout: its calls run on the supervisor stack, its
   interrupt dispatch on the IRQ one. */
__kd_stack_svc = 0x03007FE0;
__kd_stack_irq = 0x03007FA0;
__kd_stack_sys = 0x03007E00;
/* The system stack grows down towards .bss: the deepest call (an inflate
   from the main loop) takes about 1.2 KiB. */
__kd_stack_sys_room = 2048;

SECTIONS
{
    .text : ALIGN(4)
    {
        KEEP(*(.crt0))
        *(.text .text.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
        . = ALIGN(4);
    } > ROM

    .rodata : ALIGN(4)
    {
        *(.rodata .rodata.*)
        . = ALIGN(4);
    } > ROM

    .ARM.exidx : { *(.ARM.exidx* .gnu.linkonce.armexidx.*) } > ROM

    /* The status block first, at a fixed address the host reads. */
    .kd_status 0x03000000 (NOLOAD) :
    {
        __kd_status_start = .;
        KEEP(*(.kd_status))
        . = ALIGN(4);
        __kd_status_end = .;
    } > IWRAM

    .iwram : ALIGN(4)
    {
        __iwram_start = .;
        *(.iwram .iwram.*)
        . = ALIGN(4);
        __iwram_end = .;
    } > IWRAM AT > ROM
    __iwram_lma = LOADADDR(.iwram);

    .data : ALIGN(4)
    {
        __data_start = .;
        *(.data .data.*)
        . = ALIGN(4);
        __data_end = .;
    } > IWRAM AT > ROM
    __data_lma = LOADADDR(.data);

    .bss (NOLOAD) : ALIGN(4)
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > IWRAM

    .ewram (NOLOAD) : ALIGN(4)
    {
        __ewram_start = .;
        *(.ewram .ewram.*)
        . = ALIGN(4);
        __ewram_end = .;
    } > EWRAM

    .ewram_noinit (NOLOAD) : ALIGN(4)
    {
        *(.ewram_noinit .ewram_noinit.*)
    } > EWRAM

    /* A last word in ROM, so that the raw binary ends exactly here. */
    .kd_end LOADADDR(.data) + SIZEOF(.data) : ALIGN(4)
    {
        /* "KDEN", KD_VIEWER_END_MARK of kd_format.h, which a linker script
           cannot include. */
        LONG(0x4E45444B)
        __kd_rom_end = .;
    } > ROM

    ASSERT(__bss_end + __kd_stack_sys_room <= __kd_stack_sys,
           "IWRAM: less than 2 KiB left for the system stack")

    /DISCARD/ : { *(.ARM.attributes) *(.comment) *(.note*) }
}
