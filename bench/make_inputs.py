#!/usr/bin/env python3
"""Deterministic large inputs for bench/side_by_side.sh: the same bytes on
every run, so that ours and the peer's times compare across runs.

  make_inputs.py drawing N [shapes] a drawing description of N shapes (cgmexport);
                                    with `shapes`, no texts among them
  make_inputs.py plotmeta N [shapes] the same N shapes as a GNU metafile, plot's input
  make_inputs.py wmf N              a metafile of N shapes and texts (wmffilter import)
  make_inputs.py table ROWS COLS    a table description (texttrans export)
The output goes to standard output.
"""
import math
import struct
import sys

out = sys.stdout.buffer
WORDS = ["Varnok", "total", "north", "Dorvel", "quarterly", "margin", "region", "sales"]


def shapes(n, texts=True):
    """The one list of shapes both sides of the CGM comparison draw, in the
    description's units (y downwards), a 150 by 120 box each: rectangles,
    ovals, rounded boxes, quarter arcs, lines with an arrowhead at their
    end, closed polygons and open freehand lines of 24 points, and (with
    `texts`) texts of four words. Every shape has a pen colour and width
    of its own; the closed ones a fill colour too. Each shape:
    (kind, x, y, pen, width, fill, extra)."""
    kinds = ("rect", "oval", "roundrect", "arc", "line", "polygon", "freehand") + (("text",) if texts else ())
    for i in range(n):
        x, y = (i * 37) % 1800, (i * 53) % 1300
        kind = kinds[i % len(kinds)]
        pen = ((i * 7) % 256, (i * 3) % 128, (i * 11) % 256)
        fill = ((i * 5) % 256, 128 + (i * 13) % 128, (i * 17) % 256)
        width = 1 + i % 3
        extra = None
        if kind == "arc":
            extra = (i * 15) % 360  # a quarter circle from this start, clockwise on the page
        elif kind in ("polygon", "freehand"):
            # 24 points around the box, each a little in or out
            extra = []
            for k in range(24):
                r = 0.5 if (k + i) % 3 else 0.4
                a = 2 * math.pi * k / 24
                extra.append((round(75 + 75 * r * 2 * math.cos(a)), round(60 + 60 * r * 2 * math.sin(a))))
        elif kind == "text":
            extra = f"Sales {i} north region"
        yield kind, x, y, pen, width, fill, extra


W, H = 150, 120          # every shape's box
ROUND = 24               # a rounded box's corner diameter
ARROW_LENGTH, ARROW_WIDTH = 14, 5
TEXT_SIZE = 12


def drawing(n, texts=True):
    """The shapes as filterhost's drawing description (cgmexport)."""
    lines = ["picture 0 0 2000 1500"]
    for kind, x, y, pen, width, fill, extra in shapes(n, texts):
        box = f"{x} {y} {x + W} {y + H}"
        p = "#%02x%02x%02x" % pen
        attrs = f"pen={p} penwidth={width}"
        filled = f"{attrs} fill=#%02x%02x%02x" % fill
        if kind == "rect": lines.append(f"rect {box} {filled}")
        elif kind == "oval": lines.append(f"oval {box} {filled}")
        elif kind == "roundrect": lines.append(f"roundrect {box} diameter={ROUND} {filled}")
        elif kind == "arc": lines.append(f"arc {x} {y} {x + H} {y + H} start={extra} sweep=90 {attrs}")
        elif kind == "line":
            lines.append(f"line {box} arrows=end arrowlength={ARROW_LENGTH} arrowwidth={ARROW_WIDTH} {attrs}")
        elif kind == "polygon":
            points = ";".join(f"{px},{py}" for px, py in extra)
            lines.append(f"polygon {box} points={points} closed {filled}")
        elif kind == "freehand":
            points = ";".join(f"{px},{py}" for px, py in extra)
            lines.append(f"freehand {box} points={points} {attrs}")
        else: lines.append(f'text {box} text="{extra}" size={TEXT_SIZE} colour={p}')
    out.write(("\n".join(lines) + "\n").encode())


