; SCREEN.ASM - included by HELLO.ASM.
;
; An included file starts with empty symbol tables: it defines the names it
; needs itself, and its labels become known to the including file.

SCREENRAM = $0400
COLOURMAP = $D800
BLANK     = $20
WHITE     = 1

; Fills the screen with blanks and the colour memory with white.
CLEARSCREEN LDX #0
_FILL     LDA #BLANK
          STA SCREENRAM,X
          STA SCREENRAM+$100,X
          STA SCREENRAM+$200,X
          STA SCREENRAM+$2E8,X
          LDA #WHITE
          STA COLOURMAP,X
          STA COLOURMAP+$100,X
          STA COLOURMAP+$200,X
          STA COLOURMAP+$2E8,X
          INX
          BNE _FILL
          RTS
