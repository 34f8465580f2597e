/* Tiny-model .COM programs: code, data, bss and stack in one 64 KB segment, loaded at 100h
   behind the program segment prefix; the stack grows down from the segment's top. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The program segment prefix at offset 0: the memory size word and the command tail. */
PROVIDE(programSegmentPrefix = 0);

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.start))
    *(.text .text.*)
  }
  .rodata : {
    *(.rodata .rodata.*)
    *(.data.rel.ro .data.rel.ro.*)
  }
  .data : {
    *(.data .data.*)
    . = ALIGN(4);
    initArrayStart = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    initArrayEnd = .;
  }
  imageEnd = .;
  .bss (NOLOAD) : {
    bssStart = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    bssEnd = .;
  }
  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.*)
  }
  /* The start-up code sets the stack to the segment's top; at least 8 KB of it must be free. */
  stackTop = 0xFFFE;
  ASSERT(bssEnd + 8192 <= stackTop, "the program leaves less than 8 KB for the stack")
}
