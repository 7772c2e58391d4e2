; The intro's load on the PC, and nothing else: mode 13h, then every refresh
; the same colour-table writes as the show's frame step (index 0 and 270
; components, index 116 and 15 components), until a key is pressed.
; A .COM program: nasm -f bin dosbox_load.asm -o dosload.com
        cpu     8086
        org     100h

retraceStatus   equ     3DAh
dacWriteIndex   equ     3C8h
dacData         equ     3C9h

start:
        mov     ax, 0013h
        int     10h
        xor     bl, bl                  ; moves the colours on each frame

frame:
        ; Wait for the end of a retrace in progress, then for the next one,
        ; so each pass starts at the beginning of a refresh.
        mov     dx, retraceStatus
.leaveRetrace:
        in      al, dx
        test    al, 8
        jnz     .leaveRetrace
.enterRetrace:
        in      al, dx
        test    al, 8
        jz      .enterRetrace

        mov     dx, dacWriteIndex
        xor     al, al
        out     dx, al
        inc     dx
        mov     cx, 270
        mov     al, bl
.firstRun:
        out     dx, al
        inc     al
        and     al, 63
        loop    .firstRun

        dec     dx
        mov     al, 116
        out     dx, al
        inc     dx
        mov     cx, 15
        mov     al, bl
.secondRun:
        out     dx, al
        inc     al
        and     al, 63
        loop    .secondRun

        inc     bl
        mov     ah, 1                   ; a key waiting?
        int     16h
        jz      frame

        xor     ah, ah                  ; take it
        int     16h
        mov     ax, 0003h
        int     10h
        mov     ax, 4C00h
        int     21h
