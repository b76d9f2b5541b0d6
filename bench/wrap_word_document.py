#!/usr/bin/env python3
"""Wraps a flat Word file (as the Word 6 export writes it) in a compound file
with its one stream "WordDocument", as Word keeps documents and as antiword
and the import read them, at any size (FAT sectors past the header's 109 are
listed in DIFAT sectors).

usage: wrap_word_document.py <flat.doc> <compound.doc>
"""
import struct
import sys

SECTOR = 512
END, FAT_MARK, DIFAT_MARK, FREE, NO_STREAM = 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC, 0xFFFFFFFF, 0xFFFFFFFF


def directory_entry(name, kind, child, start, size):
    encoded = name.encode('utf-16-le')
    entry = bytearray(128)
    entry[:len(encoded)] = encoded
    struct.pack_into('<HBB', entry, 64, len(encoded) + 2, kind, 1)
    struct.pack_into('<III', entry, 68, NO_STREAM, NO_STREAM, child)
    struct.pack_into('<II', entry, 116, start, size)
    return bytes(entry)


def wrap(stream):
    # Padded so that the stream stays out of the mini stream.
    stream = stream + bytes(max(0, 4096 - len(stream)))
    data = (len(stream) + SECTOR - 1) // SECTOR
    fats, difats = 1, 0
    while True:
        difats = max(0, (fats - 109 + 126) // 127)
        need = (data + 1 + fats + difats + 127) // 128
        if need <= fats:
            break
        fats = need
    directory = data
    first_fat = data + 1
    first_difat = first_fat + fats
    fat = [FREE] * (128 * fats)
    for i in range(data):
        fat[i] = END if i + 1 == data else i + 1
    fat[directory] = END
    for i in range(fats):
        fat[first_fat + i] = FAT_MARK
    for i in range(difats):
        fat[first_difat + i] = DIFAT_MARK
    fat_list = [first_fat + i for i in range(fats)]

    header = bytearray(SECTOR)
    header[:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into('<HHHHH', header, 24, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into('<II', header, 44, fats, directory)
    struct.pack_into('<I', header, 56, 4096)
    struct.pack_into('<III', header, 60, END, 0, END)
    struct.pack_into('<II', header, 68, first_difat if difats else END, difats)
    for i in range(109):
        struct.pack_into('<I', header, 76 + 4 * i, fat_list[i] if i < fats else FREE)

    out = bytearray(header)
    out += stream + bytes(data * SECTOR - len(stream))
    entries = directory_entry('Root Entry', 5, 1, END, 0) + directory_entry('WordDocument', 2, NO_STREAM, 0, len(stream))
    empty = bytearray(128)
    struct.pack_into('<III', empty, 68, NO_STREAM, NO_STREAM, NO_STREAM)
    out += entries + bytes(empty) * 2
    out += struct.pack('<%dI' % len(fat), *fat)
    rest = fat_list[109:]
    for i in range(difats):
        part = rest[127 * i:127 * (i + 1)]
        part += [FREE] * (127 - len(part))
        out += struct.pack('<128I', *part, first_difat + i + 1 if i + 1 < difats else END)
    return bytes(out)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], 'rb') as source:
        wrapped = wrap(source.read())
    with open(sys.argv[2], 'wb') as target:
        target.write(wrapped)
