; The DOS program's way in and out: the processor check, the segments, the
; stack, .bss, the interrupt vectors the show takes over, and the end through
; INT 21h function 4Ch. Everything the compiled code assumes is set up here
; before the first instruction of it runs: CS = DS = ES = SS (one 64 KiB
; segment, no relocations), a 32-bit ESP with its high half clear, DF clear.
;
; The compiled code runs in real mode with 32-bit operand prefixes, so it
; calls with a 32-bit near call and returns with a 32-bit ret; the routines
; here that it calls do the same. Arguments come in EAX, EDX, ECX (regparm 3).

bits 16
cpu 386

extern dosMain, endOnDosBreak, stackTop, bssStart, bssEnd

; The vectors taken over, each as (number, our handler). They are restored
; from savedVectors in the same order at the end.
%define kVectorCount 3

section .text.startup progbits alloc exec nowrite align=1

global start
start:
    ; Plain 8086 code until the processor is known to be a 386: FLAGS bits 12
    ; to 15 cannot be cleared on an 8086 and cannot be set in real mode on a
    ; 286.
    pushf
    pop ax
    and ax, 0x0FFF
    push ax
    popf
    pushf
    pop ax
    and ax, 0xF000
    cmp ax, 0xF000
    je notA386
    or ax, 0xF000
    push ax
    popf
    pushf
    pop ax
    test ax, 0xF000
    jz notA386

    ; DOS leaves DS = ES = the PSP, and SS:SP where the header put it.
    mov bx, es
    mov ax, cs
    cli
    mov ss, ax
    mov esp, stackTop
    sti
    mov ds, ax
    mov es, ax
    cld

    ; DOS loads a little more than the header's image size (DOSBox up to 511
    ; bytes): the picture block's first bytes lie where .bss begins.
    mov di, bssStart
    mov cx, bssEnd
    sub cx, di
    xor al, al
    rep stosb

    ; Save the vectors, then take them over (21h 35h: ES:BX; 25h: DS:DX).
    push bx
    xor si, si
.save:
    mov al, [vectorNumbers + si]
    mov ah, 0x35
    int 0x21
    shl si, 2
    mov [savedVectors + si], bx
    mov [savedVectors + si + 2], es
    shr si, 1
    mov dx, [vectorHandlers + si]
    shr si, 1
    mov ah, 0x25
    int 0x21
    inc si
    cmp si, kVectorCount
    jb .save
    push ds
    pop es
    pop bx

    ; DOS goes to the terminate address in the PSP (0Ah) when the process
    ; ends; an end not through exitToDos passes onEndedByDos on its way.
    mov [pspSegment], bx
    push ds
    mov ds, bx
    les ax, [0x0A]
    mov word [0x0A], onEndedByDos
    mov [0x0C], cs
    pop ds
    mov [savedTerminate], ax
    mov [savedTerminate + 2], es
    push ds
    pop es

    movzx eax, bx
    call dword dosMain
    ; dosMain ends the process and never comes back.

; The message goes where the console writes, at the cursor on the screen
; through the BIOS, not to DOS's standard output, which may be redirected.
notA386:
    push cs
    pop ds
    cld
    mov si, notA386Message
    mov bx, 0x0007   ; page 0; light grey, for a graphics mode
.nextCharacter:
    lodsb
    test al, al
    jz .written
    mov ah, 0x0E
    int 0x10
    jmp .nextCharacter
.written:
    mov ax, 0x4C02   ; exit code 2: no machine that can show the picture
    int 0x21

; Ctrl-Break (the BIOS, INT 1Bh): only raise the flag. The show tests it when
; a key wait or a console write ends.
onCtrlBreak:
    mov byte [cs:breakFlag], 1
    iret

; Device fault (INT 24h): ask nobody; the DOS call fails as any failed file
; call does, where DOS offers that (AH bit 3; MS-DOS 3.3 and later), else it
; goes on as if nothing happened where DOS offers that (bit 5), else DOS ends
; the program, through its terminate address (onEndedByDos).
onDeviceFault:
    mov al, 3
    test ah, 0x08
    jnz .answer
    mov al, 0
    test ah, 0x20
    jnz .answer
    mov al, 2
