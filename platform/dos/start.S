/* The first instructions of every .COM program: DOS has loaded the image at CS:0100h with
   DS = ES = SS = CS and SP at the top of the segment. Before any compiled code runs, this
   checks that the whole 64 KB segment is the program's, clears the bss, fills the free stack
   with a pattern (the deepest stack use can be read from it later), clears the upper halves of
   ESP and EBP (the compiled code addresses the stack with 32-bit registers), and calls dosMain,
   which never returns. */
#include "platform/dos/stack.h"
  .code16
  .section .start, "ax"
  .globl _start
_start:
  cld
  /* Word 2 of the program segment prefix: the first paragraph beyond the program's memory. */
  movw 2, %ax
  movw %cs, %bx
  subw %bx, %ax
  cmpw $0x1000, %ax
  jb noMemory

  movw $stackTop, %sp
  movzwl %sp, %esp
  xorl %ebp, %ebp

  movw $bssStart, %di
  movw $bssEnd, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb

  /* bssEnd is paragraph-aligned; the fill stops 16 bytes below the stack pointer. */
  movw $bssEnd, %di
  movw %sp, %cx
  subw $16, %cx
  subw %di, %cx
  shrw $1, %cx
  movw $STACK_PATTERN, %ax
  rep stosw

  calll dosMain
  movw $0x4c00, %ax
  int $0x21

noMemory:
  movw $programTag, %dx
  movb $0x09, %ah
  int $0x21
  movw $noMemoryText, %dx
  movb $0x09, %ah
  int $0x21
  movw $0x4c01, %ax
  int $0x21

  .section .rodata
noMemoryText:
  .ascii "** Not enough memory: this program needs 64 KB. **\r\n$"
  .section .note.GNU-stack, "", @progbits
