#!/usr/bin/env python3
"""Deterministic large inputs for bench/side_by_side.sh: the same bytes on
every run, so that ours and the peer's times compare across runs.

  make_inputs.py drawing N          a drawing description of N objects (cgmexport)
  make_inputs.py pic N              the same drawing in pic, for pic2plot/plot
  make_inputs.py wmf N              a metafile of N shapes and texts (wmffilter import)
  make_inputs.py table ROWS COLS    a table description (texttrans export)
  make_inputs.py listing PARAS      a document listing of PARAS paragraphs (word6trans, wp51trans)
  make_inputs.py compound FLAT      a compound file holding FLAT as its WordDocument stream
The output goes to standard output.
"""
import struct
import sys

out = sys.stdout.buffer
WORDS = ["Varnok", "total", "north", "Dorvel", "quarterly", "margin", "region", "sales"]


def drawing(n):
    lines = ["picture 0 0 2000 1500"]
    for i in range(n):
        x, y = (i * 37) % 1800, (i * 53) % 1300
        box = f"{x} {y} {x + 150} {y + 120}"
        colour = f"#{(i * 5) % 256:02x}80{(i * 3) % 256:02x}"
        kind = i % 7
        if kind == 0: lines.append(f"rect {box} pen=#000000 fill={colour}")
        elif kind == 1: lines.append(f"oval {box} fill={colour}")
        elif kind == 2: lines.append(f"roundrect {box} diameter=24 fill={colour}")
        elif kind == 3: lines.append(f"arc {box} start={i % 360} sweep=120 fill=none")
        elif kind == 4: lines.append(f"line {box} arrows=end penwidth=2")
        elif kind == 5: lines.append(f"polygon {box} points=0,0;150,0;75,120;10,60 closed fill={colour}")
        else: lines.append(f'text {box} text="Sales {i} north" size=12')
    out.write(("\n".join(lines) + "\n").encode())


def pic(n):
    lines = [".PS"]
    for i in range(n):
        x, y = ((i * 37) % 1800) / 100, -((i * 53) % 1300) / 100
        grey = ((i * 5) % 256) / 255
        kind = i % 7
        if kind == 0: lines.append(f"box wid 1.5 ht 1.2 with .nw at ({x:g},{y:g}) fill {grey:.3f}")
        elif kind == 1: lines.append(f"ellipse wid 1.5 ht 1.2 with .nw at ({x:g},{y:g}) fill {grey:.3f}")
        elif kind == 2: lines.append(f"box wid 1.5 ht 1.2 rad 0.12 with .nw at ({x:g},{y:g}) fill {grey:.3f}")
        elif kind == 3: lines.append(f"arc from ({x:g},{y:g}) to ({x + 1.5:g},{y - 1.2:g})")
        elif kind == 4: lines.append(f"arrow from ({x:g},{y:g}) to ({x + 1.5:g},{y - 1.2:g}) thick 2")
        elif kind == 5:
            lines.append(f"line from ({x:g},{y:g}) to ({x + 1.5:g},{y:g}) to ({x + 0.75:g},{y - 1.2:g})"
                         f" to ({x + 0.1:g},{y - 0.6:g}) to ({x:g},{y:g}) fill {grey:.3f}")
        else: lines.append(f'"Sales {i} north" at ({x + 0.75:g},{y - 0.6:g})')
    lines.append(".PE")
    out.write(("\n".join(lines) + "\n").encode())


