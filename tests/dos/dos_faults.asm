; FAULTS.COM: a resident test program that raises, for the end-to-end test,
; what DOS raises in a running program and DOSBox never does: a device fault
; (INT 24h), DOS's break (INT 23h), and an end of the program by DOS itself
; (as after the answer "abort" to a device fault).
;
;   FAULTS.COM       stays resident; then, while a program runs:
;                    F11  INT 24h three times, with AH offering fail, retry
;                         and ignore (38h), retry and ignore (30h), and retry
;                         alone (10h); the program's answers (AL) are kept
;                    F10  INT 23h
;                    F9   INT 21h function 4Ch: DOS ends the program
;   FAULTS.COM R     writes FAULTS.BIN: the three answers (FFh where none
;                    came yet), then the INT 1Bh vector (offset, segment)
;
; The resident copy is found through the keyboard vector, which it must
; still hold. Every other key goes on to the BIOS.

org 0x100
cpu 8086

kF9Pressed equ 0x43
kF10Pressed equ 0x44
kF11Pressed equ 0x57

    jmp start

oldKeyboard:
    dd 0
answers:
    db 0xFF, 0xFF, 0xFF
offered:
    db 0x38, 0x30, 0x10

onKeyboard:
    push ax
    in al, 0x60
    cmp al, kF11Pressed
    je .deviceFaults
    cmp al, kF10Pressed
    je .dosBreak
    cmp al, kF9Pressed
    je .endedByDos
    pop ax
    jmp far [cs:oldKeyboard]
.deviceFaults:
    push bx
    call endOfInterrupt
    xor bx, bx
.nextFault:
    mov ah, [cs:offered + bx]
    mov al, 0                ; drive A:
    push bx
    int 0x24
    pop bx
    mov [cs:answers + bx], al
    inc bx
    cmp bx, 3
    jb .nextFault
    pop bx
    pop ax
    iret
.dosBreak:
    call endOfInterrupt
    pop ax
    int 0x23
    iret                     ; a program that goes on after the break
.endedByDos:
    call endOfInterrupt
    mov ax, 0x4C07
    int 0x21

endOfInterrupt:
    mov al, 0x20             ; as the BIOS handler would
    out 0x20, al
    ret

start:
    mov al, [0x80]           ; a command tail means R
    test al, al
    jnz report
    mov ax, 0x3509
    int 0x21
    mov [oldKeyboard], bx
    mov [oldKeyboard + 2], es
    mov ax, 0x2509
    mov dx, onKeyboard
    int 0x21
    mov dx, (start - $$ + 0x100 + 15) / 16   ; the PSP and the handlers stay
    mov ax, 0x3100
    int 0x21

report:
    mov ax, 0x3509
    int 0x21                 ; ES = the resident copy
    mov si, answers
    mov di, record
    mov cx, 3
.copy:
    mov al, [es:si]
    mov [di], al
    inc si
    inc di
    loop .copy
    mov ax, 0x351B
    int 0x21
    mov [record + 3], bx
    mov [record + 5], es
    mov ah, 0x3C
    xor cx, cx
    mov dx, fileName
    int 0x21
    jc .failed
    mov bx, ax
    mov ah, 0x40
    mov cx, 7
    mov dx, record
    int 0x21
    jc .failed
    mov ah, 0x3E
    int 0x21
    mov ax, 0x4C00
    int 0x21
.failed:
    mov ax, 0x4C01
    int 0x21

fileName:
    db "FAULTS.BIN", 0
record:
    times 7 db 0
