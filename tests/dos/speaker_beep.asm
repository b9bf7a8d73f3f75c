; BEEP.COM: a 1 kHz tone on the PC speaker for two BIOS ticks (about 110 ms),
; then two ticks of silence.
;
; DOSBox's wave capture misses the first ~30 ms that its speaker ever sounds;
; the end-to-end test runs this before a show, so the show's tones are heard
; whole, and apart from the beep.

org 0x100
cpu 8086

    mov al, 0xB6             ; counter 2, low byte then high byte, square wave
    out 0x43, al
    mov ax, 1193             ; 1193181 Hz / 1193: about 1 kHz
    out 0x42, al
    mov al, ah
    out 0x42, al
    in al, 0x61
    or al, 0x03
    out 0x61, al
    call waitTwoTicks
    in al, 0x61
    and al, 0xFC
    out 0x61, al
    call waitTwoTicks
    mov ax, 0x4C00
    int 0x21

waitTwoTicks:
    mov ax, 0x40
    mov es, ax
    mov bx, [es:0x6C]        ; the BIOS tick count
.wait:
    mov cx, [es:0x6C]
    sub cx, bx
    cmp cx, 2
    jb .wait
    ret
