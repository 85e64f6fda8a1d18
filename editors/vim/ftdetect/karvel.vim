" KARVEL sources by their extension.
autocmd BufRead,BufNewFile *.asm,*.ASM setfiletype karvel
