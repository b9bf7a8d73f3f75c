; CTRLBRK.COM: a resident test program that turns F12 into Ctrl-Break.
;
; DOSBox's keyboard BIOS leaves Ctrl+Pause unhandled, so the end-to-end test
; loads this before a picture and presses F12 instead. The keyboard interrupt
; then does what a PC BIOS does on Ctrl-Break: the key buffer emptied, the
; all-zero key queued and INT 1Bh raised. Every other key goes on to the BIOS.

org 0x100
cpu 8086

kF12Pressed equ 0x58
kBiosData equ 0x40
kBufferHead equ 0x1A
kBufferTail equ 0x1C
kBufferStart equ 0x80

    jmp install

oldKeyboard:
    dd 0

onKeyboard:
    push ax
    in al, 0x60
    cmp al, kF12Pressed
    je .ctrlBreak
    pop ax
    jmp far [cs:oldKeyboard]
.ctrlBreak:
    push bx
    push ds
    mov al, 0x20             ; end of interrupt, as the BIOS handler would
    out 0x20, al
    mov ax, kBiosData
    mov ds, ax
    mov bx, [kBufferStart]
    mov word [bx], 0
    mov [kBufferHead], bx
    add bx, 2
    mov [kBufferTail], bx
    pop ds
    pop bx
    pop ax
    int 0x1B
    iret

install:
    mov ax, 0x3509
    int 0x21
    mov [oldKeyboard], bx
    mov [oldKeyboard + 2], es
    mov ax, 0x2509
    mov dx, onKeyboard
    int 0x21
    mov dx, (install - $$ + 0x100 + 15) / 16   ; the PSP and the handler stay
    mov ax, 0x3100
    int 0x21
