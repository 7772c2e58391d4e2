/* A .COM: one flat image loaded at offset 100h, the start-up code first. The
   .bss follows the file's end and is zeroed by the start-up code; the stack
   grows down from the top of the 64 KB segment. It is linked as ELF, where
   the linker can drop the sections that the entry does not reach, and the
   flat image is copied out of it. */
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : { *(.text.start) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        __bss_end = .;
    }
    /DISCARD/ : { *(.eh_frame) *(.comment) *(.note*) }
}

ASSERT(SIZEOF(.init_array) == 0, "a global needs a constructor, and the .COM runs none")
/* 8 KB stay for the stack. */
ASSERT(__bss_end <= 0xE000, "code, data and .bss outgrow the 64 KB segment")
