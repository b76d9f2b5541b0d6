#!/usr/bin/env python3
"""Deterministic large inputs for bench/side_by_side.sh: the same bytes on
every run, so that ours and the peer's times compare across runs.

  make_inputs.py drawing N          a drawing description of N shapes (cgmexport)
  make_inputs.py pic N              the same N shapes in pic, for pic2plot/plot
  make_inputs.py wmf N              a metafile of N shapes and texts (wmffilter import)
  make_inputs.py table ROWS COLS    a table description (texttrans export)
The output goes to standard output.
"""
import math
import struct
import sys

out = sys.stdout.buffer
WORDS = ["Varnok", "total", "north", "Dorvel", "quarterly", "margin", "region", "sales"]


def shapes(n):
    """The one list of shapes both sides of the CGM comparison draw, in the
    description's units (y downwards): rectangles, ovals, arcs, polygons of
    24 points, freehand lines of 24 points and texts, each filled shape with
    a grey of its own. Each shape: (kind, x, y, width, height, grey, extra)."""
    for i in range(n):
        x, y = (i * 37) % 1800, (i * 53) % 1300
        grey = (i * 5) % 256
        kind = ("rect", "oval", "arc", "polygon", "freehand", "text")[i % 6]
        extra = None
        if kind == "arc":
            extra = (i * 15) % 360  # a quarter circle from this start, clockwise
        elif kind in ("polygon", "freehand"):
            # 24 points around the box, each a little in or out
            extra = []
            for k in range(24):
                r = 0.5 if (k + i) % 3 else 0.4
                a = 2 * math.pi * k / 24
                extra.append((round(75 + 75 * r * 2 * math.cos(a)), round(60 + 60 * r * 2 * math.sin(a))))
        elif kind == "text":
            extra = f"Sales {i} north"
        yield kind, x, y, 150, 120, grey, extra


def drawing(n):
    """The shapes as filterhost's drawing description (cgmexport)."""
    lines = ["picture 0 0 2000 1500"]
    for kind, x, y, w, h, grey, extra in shapes(n):
        box = f"{x} {y} {x + w} {y + h}"
        fill = f"#{grey:02x}{grey:02x}{grey:02x}"
        if kind == "rect": lines.append(f"rect {box} pen=#000000 fill={fill}")
        elif kind == "oval": lines.append(f"oval {box} pen=#000000 fill={fill}")
        elif kind == "arc": lines.append(f"arc {x} {y} {x + h} {y + h} start={extra} sweep=90 pen=#000000")
        elif kind == "polygon":
            points = ";".join(f"{px},{py}" for px, py in extra)
            lines.append(f"polygon {box} points={points} closed pen=#000000 fill={fill}")
        elif kind == "freehand":
            points = ";".join(f"{px},{py}" for px, py in extra)
            lines.append(f"freehand {box} points={points} pen=#000000")
        else: lines.append(f'text {box} text="{extra}" size=12')
    out.write(("\n".join(lines) + "\n").encode())


def pic(n):
    """The same shapes in pic (pic2plot's input, y upwards, in hundreds of
    the description's units), for plot -T cgm."""
    def at(x, y): return f"({x / 100:g},{-y / 100:g})"
    lines = [".PS"]
    for kind, x, y, w, h, grey, extra in shapes(n):
        fill = f"fill {1 - grey / 255:.3f}"  # pic's fill is the share of black
        if kind == "rect": lines.append(f"box wid {w / 100:g} ht {h / 100:g} with .nw at {at(x, y)} {fill}")
        elif kind == "oval": lines.append(f"ellipse wid {w / 100:g} ht {h / 100:g} with .nw at {at(x, y)} {fill}")
        elif kind == "arc":
            r = h / 2
            cx, cy = x + r, y + r
            start, end = math.radians(extra), math.radians(extra + 90)
            a = at(cx + r * math.sin(start), cy - r * math.cos(start))
            b = at(cx + r * math.sin(end), cy - r * math.cos(end))
            lines.append(f"arc cw from {a} to {b} with .c at {at(cx, cy)}")
        elif kind in ("polygon", "freehand"):
            points = [at(x + px, y + py) for px, py in extra]
            if kind == "polygon": points.append(points[0])
            lines.append("line from " + " to ".join(points) + (f" {fill}" if kind == "polygon" else ""))
        else: lines.append(f'"{extra}" at {at(x + w / 2, y + h / 2)}')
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
