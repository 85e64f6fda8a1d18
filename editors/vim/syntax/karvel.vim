" Vim syntax file for KARVEL 6510 assembly sources (the kit's editors/vim folder).
" Put syntax/ and ftdetect/ into ~/.vim (or a package); *.asm files then use it.
if exists("b:current_syntax")
  finish
endif
syntax case ignore
syntax match karvelComment ";.*$" contains=@Spell
syntax region karvelString start=+"+ end=+"+ end=+$+ oneline
syntax match karvelDirective "\.\%(OPT\|INCLUDE\|INCBIN\|LABEL\|GOTO\|IF\|END\|BYTE\|WORD\|ASC\|TEXT\|SCRL\|SCRU\|ENTRY\)\>"
syntax keyword karvelMnemonic ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRK BVC BVS CLC CLD CLI CLV CMP CPX CPY DEC DEX DEY EOR INC INX INY JMP JSR LDA LDX LDY LSR NOP ORA PHA PHP PLA PLP ROL ROR RTI RTS SBC SEC SED SEI STA STX STY TAX TAY TSX TXA TXS TYA
syntax match karvelNumber "\$\x\+\>"
syntax match karvelNumber "%[01]\+\>"
syntax match karvelNumber "\<\d\+\>"
syntax match karvelLabel "^[A-Za-z_]\w*"
highlight default link karvelComment Comment
highlight default link karvelString String
highlight default link karvelDirective PreProc
highlight default link karvelMnemonic Statement
highlight default link karvelNumber Number
highlight default link karvelLabel Label
let b:current_syntax = "karvel"
