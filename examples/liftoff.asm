; LIFTOFF.ASM - a tokenised C64 BASIC program, written as data for KARVEL.
;
;   karvel liftoff             writes LIFTOFF.PRG, a BASIC program file
;   listra liftoff             lists it again as text
;
; Every BASIC line is: the address of the next line, the line number, the
; text with its keywords as token bytes, and a 0 byte. The labels give the
; links, so lines can be added without counting bytes. Single quotes give
; the PETSCII code of a character; a semicolon is written between double
; quotes, which keep it from starting a comment.
; The program is:
;
;   10 PRINT "{CLR}COUNTDOWN: READY"
;   20 FOR I=5 TO 1 STEP-1
;   30 PRINT I;"{GRAPHICS}";
;   40 NEXT
;   50 IF I=0 THEN GOTO 70
;   60 PRINT "NOT REACHED"
;   70 PRINT:PRINT "LIFT OFF: ";CHR$(81)
;   80 END

PRINT     = $99               ; BASIC keyword tokens
FOR       = $81
NEXT      = $82
GOTO      = $89
IF        = $8B
END       = $80
TO        = $A4
THEN      = $A7
STEP      = $A9
MINUS     = $AB
EQUALS    = $B2
CHRS      = $C7
QUOTE     = $22
CLR       = $93               ; PETSCII clear-screen code

          *=$0801
LINE10    .WORD LINE20,10
          .BYTE PRINT,QUOTE,CLR
          .ASC "COUNTDOWN: READY"
          .BYTE QUOTE,0
LINE20    .WORD LINE30,20
          .BYTE FOR,'I',EQUALS,'5',TO,'1',STEP,MINUS,'1',0
LINE30    .WORD LINE40,30
          .BYTE PRINT,'I',";",QUOTE
          .BYTE $B0,$C3,$AE,$DD ; graphics characters
          .BYTE QUOTE,";",0
LINE40    .WORD LINE50,40
          .BYTE NEXT,0
LINE50    .WORD LINE60,50
          .BYTE IF,'I',EQUALS,'0',THEN,GOTO,'7','0',0
LINE60    .WORD LINE70,60
          .BYTE PRINT,QUOTE
          .ASC "NOT REACHED"
          .BYTE QUOTE,0
LINE70    .WORD LINE80,70
          .BYTE PRINT,':',PRINT,QUOTE
          .ASC "LIFT OFF: "
          .BYTE QUOTE,";",CHRS,'(','8','1',')',0
LINE80    .WORD PROGRAMEND,80
          .BYTE END,0
PROGRAMEND .WORD 0
