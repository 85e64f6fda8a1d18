; HELLO.ASM - a small C64 program for the KARVEL assembler.
;
; It clears the screen, prints a greeting through the KERNAL, puts a second
; line straight into screen memory and then runs the border through a table
; of colours until a key is pressed.
;
;   karvel hello /S /L /T      writes HELLO.PRG and the report HELLO.REP
;
; Load HELLO.PRG on a C64 or in an emulator and type RUN; the BASIC line at
; the start of the program jumps into the machine code.

CHROUT    = $FFD2            ; KERNAL: print the character in A
GETIN     = $FFE4            ; KERNAL: read a key into A, 0 when none
BORDER    = $D020
RASTER    = $D012
SCREEN    = $0400
COLOURS   = $0C00            ; where COLOURS.PRG loads (see .INCBIN below)
COLOURCOUNT = 16

; Expressions are worked out strictly from left to right, so a product
; inside a sum needs its parentheses.
ROW       := 12
MIDDLE    = SCREEN + (ROW * 40) + 12

          *=$0801
; 10 SYS 2061
BASIC     .WORD BASICEND,10
          .BYTE $9E            ; the SYS token
          .ASC "2061"
          .BYTE 0
BASICEND  .WORD 0              ; end of the BASIC program

START     JSR CLEARSCREEN
          LDX #0
_TITLE    LDA TITLE,X          ; print the title through the KERNAL
          BEQ _GREETING
          JSR CHROUT
          INX
          BNE _TITLE
_GREETING LDX #GREETINGEND-GREETING-1
_COPY     LDA GREETING,X       ; screen codes go straight to the screen
          STA MIDDLE,X
          DEX
          BPL _COPY

ANIMATE   LDY #0
_NEXT     STY INDEX
          LDA COLOURS,Y
          STA BORDER
          LDX #4               ; each colour stays for four frames
_HOLD     JSR WAITFRAME
          DEX
          BNE _HOLD
          JSR GETIN
          BNE _QUIT
          LDY INDEX
          INY
          CPY #COLOURCOUNT
          BNE _NEXT
          BEQ ANIMATE
_QUIT     LDA #14              ; light blue, as after power-on
          STA BORDER
          RTS

; Waits until the raster beam has passed line 255 once.
WAITFRAME LDA RASTER
          CMP #$FF
          BNE WAITFRAME
_LEAVE    LDA RASTER
          CMP #$FF
          BEQ _LEAVE
          RTS

INDEX     .BYTE 0
TITLE     .BYTE $13            ; cursor home
          .TEXT "hello from karvel!"
          .BYTE 0
GREETING  .SCRU "press a key"
GREETINGEND .BYTE 0

          .INCLUDE screen.asm
          .INCBIN colours.prg
