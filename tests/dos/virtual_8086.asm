; V86.COM: leaves the DOSBox PC running DOS in virtual 8086 mode, as a memory
; manager does, for the programs that run after it. DOSBox 0.74's expanded
; memory manager keeps, for its VCPI server, a descriptor table, an
; interrupt table that sends every interrupt to its virtual 8086 monitor and
; a task state; no setting starts DOS under them. This program loads them,
; turns protection on and returns into virtual 8086 mode at its own next
; instruction, then exits to DOS through the monitor. Exit code 0, or 1 when
; there is no expanded memory manager, 2 when the mode did not take.
; A .COM program: nasm -f bin virtual_8086.asm -o V86.COM
        cpu     386
        org     100h

flagsVm         equ     20000h
flagsIopl3      equ     3000h
flagsIf         equ     0200h
flagsNt         equ     4000h
ldtSelector     equ     08h
tssSelector     equ     10h

start:
        ; The manager's device, asked through IOCTL for its import
        ; structure: function 01h gives the structure's linear address.
        mov     dx, deviceName
        mov     ax, 3D00h
        int     21h
        jc      noManager
        mov     bx, ax
        mov     byte [reply], 1
        mov     dx, reply
        mov     cx, 6
        mov     ax, 4402h
        int     21h
        pushf
        mov     ah, 3Eh
        int     21h
        popf
        jc      noManager

        ; The structure lies below 1 MB; at 199h it gives the physical
        ; address of the manager's own memory, whose first 8 KB hold the
        ; descriptor table and whose next 2 KB the interrupt table.
        mov     eax, [reply]
        shr     eax, 4
        mov     es, ax
        mov     eax, [es:199h]
        mov     [gdtBase], eax
        add     eax, 2000h
        mov     [idtBase], eax

        cli
        pushfd                          ; a nested-task flag left set would
        and     dword [esp], ~flagsNt   ; make the IRETD a task return
        popfd
        lgdt    [gdtr]
        lidt    [idtr]
        mov     eax, cr0
        or      al, 1
        mov     cr0, eax
        mov     ax, ldtSelector
        lldt    ax
        mov     ax, tssSelector
        ltr     ax

        ; The frame an IRETD to virtual 8086 mode takes: GS, FS, DS, ES,
        ; SS:ESP, the flags with VM set, CS:EIP.
        movzx   esp, sp
        mov     ebx, esp
        xor     eax, eax
        mov     ax, gs
        push    eax
        mov     ax, fs
        push    eax
        mov     ax, ds
        push    eax
        mov     ax, es
        push    eax
        mov     ax, ss
        push    eax
        push    ebx
        push    dword flagsVm | flagsIopl3 | flagsIf | 2
        mov     ax, cs
        push    eax
        push    dword inVirtual8086Mode
        iretd

inVirtual8086Mode:
        smsw    ax
        test    al, 1
        jz      notTaken
        mov     ax, 4C00h
        int     21h
noManager:
        mov     ax, 4C01h
        int     21h
notTaken:
        mov     ax, 4C02h
        int     21h

deviceName      db      'EMMXXXX0', 0
reply           times 8 db 0
gdtr            dw      0FFh
gdtBase         dd      0
idtr            dw      7FFh
idtBase         dd      0
