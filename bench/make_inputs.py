#!/usr/bin/env python3
"""Deterministic large inputs for bench/side_by_side.sh: the same bytes on
every run, so that ours and the peer's times compare across runs.

  make_inputs.py drawing N          a drawing description of N objects (cgmexport)
  make_inputs.py pic N              the same drawing in pic, for pic2plot/plot
  make_inputs.py wmf N              a metafile of N shapes and texts (wmffilter import)
  make_inputs.py table ROWS COLS    a table description (texttrans export)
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


if __name__ == "__main__":
    kind, args = sys.argv[1], sys.argv[2:]
    {"drawing": lambda: drawing(int(args[0])), "pic": lambda: pic(int(args[0])), "wmf": lambda: wmf(int(args[0])),
     "table": lambda: table(int(args[0]), int(args[1]))}[kind]()