.answer:
    iret

; Break (INT 23h), raised by DOS when it sees Ctrl-C during one of its calls:
; the run ends as by terminate, the last Ctrl-Break test included, with exit
; code 255. DOS has left its own stack and calls here on ours, so the
; compiled code runs as it always does, and the vectors can be put back
; through DOS.
onDosBreak:
    mov ax, cs
    mov ds, ax
    mov es, ax
    movzx esp, sp
    cld
    call dword endOnDosBreak

; Where DOS goes when it ends the program without our exit (an abort after a
; device fault): it has put back the break and device-fault vectors from the
; PSP, but not Ctrl-Break's, which would point into freed memory. The
; program's memory is freed but nothing has been written over it yet.
onEndedByDos:
    push ax
    push dx
    push ds
    lds dx, [cs:savedVectors]    ; the first saved vector, INT 1Bh's
    mov ax, 0x251B
    int 0x21
    pop ds
    pop dx
    pop ax
    jmp far [cs:savedTerminate]

; [[noreturn]] void exitToDos(std::uint8_t code [al])
global exitToDos
exitToDos:
    mov bl, al
    xor si, si
.restore:
    mov al, [vectorNumbers + si]
    shl si, 2
    push ds
    mov dx, [savedVectors + si]
    mov ds, [savedVectors + si + 2]
    mov ah, 0x25
    int 0x21
    pop ds
    shr si, 2
    inc si
    cmp si, kVectorCount
    jb .restore
    les ax, [savedTerminate]     ; and DOS's own terminate address
    mov fs, [pspSegment]
    mov [fs:0x0A], ax
    mov [fs:0x0C], es
    mov al, bl
    mov ah, 0x4C
    int 0x21

; void dosInterrupt(std::uint8_t number [al], RegisterBlock* regs [edx])
;
; Runs software interrupt `number` with AX, BX, CX, DX, BP, SI, DI, DS and ES
; taken from the block and stores all ten words back, FLAGS included. The
; number is only known at run time, so the interrupt is made as the processor
; makes it: FLAGS and the return address pushed, IF cleared, a far jump
; through the vector.
global dosInterrupt
dosInterrupt:
    push ebp
    push esi
    push edi
    push ebx
    push ds
    push es
    push fs
    push dx                  ; the block, for the way back

    movzx bx, al
    shl bx, 2
    xor cx, cx
    mov fs, cx
    pushf
    push cs
    push word .back
    push word [fs:bx + 2]    ; the vector: segment, then offset, for retf
    push word [fs:bx]

    mov si, dx
    mov ax, [si + 0]
    mov bx, [si + 2]
    mov cx, [si + 4]
    mov dx, [si + 6]
    mov bp, [si + 8]
    mov di, [si + 12]
    mov es, [si + 16]
    push word [si + 14]      ; DS
    mov si, [si + 10]
    pop ds
    cli
    retf

.back:
    pushf
    push ds
    push si
    push bp
    mov bp, sp
    mov si, cs
    mov ds, si
    mov si, [bp + 8]         ; the block
    mov [si + 0], ax
    mov [si + 2], bx
    mov [si + 4], cx
    mov [si + 6], dx
    pop word [si + 8]        ; BP
    pop word [si + 10]       ; SI
    mov [si + 12], di
    pop word [si + 14]       ; DS
    mov [si + 16], es
    pop word [si + 18]       ; FLAGS
    cld

    pop dx
    pop fs
    pop es
    pop ds
    pop ebx
    pop edi
    pop esi
    pop ebp
    o32 ret

vectorNumbers:
    db 0x1B, 0x23, 0x24
vectorHandlers:
    dw onCtrlBreak, onDosBreak, onDeviceFault

notA386Message:
    db 13, 10, "This Program Requires a 386", 13, 10, 0

section .bss nobits alloc noexec write align=4

; Raised by the Ctrl-Break handler, which finds it through CS; the show's
; break test reads and clears it.
global breakFlag
breakFlag:
    resb 1
alignb 4
savedVectors:
    resd kVectorCount
savedTerminate:
    resd 1
pspSegment:
    resw 1
