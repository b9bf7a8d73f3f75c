; SCREEN.COM: writes the 80×25 colour text screen (B800:0000, 4,000 bytes of
; character and attribute) to SCREEN.BIN, for the end-to-end test to read
; what a program wrote straight into text memory.

org 0x100
cpu 8086

kScreenBytes equ 80 * 25 * 2

    mov ah, 0x3C             ; create
    xor cx, cx
    mov dx, fileName
    int 0x21
    jc .failed
    mov bx, ax
    push ds
    mov ax, 0xB800
    mov ds, ax
    mov ah, 0x40             ; write from DS:DX
    mov cx, kScreenBytes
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

fileName:
    db "SCREEN.BIN", 0
