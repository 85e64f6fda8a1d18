#!/usr/bin/env python3
"""How much of the real code DORMIK and da65 find, on programs with known truth.

For each program the truth says, byte by byte, which bytes of the loaded range come
from instructions:
  cc65  the debug file of ld65: bytes of the segments CODE, ONCE, STARTUP and LOWCODE
        are code, all others (EXEHDR, RODATA, DATA, INIT) data. The compiled C
        modules carry spans, and none of their data spans lies in a code segment;
        the library modules carry none, so for them the segment decides, and the
        pieces of the library that mix code and data (the map of ld65 tells where)
        are left out of the measure. Real labels
        are the symbols of the label file and the debug file whose address is a code
        byte (the linker's own __NAME__ symbols left out).
  acme  the report of ACME: a line whose statement is a mnemonic gives its opcode
        and operand as code, every other byte is data; the real labels are the named
        labels (not the anonymous - and +) at code bytes.

Each tool's output is read back to bytes: DORMIK's --labels source through KARVEL's
compiling list, da65's through the address comments of --comments 4. A byte a tool
calls code is one inside an instruction line; a labelled line is a line that begins
with a label, at its address.

Usage: code_truth.py WORKDIR DORMIK KARVEL
WORKDIR holds manifest.txt: one line per program, "NAME KIND", with NAME.prg and,
for cc65, NAME.dbg, NAME.lbl and NAME.map, for acme NAME.rep beside it.
"""
import os
import re
import subprocess
import sys

MNEMONICS = set(
    "adc and asl bcc bcs beq bit bmi bne bpl brk bvc bvs clc cld cli clv cmp cpx cpy "
    "dec dex dey eor inc inx iny jmp jsr lda ldx ldy lsr nop ora pha php pla plp rol "
    "ror rti rts sbc sec sed sei sta stx sty tax tay tsx txa txs tya".split())
CODE_SEGMENTS = {"CODE", "ONCE", "STARTUP", "LOWCODE"}

# Length of each documented opcode; an ACME line gives its opcode first.
OPCODE_LENGTH = {}
for length, codes in (
        (1, "00 08 0A 18 28 2A 38 40 48 4A 58 60 68 6A 78 88 8A 98 9A A8 AA B8 BA C8 CA "
            "D8 E8 EA F8"),
        (2, "01 05 06 09 10 11 15 16 21 24 25 26 29 30 31 35 36 41 45 46 49 50 51 55 56 "
            "61 65 66 69 70 71 75 76 81 84 85 86 90 91 94 95 96 A0 A1 A2 A4 A5 A6 A9 B0 "
            "B1 B4 B5 B6 C0 C1 C4 C5 C6 C9 D0 D1 D5 D6 E0 E1 E4 E5 E6 E9 F0 F1 F5 F6"),
        (3, "0D 0E 19 1D 1E 20 2C 2D 2E 39 3D 3E 4C 4D 4E 59 5D 5E 6C 6D 6E 79 7D 7E 8C "
            "8D 8E 99 9D AC AD AE B9 BC BD BE CC CD CE D9 DD DE EC ED EE F9 FD FE")):
    for code in codes.split():
        OPCODE_LENGTH[int(code, 16)] = length


def ReadProgram(path):
    data = open(path, "rb").read()
    return data[0] | data[1] << 8, data[2:]


def ParseRecords(path):
    """The debug file as (kind, {key: value}) pairs."""
    records = []
    for line in open(path, encoding="latin-1"):
        kind, _, rest = line.rstrip("\n").partition("\t")
        fields = {}
        for match in re.finditer(r'(\w+)=("[^"]*"|[^,]*)', rest):
            fields[match.group(1)] = match.group(2).strip('"')
        records.append((kind, fields))
    return records


def LibraryPieces(path):
    """(module, segment, offset, size) of each library module in an ld65 map."""
    pieces, module = [], None
    for line in open(path, encoding="latin-1"):
        if line.startswith("Segment list"):
            break
        match = re.match(r"^\S.*\((.+)\):$", line)
        if match or re.match(r"^\S", line):
            module = match.group(1) if match else None
            continue
        match = re.match(r"^\s+(\w+)\s+Offs=([0-9A-F]+)\s+Size=([0-9A-F]+)", line)
        if match and module:
            pieces.append((module, match.group(1), int(match.group(2), 16),
                           int(match.group(3), 16)))
    return pieces


