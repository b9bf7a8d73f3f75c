; ROWS50.COM: puts a VGA into 80×50 colour text (mode 3 with the 8×8 font),
; for the end-to-end test of a program started in a text mode of more than
; 25 rows.

org 0x100
cpu 8086

    mov ax, 0x0003           ; 80×25 colour text
    int 0x10
    mov ax, 0x1112           ; the 8×8 font: 50 rows of 400 lines
    xor bl, bl
    int 0x10
    mov ax, 0x4C00
    int 0x21