def wmf(n):
    """A placeable metafile: pens, brushes and a font made and deleted
    around rectangles, ellipses, polygons, lines and text, as drawing
    programs write them."""
    records = []

    def record(function, *words, data=b""):
        body = struct.pack(f"<{len(words)}H", *(w & 0xFFFF for w in words)) + data
        if len(body) % 2: body += b"\0"
        records.append(struct.pack("<IH", 3 + len(body) // 2, function) + body)

    record(0x020B, 0, 0)          # SetWindowOrg
    record(0x020C, 1500, 2000)    # SetWindowExt
    font = struct.pack("<5h8B", -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0) + b"Arial\0\0\0"
    for i in range(n):
        x, y = (i * 37) % 1800, (i * 53) % 1300
        colour = ((i * 5) % 256) | (128 << 8) | (((i * 3) % 256) << 16)
        # objects 0 and 1: a pen and a brush, selected, used, deleted
        record(0x02FA, 0, 1 + i % 3, 0, 0, 0)                                  # CreatePenIndirect
        record(0x02FC, 0, colour & 0xFFFF, colour >> 16, 0)                    # CreateBrushIndirect
        record(0x012D, 0)
        record(0x012D, 1)
        kind = i % 5
        if kind == 0: record(0x041B, y + 120, x + 150, y, x)                   # Rectangle
        elif kind == 1: record(0x0418, y + 120, x + 150, y, x)                 # Ellipse
        elif kind == 2: record(0x0324, 4, x, y, x + 150, y, x + 75, y + 120, x + 10, y + 60)  # Polygon
        elif kind == 3:
            record(0x0214, y, x)                                               # MoveTo
            record(0x0213, y + 120, x + 150)                                   # LineTo
        else:
            record(0x02FB, data=font)                                          # CreateFontIndirect
            record(0x012D, 2)
            text = f"Sales {i} north".encode()
            record(0x0521, len(text), data=text + (b"\0" if len(text) % 2 else b"") + struct.pack("<2h", y, x))
            record(0x01F0, 2)
        record(0x01F0, 0)                                                      # DeleteObject
        record(0x01F0, 1)
    record(0x0000)
    body = b"".join(records)
    largest = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 3, largest, 0)
    placeable = struct.pack("<IhhhhhHI", 0x9AC6CDD7, 0, 0, 0, 2000, 1500, 1440, 0)
    check = 0
    for k in range(0, 20, 2): check ^= struct.unpack_from("<H", placeable, k)[0]
    out.write(placeable + struct.pack("<H", check) + header + body)


def table(rows, cols):
    for r in range(rows):
        cells = [str(r * 37 + c * 11) if c % 3 == 0 else WORDS[(r + c) % 7] for c in range(cols)]
        out.write(("|".join(cells) + "\n").encode())


def listing(paragraphs):
    lines = ["page margins=72,72,90,90 gap=36 columns=1 first-page=1 first-note=1",
             "story main"]
    for p in range(paragraphs):
        words = " ".join(WORDS[(p * 3 + k) % len(WORDS)] for k in range(14))
        lines.append(f'run "Paragraph {p}: {words}, " size=11 face="Arial" flags=none align=left')
        lines.append(f'run "in bold {p % 97}" flags=bold')
        lines.append(f'run " and plain again.\\x0D" flags=none')
    out.write(("\n".join(lines) + "\n").encode())


def compound(flat_path):
    """The flat document as the stream "WordDocument" of a compound file,
    laid out as stream sectors, the directory, FAT and DIFAT sectors."""
    stream = open(flat_path, "rb").read()
    stream += b"\0" * max(0, 4096 - len(stream))
    stream += b"\0" * (-len(stream) % 512)
    data = len(stream) // 512
    fats, difats = 1, 0
    while True:
        total = data + 1 + fats + difats
        need_fats = (total + 127) // 128
        need_difats = max(0, (need_fats - 109 + 126) // 127)
        if (need_fats, need_difats) == (fats, difats): break
        fats, difats = need_fats, need_difats
    directory, first_fat, first_difat = data, data + 1, data + 1 + fats
    end, free = 0xFFFFFFFE, 0xFFFFFFFF
    fat = [free] * (128 * fats)
    for k in range(data): fat[k] = k + 1 if k + 1 < data else end
    fat[directory] = end
    for k in range(fats): fat[first_fat + k] = 0xFFFFFFFD
    for k in range(difats): fat[first_difat + k] = 0xFFFFFFFC
    header = bytearray(512)
    header[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into("<HHHHH", header, 24, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<II", header, 44, fats, directory)
    struct.pack_into("<IIIII", header, 56, 4096, end, 0, first_difat if difats else end, difats)
    for k in range(109): struct.pack_into("<I", header, 76 + 4 * k, first_fat + k if k < fats else free)

    def entry(name, kind, child, start, size):
        e = bytearray(128)
        encoded = name.encode("utf-16-le")
        e[0:len(encoded)] = encoded
        struct.pack_into("<HBB", e, 64, len(encoded) + 2, kind, 1)
        struct.pack_into("<III", e, 68, free, free, child)
        struct.pack_into("<II", e, 116, start, size)
        return bytes(e)
    empty = bytearray(128)
    struct.pack_into("<III", empty, 68, free, free, free)
    dir_sector = entry("Root Entry", 5, 1, end, 0) + entry("WordDocument", 2, free, 0, len(stream)) + bytes(empty) * 2
    fat_bytes = struct.pack(f"<{len(fat)}I", *fat)
    difat_bytes = b""
    rest = list(range(first_fat + 109, first_fat + fats))
    for k in range(difats):
        chunk = rest[127 * k:127 * (k + 1)]
        chunk += [free] * (127 - len(chunk))
        difat_bytes += struct.pack("<128I", *chunk, first_difat + k + 1 if k + 1 < difats else end)
    out.write(bytes(header) + stream + dir_sector + fat_bytes + difat_bytes)


if __name__ == "__main__":
    kind, args = sys.argv[1], sys.argv[2:]
    {"drawing": lambda: drawing(int(args[0])), "pic": lambda: pic(int(args[0])), "wmf": lambda: wmf(int(args[0])),
     "table": lambda: table(int(args[0]), int(args[1])), "listing": lambda: listing(int(args[0])),
     "compound": lambda: compound(args[0])}[kind]()