def Cc65Truth(name, load, size):
    code, unsure = set(), set()
    segments = {}
    records = ParseRecords(name + ".dbg")
    for kind, fields in records:
        # Overlays go to files of their own; only the segments of this file count.
        if kind != "seg" or fields.get("oname") != os.path.basename(name) + ".prg":
            continue
        start = load + int(fields["ooffs"]) - 2
        segments[fields["name"]] = start
        if fields["name"] in CODE_SEGMENTS:
            code.update(range(start, start + int(fields["size"], 16)))
    # The library keeps self-modifying routines in DATA beside its variables, and
    # the driver kernel of the extended memory keeps its stand-in driver, code, in
    # RODATA; its modules carry no spans, so nothing tells their bytes apart: they
    # count for neither side.
    for module, segment, offset, length in LibraryPieces(name + ".map"):
        if segment in segments and (segment == "DATA" or module == "em-kernel.o"):
            unsure.update(range(segments[segment] + offset, segments[segment] + offset + length))
    labels = set()
    for line in open(name + ".lbl", encoding="latin-1"):
        words = line.split()
        if len(words) == 3 and words[0] == "al" and not words[2].startswith(".__"):
            labels.add(int(words[1], 16))
    for kind, fields in records:
        if kind == "sym" and fields.get("type") == "lab" and "val" in fields:
            labels.add(int(fields["val"], 16))
    return code, {a for a in labels if a in code and load <= a < load + size}, unsure


def AcmeTruth(name, load, size):
    code, labels, pending = set(), set(), None
    for line in open(name + ".rep", encoding="latin-1"):
        match = re.match(r"^\s*\d+  (?:([0-9a-f]{4}) ([0-9a-f]*))?", line)
        if not match:
            continue
        source = line.rstrip("\n")[32:].split(";", 1)[0]
        label = None
        if source[:1] not in ("", " ", "\t"):
            words = source.split(None, 1) + [""]
            label, source = words[0], words[1]
            if label.startswith(("-", "+", "!")) or source.startswith("="):
                label = None
        # Statements may share a line (": !pet ..."); equates give no bytes.
        statements = [part.split() for part in source.split(":")]
        statements = [words for words in statements if words and "=" not in words]
        if not match.group(2):
            # A label alone on its line names the next line that holds bytes.
            pending = label or pending
            continue
        label = label or pending
        pending = None
        address = int(match.group(1), 16)
        if statements and statements[0][0].lower() in MNEMONICS:
            opcode = int(match.group(2)[:2], 16)
            code.update(range(address, address + OPCODE_LENGTH.get(opcode, 1)))
            if label:
                labels.add(address)
    return code, {a for a in labels if load <= a < load + size}, set()


def DormikFound(listing):
    """Code bytes and labelled addresses of a KARVEL compiling list."""
    code, labelled = set(), set()
    if not os.path.exists(listing):
        return code, labelled
    for line in open(listing, encoding="latin-1"):
        match = re.match(r"^([0-9A-F]{4})  ((?:[0-9A-F]{2} ?)+)(?:\.\.\.)?(.*?)\s+\d+\)  (.*)$",
                         line.rstrip("\r\n"))
        if not match:
            continue
        address = int(match.group(1), 16)
        source = match.group(4)
        if match.group(3).strip():
            code.update(range(address, address + len(match.group(2).split())))
        if source[:1] not in ("", " ", "\t", ";", "*"):
            labelled.add(address)
    return code, labelled


def Da65Found(path):
    code, labelled, pending = set(), set(), False
    if not os.path.exists(path):
        return code, labelled
    for line in open(path, encoding="latin-1"):
        line = line.rstrip("\n")
        labelled_here = bool(re.match(r"^[A-Za-z_@][\w@]*:", line))
        match = re.search(r";\s([0-9A-F]{4}) ((?:[0-9A-F]{2} )+)", line)
        if not match:
            pending = pending or (labelled_here and line.rstrip().endswith(":"))
            continue
        address = int(match.group(1), 16)
        if labelled_here or pending:
            labelled.add(address)
        pending = False
        statement = re.sub(r"^[A-Za-z_@][\w@]*:", "", line).split()
        if statement and statement[0].lower() in MNEMONICS:
            code.update(range(address, address + len(match.group(2).split())))
    return code, labelled


