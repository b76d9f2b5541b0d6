#!/usr/bin/env python3
"""Builds the WordPerfect 5.1 reader's extended-character table by asking
libwpd's wpd2text how it reads each character of WordPerfect's sets 1 to 8.

For every set a probe document holds each character number 0 to 255 in a
paragraph of its own between two marks ("<" 0xC0 number set 0xC0 ">");
wpd2text reads it back and the script keeps each character that wpd2text
shows as one Windows-1252 character. The result is written as C++ source:

    tools/wp51_charset_probe.py > documents/wp51/format/wp_charset_readings.cpp
"""
import os
import struct
import subprocess
import sys
import tempfile

SETS = range(1, 9)
PREFIX_BYTES = 16


def probe_document(charset):
    prefix = b"\xffWPC" + struct.pack("<I", PREFIX_BYTES) + bytes([1, 10, 0, 1, 0, 0, 0, 0])
    text = bytearray()
    for number in range(256):
        text += b"<" + bytes([0xC0, number, charset, 0xC0]) + b">\n"
    return prefix + bytes(text)


def windows1252(shown):
    """The Windows-1252 byte wpd2text's reading stands for, or None. A blank
    is what wpd2text shows for numbers a set does not define."""
    if len(shown) != 1 or ord(shown) <= 0x20 or ord(shown) == 0x7F:
        return None
    try:
        encoded = shown.encode("cp1252")
    except UnicodeEncodeError:
        return None
    return encoded[0] if len(encoded) == 1 else None


def readings(charset, folder):
    path = os.path.join(folder, "set%d.wp" % charset)
    with open(path, "wb") as f:
        f.write(probe_document(charset))
    out = subprocess.run(["wpd2text", path], check=True, capture_output=True).stdout.decode("utf-8")
    lines = out.split("\n")
    found = {}
    for number in range(256):
        line = lines[number]
        if not (line.startswith("<") and line.endswith(">")):
            sys.exit("set %d number %d: unexpected line %r" % (charset, number, line))
        ansi = windows1252(line[1:-1])
        if ansi is not None:
            found[number] = (ansi, line[1:-1])
    return found


def main():
    with tempfile.TemporaryDirectory() as folder:
        table = {charset: readings(charset, folder) for charset in SETS}
    print("// Written by tools/wp51_charset_probe.py from what libwpd's wpd2text shows")
    print("// for each character of WordPerfect's sets 1 to 8: the Windows-1252")
    print("// character it shows, or 0 where it shows none. Run the script again")
    print("// to build it afresh.")
    print('#include "documents/wp51/format/wp_charset.h"')
    print()
    print("const uint8_t kWpCharsetReadings[kWpProbedSets][256] = {")
    for charset in SETS:
        print("    // set %d" % charset)
        print("    {")
        row = table[charset]
        for start in range(0, 256, 16):
            cells = ", ".join("0x%02X" % row[n][0] if n in row else "0" for n in range(start, start + 16))
            print("        %s," % cells)
        print("    },")
    print("};")


if __name__ == "__main__":
    main()
