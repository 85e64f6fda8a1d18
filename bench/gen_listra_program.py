#!/usr/bin/env python3
"""Writes a tokenised BASIC program as a PRG file that fills $0801-$9FFF exactly:
linked lines of keywords, numbers, quoted texts and colons, then the end link at
$9FFE-$9FFF."""
import sys

START, LAST = 0x0801, 0x9FFF
# Line texts in token form: FOR I=1 TO 10:PRINT "HELLO, WORLD";I:NEXT I, and so on.
TEXTS = [
    b"\x81 I\xb21 \xa4 10:\x99 \"HELLO, WORLD\";I:\x82 I",
    b"\x8b A\xb31 \xa7 \x89 100:\x97 53280,\xc2(53281)\xaa1",
    b"\x88 A$\xb2\"\xc1\xc2\xc3 \\ \x5c GRAPHICS\":\x99 \xc8(A$,2);\xc7(65)",
    b"\x83 169,0,141,32,208,96,1,2,3,4,5,6,7,8,9:\x8f COMMENT \x99 \"X\"",
]


def main(path):
    data = bytearray()
    address, number, index = START, 10, 0
    while True:
        text = TEXTS[index % len(TEXTS)]
        room = LAST - 1 - address - 5  # text bytes that fit before the end link
        if room < len(text) + 5 + 16:
            text = (b"\x8f" + b"X" * room)[:room]  # the last line pads to the end
        link = address + 4 + len(text) + 1
        data += link.to_bytes(2, "little") + number.to_bytes(2, "little") + text + b"\0"
        address, number, index = link, number + 10, index + 1
        if len(text) == room:
            break
    data += b"\0\0"
    assert START + len(data) - 1 == LAST, hex(START + len(data) - 1)
    with open(path, "wb") as output:
        output.write(START.to_bytes(2, "little") + data)


if __name__ == "__main__":
    main(sys.argv[1])
