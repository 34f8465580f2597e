/* The first instructions of every .COM program: DOS has loaded the image at CS:0100h with
   DS = ES = SS = CS and SP at the top of the segment. Before any compiled code runs, this
   checks that the processor is a 386 or later and that the whole 64 KB segment is the
   program's, clears the bss, fills the free stack with a pattern (the deepest stack use can be
   read from it later), clears the upper halves of ESP and EBP (the compiled code addresses the
   stack with 32-bit registers), and calls dosMain, which never returns.
   Everything from _start to startupChecked is 8086 code (no instruction of the 186 or later,
   no jump that needs a 386's long form), so that an 8088 or a 286 gets the message and not an
   invalid opcode; the 386 code begins at startupChecked. */
#include "platform/dos/stack.h"
  .code16
  .section .start, "ax"
  .globl _start
_start:
  cld
  call processorKind
  cmpb $3, %al
  jb tooOld

  /* Word 2 of the program segment prefix: the first paragraph beyond the program's memory. */
  movw 2, %ax
  movw %cs, %bx
  subw %bx, %ax
  cmpw $0x1000, %ax
  jb noMemory
  jmp startupChecked

tooOld:
  movw $tooOldText, %si
  jmp refuseToRun
noMemory:
  movw $noMemoryText, %si
  jmp refuseToRun

/* The processor by the FLAGS test of real mode: bits 12-15 read as set on an 8086, 8088, V20
   or 80186 whatever is written to them, read as clear on a 286, and take what is written on a
   386 or later. AL: 0, 2 or 3 (flagsProcessorKind); FLAGS as they were; BX, CX and DX changed. */
  .globl processorKind
processorKind:
  pushf
  pushf
  popw %bx
  andw $0x0FFF, %bx
  pushw %bx
  popf
  pushf
  popw %bx
  movw %bx, %cx
  orw $0xF000, %cx
  pushw %cx
  popf
  pushf
  popw %cx
  popf
  /* falls through */

/* The processor from the two readings of FLAGS: BX after bits 12-15 were written as zeros, CX
   after they were written as ones. AL: 0 an 8086 or 8088 (or V20, 80186: none can run the
   programs), 2 a 286, 3 a 386 or later (NT or IOPL took the ones, also in virtual 8086 mode,
   where IOPL cannot change but reads 3). BX and DX changed. */
  .globl flagsProcessorKind
flagsProcessorKind:
  movw %bx, %dx
  andw $0xF000, %dx
  movb $0, %al
  cmpw $0xF000, %dx
  je 1f
  movb $2, %al
  testw $0x7000, %cx
  jz 1f
  movb $3, %al
1:
  ret

/* Ends the program with exit code 1 after one message on standard error (handle 2, which DOS
   keeps on the console when standard output is redirected): programTag and the text at SI, each
   ended by '$', then a line end. The blank between two words becomes a line end where the next
   word would reach the screen's last column (which the BIOS would wrap), so the message reads
   whole on a screen of any width; the first line starts at the cursor's column. Used by the
   compiled code's refusals too. */
  .globl refuseToRun
refuseToRun:
  /* The message as one text on the stack: the tag, then the text at SI, then '$'. */
  subw $160, %sp
  movw %sp, %di
  pushw %si
  movw $programTag, %si
  call copyText
  popw %si
  call copyText
  movb $'$', (%di)

  movb $0x0F, %ah
  int $0x10                  /* AH: the screen's columns, BH: the page shown */
  movb %ah, %al
  xorb %ah, %ah
  decw %ax
  movw %ax, %di              /* DI: the columns a line may fill */
  movb $0x03, %ah
  int $0x10                  /* DL: the cursor's column, from 0 */
  xorb %dh, %dh
  movw %dx, %bp              /* BP: the column the next character goes to, from 0 */
  movw %sp, %si

nextWord:
  xorw %cx, %cx              /* CX: the blanks before the word */
1:
  cmpb $' ', (%si)
  jne 2f
  incw %si
  incw %cx
  jmp 1b
2:
  cmpb $'$', (%si)
  je messageEnd
  movw %si, %bx
3:
  cmpb $' ', (%bx)
  je 4f
  cmpb $'$', (%bx)
  je 4f
  incw %bx
  jmp 3b
4:
  subw %si, %bx              /* BX: the word's length */
  testw %bp, %bp
  jz writeWord               /* at a line's start: no blank, no break */
  movw %bp, %ax
  addw %bx, %ax
  jcxz 5f
  incw %ax
5:
  cmpw %di, %ax
  jbe wordFits
  pushw %bx
  movw $lineEnd, %dx
  movw $2, %cx
  call writeError
  popw %bx
  xorw %bp, %bp
  jmp writeWord
wordFits:
  jcxz writeWord
  pushw %bx
  movw $lineEnd - 1, %dx     /* the blank before the line end */
  movw $1, %cx
  call writeError
  popw %bx
  incw %bp
writeWord:
  movw %si, %dx
  movw %bx, %cx
  addw %bx, %si
  addw %bx, %bp
  call writeError
  jmp nextWord

messageEnd:
  movw $lineEnd, %dx
  movw $2, %cx
  call writeError
  movw $0x4c01, %ax
  int $0x21

/* Copies the text at SI up to its '$' to DI; SI and DI end behind it. AL changed. */
copyText:
  lodsb
  cmpb $'$', %al
  je 1f
  stosb
  jmp copyText
1:
  ret

/* Writes CX bytes at DX to standard error. AX and BX changed. */
writeError:
  movw $2, %bx
  movb $0x40, %ah
  int $0x21
  ret

  .globl startupChecked
startupChecked:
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

  .section .rodata
tooOldText:
  .ascii "** This program needs a 386 or later processor. **$"
noMemoryText:
  .ascii "** Not enough memory: this program needs 64 KB. **$"
  .ascii " "
lineEnd:
  .ascii "\r\n"
  .section .note.GNU-stack, "", @progbits
