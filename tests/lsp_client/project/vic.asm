; größe ☃ 𝄞 vic.asm, included by main.asm, with LF line ends
BORDER = $D020 ; größe ☃ 𝄞
SETCOLOR LDA #5 ; größe ☃ 𝄞
 STA BORDER ; größe ☃ 𝄞
 RTS ; größe ☃ 𝄞
SETCOLOR NOP ; größe ☃ 𝄞
