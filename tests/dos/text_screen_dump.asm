; SCREEN.COM: writes the colour text screen (B800:0000, two bytes of
; character and attribute a cell, rows × columns as the BIOS data area gives
; them) to SCREEN.BIN, for the end-to-end test to read what a program wrote
; straight into text memory.

org 0x100
cpu 8086

kBiosData equ 0x40
kColumnsAt equ 0x4A
kLastRowAt equ 0x84          ; rows less one

    mov ax, kBiosData
    mov es, ax
    mov al, [es:kLastRowAt]
    inc al
    mul byte [es:kColumnsAt] ; AX = cells
    shl ax, 1
    mov [screenBytes], ax
    mov ah, 0x3C             ; create
    xor cx, cx
    mov dx, fileName
    int 0x21
    jc .failed
    mov bx, ax
    mov cx, [screenBytes]
    push ds
    mov ax, 0xB800
    mov ds, ax
    mov ah, 0x40             ; write from DS:DX
    xor dx, dx
    int 0x21
    pop ds
    jc .failed
    mov ah, 0x3E
    int 0x21
    mov ax, 0x4C00
    int 0x21
.failed:
    mov ax, 0x4C01
    int 0x21

screenBytes:
    dw 0
fileName:
    db "SCREEN.BIN", 0