def plotmeta(n, texts=True):
    """The same shapes as a GNU metafile in its portable form (plot's own
    input), in the description's units with y turned upwards. Each shape
    sets its pen colour, line width and fill (colour, or none) as the
    description's line does. The rounded box is a path of four lines and
    four quarter arcs; the arrowhead a filled polygon in the pen's colour,
    as plot has no arrowheads; the text is Helvetica, which plot's CGM
    output keeps as text (TEXT elements), where its default Hershey fonts
    would be drawn as strokes."""
    def c(rgb): return " ".join(str(v * 257) for v in rgb)
    def at(px, py): return f"{px:g} {1500 - py:g}"  # a point of the description, y turned upwards
    lines = ["#PLOT 2", "o", "e", "j 0.0005 0 0 0.0005 0 0.125", "FHelvetica", f"7 {TEXT_SIZE}"]
    for kind, x, y, pen, width, fill, extra in shapes(n, texts):
        lines.append(f"- {c(pen)}")
        if kind == "text":
            lines += [f"$ {at(x, y + TEXT_SIZE)}", f"Tlx{extra}"]
            continue
        lines.append(f"0 {width}")
        if kind in ("rect", "oval", "roundrect", "polygon"):
            lines += [f"D {c(fill)}", "L 1"]
        else:
            lines.append("L 0")
        if kind == "rect": lines += [f"3 {at(x, y)} {at(x + W, y + H)}", "E"]
        elif kind == "oval": lines += [f"{{ {at(x + W / 2, y + H / 2)} {W / 2:g} {H / 2:g} 0", "E"]
        elif kind == "roundrect":
            r = ROUND / 2
            l, t, rt, b = x, y, x + W, y + H
            # plot turns an arc anticlockwise: the path goes round that way.
            lines += [f"$ {at(l + r, t)}", f"1 {at(l + r, t + r)} {at(l + r, t)} {at(l, t + r)}",
                      f") {at(l, b - r)}", f"1 {at(l + r, b - r)} {at(l, b - r)} {at(l + r, b)}",
                      f") {at(rt - r, b)}", f"1 {at(rt - r, b - r)} {at(rt - r, b)} {at(rt, b - r)}",
                      f") {at(rt, t + r)}", f"1 {at(rt - r, t + r)} {at(rt, t + r)} {at(rt - r, t)}",
                      f") {at(l + r, t)}", "E"]
        elif kind == "arc":
            # Clockwise from the start: anticlockwise from the end.
            r = H / 2
            cx, cy = x + r, y + r
            start, end = math.radians(extra), math.radians(extra + 90)
            lines += [f"1 {at(cx, cy)} {at(round(cx + r * math.sin(end), 2), round(cy - r * math.cos(end), 2))} "
                      f"{at(round(cx + r * math.sin(start), 2), round(cy - r * math.cos(start), 2))}", "E"]
        elif kind == "line":
            # The line, then its head: tip, one barb, a notch on the line, the other barb.
            x1, y1 = x + W, y + H
            d = math.hypot(W, H)
            ux, uy = W / d, H / d
            bx, by = x1 - ARROW_LENGTH * ux, y1 - ARROW_LENGTH * uy
            head = [(x1, y1), (bx - ARROW_WIDTH * uy, by + ARROW_WIDTH * ux), (bx + 2 * ux, by + 2 * uy),
                    (bx + ARROW_WIDTH * uy, by - ARROW_WIDTH * ux), (x1, y1)]
            lines += [f"$ {at(x, y)}", f") {at(round(bx, 2), round(by, 2))}", "E", f"D {c(pen)}", "L 1", "0 1",
                      f"$ {at(x1, y1)}"] + [f") {at(round(hx, 2), round(hy, 2))}" for hx, hy in head[1:]] + ["E"]
        else:
            points = [at(x + px, y + py) for px, py in extra]
            if kind == "polygon": points.append(points[0])
            lines += [f"$ {points[0]}"] + [f") {p}" for p in points[1:]] + ["E"]
    lines.append("x")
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
    texts = args[1:2] != ["shapes"]
    {"drawing": lambda: drawing(int(args[0]), texts), "plotmeta": lambda: plotmeta(int(args[0]), texts),
     "wmf": lambda: wmf(int(args[0])),
     "table": lambda: table(int(args[0]), int(args[1]))}[kind]()
