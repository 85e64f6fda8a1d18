#!/usr/bin/env python3
"""Generates benchmark sources for the assembler and its peers.

  flat LINES DIALECT      a flat program: a label on every line, absolute,X
                          instructions, backward branches, JSRs to labels anywhere,
                          .BYTE lines, the program counter reset every 10,000 lines
  symbols COUNT DIALECT   COUNT distinct labels, each line using an earlier one
  gotoloop FILLER         a .GOTO/.IF loop of 65,000 turns after FILLER lines (KARVEL only)

DIALECT is karvel, 64tass or acme. The same seed gives the same program for all three.
"""
import random
import sys


def label(n):
    return "L%06d" % n


def directives(dialect):
    if dialect == "acme":
        return "!byte", "*=$0801"
    return ".BYTE" if dialect == "karvel" else ".byte", "*=$0801"


def flat(lines, dialect):
    rng = random.Random(64)
    byte, origin = directives(dialect)
    out = []
    for n in range(lines):
        if n % 10000 == 0:
            out.append("        " + origin)
        kind = n % 8
        if kind == 0:
            statement = "LDA $%04X,X" % rng.randrange(0x1000, 0xF000)
        elif kind == 1:
            statement = "STA $%04X,X" % rng.randrange(0x1000, 0xF000)
        elif kind == 2 and n % 10000 > 4:
            statement = "BNE " + label(n - rng.randrange(1, 4))
        elif kind == 3:
            statement = "JSR " + label(rng.randrange(lines))
        elif kind == 4:
            statement = "%s %d,%d,%d,$%02X" % (byte, rng.randrange(256), rng.randrange(256), rng.randrange(256),
                                               rng.randrange(256))
        elif kind == 5:
            statement = "INX"
        elif kind == 6:
            statement = "CMP #$%02X" % rng.randrange(256)
        else:
            statement = "LDY $%04X,X" % rng.randrange(0x1000, 0xF000)
        out.append("%-8s%s" % (label(n), statement))
    return out


def symbols(count, dialect):
    rng = random.Random(65)
    out = ["        *=$1000"]
    for n in range(count):
        if n % 20000 == 0 and n:
            out.append("        *=$1000")
        target = label(rng.randrange(n)) if n else "$1000"
        out.append("%-8sLDA %s" % (label(n), target))
    return out


def gotoloop(filler):
    out = ["        *=$C000"] + ["        NOP" for _ in range(filler)]
    out += ["COUNT   := 0", "        .LABEL LOOP", "COUNT   := COUNT + 1",
            "        .IF COUNT < 65000 .GOTO LOOP", "        RTS"]
    return out


def main():
    mode = sys.argv[1]
    if mode == "flat":
        lines = flat(int(sys.argv[2]), sys.argv[3])
    elif mode == "symbols":
        lines = symbols(int(sys.argv[2]), sys.argv[3])
    else:
        lines = gotoloop(int(sys.argv[2]))
    if len(sys.argv) > 3 and sys.argv[3] == "acme":
        lines = [line.lower() for line in lines]
    sys.stdout.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
