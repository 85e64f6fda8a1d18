; größe ☃ 𝄞 START: main.asm, the project's main source, with CR LF line ends
 * = $C000 ; größe ☃ 𝄞
 .INCLUDE vic.asm ; größe ☃ 𝄞
COUNT := 3 ; größe ☃ 𝄞
START LDX #COUNT ; größe ☃ 𝄞
_LOOP LDA TABLE,X ; größe ☃ 𝄞
 STA BORDER ; größe ☃ 𝄞
 DEX ; größe ☃ 𝄞
 BNE _LOOP ; größe ☃ 𝄞
 JSR SETCOLOR ; größe ☃ 𝄞
COUNT := COUNT+1 ; größe ☃ 𝄞
 JMP START ; größe ☃ 𝄞
CLEAR LDY #0 ; größe ☃ 𝄞
_LOOP DEY ; größe ☃ 𝄞
 BNE _LOOP ; größe ☃ 𝄞
 RTS ; größe ☃ 𝄞
TABLE .BYTE 2 3 ; größe ☃ 𝄞
 .IF 1 .GOTO DONE ; größe ☃ 𝄞
 NOP ; größe ☃ 𝄞
 .LABEL DONE ; größe ☃ 𝄞
