; KEYS.COM TEXT: puts the characters of TEXT into the BIOS key buffer
; (keyboard service 05h), as if typed, for the program that runs next.
        bits 16
        org 100h

        mov     si, 81h                 ; the command tail
        mov     cl, [80h]
        xor     ch, ch
        jcxz    done
skipBlank:
        cmp     byte [si], ' '
        jne     typeNext
        inc     si
        loop    skipBlank
        jmp     done
typeNext:
        push    cx
        mov     cl, [si]                ; CL = character, CH = scan code 0
        xor     ch, ch
        mov     ah, 05h
        int     16h
        pop     cx
        inc     si
        loop    typeNext
done:
        mov     ax, 4C00h
        int     21h
