; SCREEN.COM: writes the 80x25 text screen as DOS shows it, 4,000 bytes of
; character and attribute from B800:0000, to SCREEN.BIN; exit code 0, or 1
; when the file cannot be written.
        bits 16
        org 100h

        mov     ah, 3Ch                 ; create file: CX = attributes, DS:DX = name
        xor     cx, cx
        mov     dx, fileName
        int     21h
        jc      failed
        mov     bx, ax
        push    ds
        mov     ax, 0B800h
        mov     ds, ax
        xor     dx, dx
        mov     cx, 80 * 25 * 2
        mov     ah, 40h                 ; write: BX = handle, CX = count, DS:DX = bytes
        int     21h
        pop     ds
        jc      failed
        mov     ah, 3Eh                 ; close: BX = handle
        int     21h
        mov     ax, 4C00h
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

fileName db 'SCREEN.BIN', 0
