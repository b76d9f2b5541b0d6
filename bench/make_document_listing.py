#!/usr/bin/env python3
"""Writes a document listing (the form `filterhost import --listing` prints
and `filterhost export` reads) of a large document, for whole-process
measurements: a header, a footer and <paragraphs> paragraphs of six runs in
mixed faces, sizes, colours and character formats, tab stops every fifth
paragraph. Exported through word6trans or wp51trans it makes the large
documents the imports are measured on; 30500 paragraphs give a Word 6 file
of about 8 MB, 124000 one of about 33 MB.

usage: make_document_listing.py <paragraphs> <listing.txt>
"""
import sys

PARAGRAPH = '  paragraph indents=0,0,0 line=0 lines before=0 points after=6 points\n'
FLAGS = ['none', 'bold', 'italic', 'bold,italic', 'underline']
WORDS = 'the quick brown fox jumps over the lazy dog while seven tax forms wait'.split()


def write(paragraphs, out):
    out.write('page margins=72,72,90,90 gap=36 columns=1 first-page=1 first-note=1\n'
              'settings 1,0,0,0,0,0,1,1\ngeometry none\n')
    out.write('story header 1\nrun "Running head\\x0D" size=10 face="Arial" family=0x20 color=black flags=none '
              'align=center\n' + PARAGRAPH)
    out.write('story footer 4\nrun "Page foot\\x0D" size=10 face="Arial" family=0x20 color=black flags=italic '
              'align=right\n' + PARAGRAPH)
    out.write('story main\n')
    for i in range(paragraphs):
        tabs = '  tabs 36,left 144,decimal\n' if i % 5 == 0 else '  tabs\n'
        for r in range(6):
            text = ' '.join(WORDS[(i + r + k) % len(WORDS)] for k in range(3 + (i + r) % 5)) + ' '
            if r == 5:
                text += '\\x0D'
            out.write('run "%s" size=%d face="%s" family=0x10 color=%s flags=%s align=%s\n' % (
                text, 12 if r % 3 else 10, 'Times New Roman' if r % 2 else 'Arial', 'black' if r != 4 else 'red',
                FLAGS[(i + r) % 5], ['left', 'justify', 'center'][i % 3]))
            out.write(PARAGRAPH)
            if r == 0:
                out.write(tabs)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], 'w') as listing:
        write(int(sys.argv[1]), listing)