def Run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def Measure(found, labelled, truth, labels, unsure, load, size):
    found = {a for a in found if load <= a < load + size} - unsure
    hit = len(found & truth)
    return {"found": len(found), "hit": hit, "truth": len(truth),
            "labels": len(labels), "on": len(labels & labelled)}


def Ratio(a, b):
    return a / b if b else 1.0


def main():
    work, dormik, karvel = sys.argv[1:4]
    rows = []
    for entry in open(os.path.join(work, "manifest.txt")):
        name, kind = entry.split()
        base = os.path.join(work, name)
        load, body = ReadProgram(base + ".prg")
        size = len(body)
        truth, labels, unsure = (Cc65Truth if kind == "cc65" else AcmeTruth)(base, load, size)

        Run([dormik, name + ".prg", name + "_d.asm", "--labels"], work)
        Run([karvel, name + "_d.asm", name + "_d.prg", "/L", "/R=" + name + "_d.rep"], work)
        ours = DormikFound(base + "_d.rep")
        ours_rebuilds = (os.path.exists(base + "_d.prg")
                         and open(base + "_d.prg", "rb").read() == open(base + ".prg", "rb").read())

        open(base + ".bin", "wb").write(body)
        Run(["da65", "--cpu", "6502", "--start-addr", str(load), "--comments", "4",
             "-o", name + "_da.s", name + ".bin"], work)
        theirs = Da65Found(base + "_da.s")
        Run(["cl65", "-t", "none", "--start-addr", str(load), "-o", name + "_da.bin",
             name + "_da.s"], work)
        theirs_rebuilds = (os.path.exists(base + "_da.bin")
                           and open(base + "_da.bin", "rb").read() == body)

        rows.append((name, kind, size, len(unsure),
                     Measure(*ours, truth, labels, unsure, load, size), ours_rebuilds,
                     Measure(*theirs, truth, labels, unsure, load, size), theirs_rebuilds))

    head = "%-16s %-5s %6s %6s | %7s %7s %6s %4s | %7s %7s %6s %4s"
    print("code found against the assemblers' own truth: precision, recall, share of"
          " real labels on labelled lines, rebuilds")
    print(head % ("program", "truth", "bytes", "code", "dormik", "recall", "labels", "same",
                  "da65", "recall", "labels", "same"))
    print(head % ("", "", "", "", "prec.", "", "", "", "prec.", "", "", ""))
    line = "%-16s %-5s %6d %6d | %7.4f %7.3f %5.1f%% %4s | %7.4f %7.3f %5.1f%% %4s"
    totals = [dict.fromkeys(("found", "hit", "truth", "labels", "on"), 0) for _ in range(2)]
    same = [0, 0]
    for name, kind, size, _, ours, ours_same, theirs, theirs_same in rows:
        cells = []
        for index, (m, rebuilt) in enumerate(((ours, ours_same), (theirs, theirs_same))):
            for key in m:
                totals[index][key] += m[key]
            same[index] += rebuilt
            cells += [Ratio(m["hit"], m["found"]), Ratio(m["hit"], m["truth"]),
                      100 * Ratio(m["on"], m["labels"]), "yes" if rebuilt else "NO"]
        print(line % (name, kind, size, ours["truth"], *cells))
    cells = []
    for index in range(2):
        m = totals[index]
        cells += [Ratio(m["hit"], m["found"]), Ratio(m["hit"], m["truth"]),
                  100 * Ratio(m["on"], m["labels"]), "%d/%d" % (same[index], len(rows))]
    total = "%-16s %-5s %6s %6d | %7.4f %7.3f %5.1f%% %5s| %7.4f %7.3f %5.1f%% %5s"
    print(total % ("total", "", "", totals[0]["truth"], *cells))
    print("real labels: %d; bytes called code: dormik %d, da65 %d; library bytes of code"
          " and data mixed, left out: %d" % (totals[0]["labels"], totals[0]["found"],
                                       totals[1]["found"], sum(row[3] for row in rows)))


if __name__ == "__main__":
    main()
