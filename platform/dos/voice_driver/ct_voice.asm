; CT-VOICE.DRV for the DOS PC: our own real-mode Sound Blaster voice driver,
; written from the card's public programming facts.
;
; The program loads this file at offset 0 of a segment of its own and enters
; it with a far call, the function number in BX:
;
;   1  set base port      AX = 210h..260h
;   2  set IRQ            AX = 2, 3, 5, 7 (2 is the AT's IRQ 9) or up to 15
;   3  initialise         gives AX = 0 ready, 1 no DSP at the port,
;                         2 no interrupt on the IRQ
;   4  speaker            AX = 0 off, else on
;   5  set status word    ES:DI = the word
;   6  play voice data    ES:DI = the first block; gives AX = 0 started,
;                         1 not initialised
;   9  terminate          stops the card, gives back the IRQ's vector and mask
;
; Other numbers leave AX as it came. Every function returns with DS, SS, SP
; and BP as it found them.
;
; The voice data are the blocks of a Creative Voice File after its header:
; a type byte and, but for the terminator, a 24-bit length and that many
; bytes. Sound (1) and its continuation (2) go to the DSP by 8-bit single-
; cycle DMA on channel 1, or as Creative ADPCM, split wherever the data cross
; a 64 KB DMA page. Silence (3) is the DSP's own pause. A marker (4) puts its
; value in the status word; text (5) and the extended blocks (8, 9) are
; passed over; repeat start (6) and end (7) loop the blocks between them.
; The terminator ends the data and clears the status word.
;
; The machine is a 386 or better, so 32-bit registers hold linear addresses.

        bits 16
        cpu 386
        org 0

; ---------------------------------------------------------------------------
; The card: DSP ports as offsets from the base port.
DSP_RESET               equ 06h
DSP_READ_DATA           equ 0Ah
DSP_WRITE               equ 0Ch         ; write data or command; bit 7 = busy
DSP_READ_STATUS         equ 0Eh         ; bit 7 = data waiting; reading it
                                        ; acknowledges the 8-bit interrupt
DSP_READY_ANSWER        equ 0AAh

; DSP commands.
CMD_SINGLE_CYCLE_8BIT   equ 14h         ; length - 1, low then high
CMD_ADPCM2_REFERENCE    equ 17h
CMD_ADPCM2              equ 16h
CMD_TIME_CONSTANT       equ 40h         ; 256 - 1,000,000 / rate
CMD_ADPCM4_REFERENCE    equ 75h
CMD_ADPCM4              equ 74h
CMD_ADPCM3_REFERENCE    equ 77h
CMD_ADPCM3              equ 76h
CMD_SILENCE             equ 80h         ; length - 1, low then high
CMD_HALT_DMA            equ 0D0h
CMD_SPEAKER_ON          equ 0D1h
CMD_SPEAKER_OFF         equ 0D3h
CMD_FORCE_INTERRUPT     equ 0F2h

; The 8237 DMA controller, channel 1.
DMA_CHANNEL             equ 1
DMA1_ADDRESS            equ 02h
DMA1_COUNT              equ 03h
DMA1_PAGE               equ 83h
DMA_MASK                equ 0Ah         ; bit 2 set masks, bits 0-1 channel
DMA_MODE                equ 0Bh
DMA_CLEAR_FLIP_FLOP     equ 0Ch
DMA_MODE_READ_SINGLE    equ 48h         ; single transfer, increment,
                                        ; memory to device, no auto-init

; The two interrupt controllers.
PIC1_COMMAND            equ 20h
PIC1_MASK               equ 21h
PIC2_COMMAND            equ 0A0h
PIC2_MASK               equ 0A1h
PIC_END_OF_INTERRUPT    equ 20h

; Voice data block types.
BLOCK_END               equ 0
BLOCK_SOUND             equ 1
BLOCK_CONTINUATION      equ 2
BLOCK_SILENCE           equ 3
BLOCK_MARKER            equ 4
BLOCK_REPEAT_START      equ 6
BLOCK_REPEAT_END        equ 7

REPEAT_FOREVER          equ 0FFFFh
STATUS_PLAYING          equ 0FFFFh

; Waits on the card: enough polls for a slow card, few enough that a
; missing one is noticed at once.
DSP_POLLS               equ 0FFFFh
INTERRUPT_POLLS         equ 0FFFFh

; The functions' answers.
READY                   equ 0
NO_DSP_AT_PORT          equ 1
NO_INTERRUPT            equ 2
PLAY_STARTED            equ 0
NOT_INITIALISED         equ 1

; ---------------------------------------------------------------------------
; The entry: offset 0, a short jump past our drivers' mark and this file's
; length in five decimal digits, which the PC reads before its first call
; (platform/voice_driver_mark.h).

entry:
        jmp     short dispatch
        db      "VORKELUND voice driver "
        db      '0' + DRIVER_BYTES / 10000 % 10, '0' + DRIVER_BYTES / 1000 % 10
        db      '0' + DRIVER_BYTES / 100 % 10, '0' + DRIVER_BYTES / 10 % 10
        db      '0' + DRIVER_BYTES % 10

dispatch:
        cmp     bx, FUNCTION_COUNT
        jae     .unknown
        push    ds
        push    cs
        pop     ds
        push    bx
        shl     bx, 1
        call    [functions + bx]
        pop     bx
        pop     ds
.unknown:
        retf

functions:
        dw      nothing                 ; 0
        dw      setBasePort             ; 1
        dw      setIrq                  ; 2
        dw      initialise              ; 3
        dw      speaker                 ; 4
        dw      setStatusWord           ; 5
        dw      play                    ; 6
        dw      nothing                 ; 7
        dw      nothing                 ; 8
        dw      terminate               ; 9
FUNCTION_COUNT equ ($ - functions) / 2

; ---------------------------------------------------------------------------
; The driver's state. As the card leaves the factory: 220h, IRQ 7.

basePort        dw 220h
irqLine         dw 7
ready           db 0
irqHooked       db 0
interruptSeen   db 0
playing         db 0

statusWord      dd 0                    ; far address; 0 = none given

oldVector       dd 0
oldMaskBit      db 0                    ; the IRQ's mask bit as found

; Where the walk through the voice data stands, as linear addresses.
nextBlock       dd 0
runAddress      dd 0                    ; the sound data still to send
runLeft         dd 0                    ; and how many bytes
runCommand      db 0                    ; DSP command for the rest of the run
runFirstCommand db 0                    ; and for its first transfer
firstTransfer   db 0
timeConstant    db 0
packing         db 0                    ; of the last sound block

loopStart       dd 0
loopPassesLeft  dw 0
inLoop          db 0
loopHeard       db 0                    ; something played in this pass

; DSP commands by packing: 8-bit, 4-bit, 2.6-bit and 2-bit ADPCM; a
; reference byte starts each fresh ADPCM run.
firstCommands   db CMD_SINGLE_CYCLE_8BIT, CMD_ADPCM4_REFERENCE
                db CMD_ADPCM3_REFERENCE, CMD_ADPCM2_REFERENCE
laterCommands   db CMD_SINGLE_CYCLE_8BIT, CMD_ADPCM4, CMD_ADPCM3, CMD_ADPCM2
PACKING_COUNT   equ 4

; ---------------------------------------------------------------------------
; Function 0, 7, 8 and the like: nothing.
nothing:
        ret

; Function 1: AX = base port.
setBasePort:
        mov     [basePort], ax
        ret

; Function 2: AX = IRQ.
setIrq:
        mov     [irqLine], ax
        ret

; Function 4: AX = 0 speaker off, else on. Without a card it does nothing.
speaker:
        cmp     byte [ready], 0
        je      .done
        mov     bl, CMD_SPEAKER_ON
        test    ax, ax
        jnz     .send
        mov     bl, CMD_SPEAKER_OFF
.send:
        call    dspWrite
.done:
        ret

; Function 5: ES:DI = status word.
setStatusWord:
        mov     [statusWord], di
        mov     [statusWord + 2], es
        ret

; ---------------------------------------------------------------------------
; Function 3: resets the DSP at the base port and checks that the card
; interrupts on the IRQ given. Gives AX.
initialise:
        call    terminate
        call    dspReset
        jnc     .dspAnswered
        mov     ax, NO_DSP_AT_PORT
        ret
.dspAnswered:
        call    hookIrq
        mov     byte [interruptSeen], 0
        mov     bl, CMD_FORCE_INTERRUPT
        call    dspWrite
        mov     cx, INTERRUPT_POLLS
.wait:
        cmp     byte [interruptSeen], 0
        jne     .interrupted
        push    cx
        mov     cx, 16
.pause:
        in      al, PIC1_MASK           ; an I/O read takes bus time
        loop    .pause
        pop     cx
        loop    .wait
        call    unhookIrq
        mov     ax, NO_INTERRUPT
        ret
.interrupted:
        mov     byte [ready], 1
        mov     ax, READY
        ret

; Function 6: ES:DI = the voice data. Gives AX.
play:
        cmp     byte [ready], 0
        jne     .ready
        mov     ax, NOT_INITIALISED
        ret
.ready:
        call    stopOutput
        xor     eax, eax
        mov     ax, es
        shl     eax, 4
        movzx   edx, di
        add     eax, edx
        mov     [nextBlock], eax
        mov     byte [inLoop], 0
        mov     byte [playing], 1
        mov     ax, STATUS_PLAYING
        call    writeStatus
        cli
        call    walkBlocks
        sti
        mov     ax, PLAY_STARTED
        ret

; Function 9: stops the output and gives back the IRQ. The status word is
; left as it stands and never written again.
terminate:
        cmp     byte [ready], 0
        je      .unhook
        call    stopOutput
.unhook:
        call    unhookIrq
        mov     byte [ready], 0
        mov     dword [statusWord], 0
        ret

; ---------------------------------------------------------------------------
; The card.

; DX = the base port plus a DSP port's offset.
%macro  port 1
        mov     dx, [basePort]
        add     dx, %1
%endmacro

; Writes BL to the DSP once it is not busy.
dspWrite:
        push    cx
        port    DSP_WRITE
        mov     cx, DSP_POLLS
.busy:
        in      al, dx
        test    al, 80h
        jz      .free
        loop    .busy
.free:
        mov     al, bl
        out     dx, al
        pop     cx
        ret

; Resets the DSP: 1 then 0 to the reset port, then the ready answer AAh
; arrives at the read port. Carry set when it does not.
dspReset:
        port    DSP_RESET
        mov     al, 1
        out     dx, al
        mov     cx, 8                   ; at least 3 microseconds
.hold:
        in      al, dx
        loop    .hold
        xor     al, al
        out     dx, al
        mov     cx, DSP_POLLS
.wait:
        port    DSP_READ_STATUS
        in      al, dx
        test    al, 80h
        jz      .next
        port    DSP_READ_DATA
        in      al, dx
        cmp     al, DSP_READY_ANSWER
        je      .answered
.next:
        loop    .wait
        stc
        ret
.answered:
        clc
        ret

; Halts a transfer in progress and masks the DMA channel.
stopOutput:
        cmp     byte [playing], 0
        je      .done
        mov     byte [playing], 0
        mov     bl, CMD_HALT_DMA
        call    dspWrite
        mov     al, 04h | DMA_CHANNEL
        out     DMA_MASK, al
.done:
        ret

; Writes AX to the status word, if one was given.
writeStatus:
        push    es
        push    bx
        les     bx, [statusWord]
        mov     dx, es
        or      dx, bx
        jz      .none
        mov     [es:bx], ax
.none:
        pop     bx
        pop     es
        ret

; ---------------------------------------------------------------------------
; The IRQ.

; Gives AL = vector, DX = the mask port, AH = the mask bit.
irqLayout:
        mov     cx, [irqLine]
        cmp     cx, 2
        jne     .notCascade
        mov     cx, 9                   ; the AT routes the bus's IRQ 2 to 9
.notCascade:
        and     cx, 0Fh
        mov     ah, 1
        cmp     cx, 8
        jae     .second
        shl     ah, cl
        mov     al, cl
        add     al, 08h
        mov     dx, PIC1_MASK
        ret
.second:
        sub     cx, 8
        shl     ah, cl
        mov     al, cl
        add     al, 70h
        mov     dx, PIC2_MASK
        ret

; Takes the IRQ's vector and unmasks it.
hookIrq:
        cmp     byte [irqHooked], 0
        jne     .done
        call    irqLayout
        push    es
        push    ax
        push    dx
        mov     ah, 35h                 ; get vector AL: ES:BX
        int     21h
        mov     [oldVector], bx
        mov     [oldVector + 2], es
        pop     dx
        pop     ax
        push    ax
        push    dx
        mov     dx, onInterrupt         ; set vector AL: DS:DX
        mov     ah, 25h
        int     21h
        pop     dx
        pop     ax
        pop     es
        cli
        mov     bl, ah
        in      al, dx
        and     ah, al
        mov     [oldMaskBit], ah
        not     bl
        and     al, bl
        out     dx, al
        sti
        mov     byte [irqHooked], 1
.done:
        ret

; Puts the IRQ's mask bit and vector back as they were.
unhookIrq:
        cmp     byte [irqHooked], 0
        je      .done
        call    irqLayout
        push    ax
        cli
        mov     bl, ah
        not     bl
        in      al, dx
        and     al, bl
        or      al, [oldMaskBit]
        out     dx, al
        sti
        pop     ax
        push    ds
        lds     dx, [oldVector]
        mov     ah, 25h
        int     21h
        pop     ds
        mov     byte [irqHooked], 0
.done:
        ret

; The card's interrupt: a transfer or a pause has ended, or the forced
; interrupt of the initialisation has come.
onInterrupt:
        pushad
        push    ds
        push    es
        push    cs
        pop     ds
        port    DSP_READ_STATUS         ; acknowledges the card
        in      al, dx
        mov     byte [interruptSeen], 1
        cmp     byte [playing], 0
        je      .endOfInterrupt
        cmp     dword [runLeft], 0
        je      .blockDone
        call    sendRun
        jmp     .endOfInterrupt
.blockDone:
        call    walkBlocks
.endOfInterrupt:
        mov     al, PIC_END_OF_INTERRUPT
        cmp     word [irqLine], 2
        je      .both
        cmp     word [irqLine], 8
        jb      .first
.both:
        out     PIC2_COMMAND, al
.first:
        out     PIC1_COMMAND, al
        pop     es
        pop     ds
        popad
        iret

; ---------------------------------------------------------------------------
; The walk through the voice data. Called with interrupts off, from play
; and from the interrupt. Starts the next transfer or pause, or ends.

; ES:BX = the linear address in EAX, BX below 16, so a block's header and
; fields never cross the segment's end.
addressOf:
        mov     bx, ax
        and     bx, 0Fh
        shr     eax, 4
        mov     es, ax
        ret

walkBlocks:
        mov     eax, [nextBlock]
        call    addressOf
        movzx   ecx, byte [es:bx]       ; the type
        cmp     cl, BLOCK_END
        je      .end
        mov     edx, [es:bx + 1]
        and     edx, 00FFFFFFh          ; the length
        mov     eax, [nextBlock]
        add     eax, 4                  ; the block's body
        lea     esi, [eax + edx]
        mov     [nextBlock], esi
        cmp     cl, BLOCK_SOUND
        je      .sound
        cmp     cl, BLOCK_CONTINUATION
        je      .continuation
        cmp     cl, BLOCK_SILENCE
        je      .silence
        cmp     cl, BLOCK_MARKER
        je      .marker
        cmp     cl, BLOCK_REPEAT_START
        je      .repeatStart
        cmp     cl, BLOCK_REPEAT_END
        je      .repeatEnd
        jmp     walkBlocks              ; text, extended and unknown blocks

.end:
        mov     byte [playing], 0
        xor     ax, ax
        jmp     writeStatus

.sound:
        cmp     edx, 2
        jb      walkBlocks
        mov     cl, [es:bx + 4]
        mov     [timeConstant], cl
        mov     cl, [es:bx + 5]
        cmp     cl, PACKING_COUNT
        jae     walkBlocks              ; a packing the DSP does not know
        mov     [packing], cl
        add     eax, 2
        sub     edx, 2
        mov     byte [firstTransfer], 1
        jmp     .startRun
.continuation:
        mov     byte [firstTransfer], 0
.startRun:
        test    edx, edx
        jz      walkBlocks
        mov     [runAddress], eax
        mov     [runLeft], edx
        movzx   si, byte [packing]
        mov     cl, [laterCommands + si]
        mov     [runCommand], cl
        mov     cl, [firstCommands + si]
        cmp     byte [firstTransfer], 0
        jne     .commandChosen
        mov     cl, [runCommand]
.commandChosen:
        mov     [runFirstCommand], cl
        call    sendTimeConstant
        mov     byte [loopHeard], 1
        jmp     sendRun

.silence:
        cmp     edx, 3
        jb      walkBlocks
        mov     cl, [es:bx + 6]
        mov     [timeConstant], cl
        mov     si, [es:bx + 4]         ; samples - 1
        call    sendTimeConstant
        mov     bl, CMD_SILENCE
        call    dspWrite
        mov     bx, si
        call    dspWrite
        mov     bl, bh
        call    dspWrite
        mov     dword [runLeft], 0
        mov     byte [loopHeard], 1
        ret

.marker:
        cmp     edx, 2
        jb      walkBlocks
        mov     ax, [es:bx + 4]
        call    writeStatus
        jmp     walkBlocks

; One loop is open at a time; a new start replaces it.
.repeatStart:
        cmp     edx, 2
        jb      walkBlocks
        mov     cx, [es:bx + 4]
        mov     [loopPassesLeft], cx
        mov     eax, [nextBlock]
        mov     [loopStart], eax
        mov     byte [inLoop], 1
        mov     byte [loopHeard], 0
        jmp     walkBlocks

; A pass that played nothing ends the loop, which would otherwise never
; give the program its time back.
.repeatEnd:
        cmp     byte [inLoop], 0
        je      walkBlocks
        cmp     byte [loopHeard], 0
        je      .leaveLoop
        mov     cx, [loopPassesLeft]
        cmp     cx, REPEAT_FOREVER
        je      .again
        test    cx, cx
        jz      .leaveLoop
        dec     word [loopPassesLeft]
.again:
        mov     eax, [loopStart]
        mov     [nextBlock], eax
        mov     byte [loopHeard], 0
        jmp     walkBlocks
.leaveLoop:
        mov     byte [inLoop], 0
        jmp     walkBlocks

; Command 40h and the block's time constant.
sendTimeConstant:
        mov     bl, CMD_TIME_CONSTANT
        call    dspWrite
        mov     bl, [timeConstant]
        jmp     dspWrite

; Sends the next piece of the run: as much as lies in the current 64 KB
; DMA page, programmed into channel 1, then the DSP's transfer command.
sendRun:
        mov     eax, [runAddress]
        mov     ecx, 10000h
        movzx   edx, ax
        sub     ecx, edx                ; bytes to the page's end
        cmp     ecx, [runLeft]
        jbe     .pieceChosen
        mov     ecx, [runLeft]
.pieceChosen:
        add     [runAddress], ecx
        sub     [runLeft], ecx
        dec     ecx                     ; the 8237 and the DSP count length - 1
        mov     si, cx

        mov     al, 04h | DMA_CHANNEL
        out     DMA_MASK, al
        out     DMA_CLEAR_FLIP_FLOP, al
        mov     al, DMA_MODE_READ_SINGLE | DMA_CHANNEL
        out     DMA_MODE, al
        mov     eax, [runAddress]
        sub     eax, ecx
        dec     eax                     ; the piece's start
        out     DMA1_ADDRESS, al
        mov     al, ah
        out     DMA1_ADDRESS, al
        shr     eax, 16
        out     DMA1_PAGE, al
        mov     ax, si
        out     DMA1_COUNT, al
        mov     al, ah
        out     DMA1_COUNT, al
        mov     al, DMA_CHANNEL
        out     DMA_MASK, al

        mov     bl, [runFirstCommand]
        call    dspWrite
        mov     bx, si
        call    dspWrite
        mov     bl, bh
        call    dspWrite
        mov     al, [runCommand]
        mov     [runFirstCommand], al
        ret

; The file ends here.
driverEnd:
DRIVER_BYTES equ driverEnd - entry
