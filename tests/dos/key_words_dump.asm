; KEYS.COM [E]: reads keys through the keyboard BIOS until Esc and writes,
; for each key, the word that "key available" showed and the word that "read
; key" took, to KEYS.BIN; with E on the command line, the 101-key keyboard's
; calls (11h and 10h) instead, to KEYSE.BIN. The file is made before the
; first key is read, so that the end-to-end test knows when to type, and
; ends with FFFFh FFFFh once the keys are in.

org 0x100
cpu 8086

kMostKeys equ 128
kEsc equ 0x011B

    ; The command tail: its length at 80h, its characters from 81h.
    mov cl, [0x80]
    xor ch, ch
    mov di, 0x81
    mov al, 'E'
    jcxz .create
    repne scasb
    jne .create
    mov byte [availableCall], 0x11
    mov byte [readCall], 0x10
    mov word [fileName], enhancedName
.create:
    mov ah, 0x3C
    xor cx, cx
    mov dx, [fileName]
    int 0x21
    jc .failed
    mov [handle], ax
    mov di, words
.nextKey:
    mov ah, [availableCall]
    int 0x16
    jz .nextKey              ; nothing waiting yet
    mov bx, ax
    mov ah, [readCall]
    int 0x16
    cmp ax, kEsc
    je .write
    mov [di], bx
    mov [di + 2], ax
    add di, 4
    cmp di, words + 4 * kMostKeys
    jb .nextKey
.write:
    mov word [di], 0xFFFF
    mov word [di + 2], 0xFFFF
    add di, 4
    mov ah, 0x40             ; write from DS:DX
    mov bx, [handle]
    mov cx, di
    sub cx, words
    mov dx, words
    int 0x21
    jc .failed
    mov ah, 0x3E
    int 0x21
    mov ax, 0x4C00
    int 0x21
.failed:
    mov ax, 0x4C01
    int 0x21

availableCall:
    db 0x01
readCall:
    db 0x00
handle:
    dw 0
fileName:
    dw plainName
plainName:
    db "KEYS.BIN", 0
enhancedName:
    db "KEYSE.BIN", 0
words:
