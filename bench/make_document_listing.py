#!/usr/bin/env python3
"""Writes a document listing (the form `filterhost import --listing` prints
and `filterhost export` reads) of a large document, for whole-process
measurements: a header, a footer and <paragraphs> paragraphs of six runs in
mixed faces, sizes, colours and character formats, tab stops every fifth
paragraph. Exported through word6trans or wp51trans it makes the large
documents the imports are measured on; 30500 paragraphs give a Word 6 file
of about 8 MB, 124000 one of about 33 MB.

With --terse it writes <runs> short runs instead, as a person or a script
writes a listing: each run line names only what changes (every third run
is bold, the one after it plain again), one paragraph line for the whole
text, a paragraph end every eighth run; runs of <characters> characters
(default 16), so that a run takes about 30 listing bytes at 16 characters
and about 64 at 50. With --notes <n> the main text also holds n note
references, each with its own note story (every other one with a mark of
its own), for measuring how the export's cost grows with the notes.

usage: make_document_listing.py <paragraphs> <listing.txt>
       make_document_listing.py --terse [--characters <n>] [--notes <n>] <runs> <listing.txt>
"""
import sys

PARAGRAPH = '  paragraph indents=0,0,0 line=0 lines before=0 points after=6 points\n'
FLAGS = ['none', 'bold', 'italic', 'bold,italic', 'underline']
WORDS = 'the quick brown fox jumps over the lazy dog while seven tax forms wait'.split()
SETUP = ('page margins=72,72,90,90 gap=36 columns=1 first-page=1 first-note=1\n'
         'settings 1,0,0,0,0,0,1,1\ngeometry none\n')
HEADER_AND_FOOTER = ('story header 1\nrun "Running head\\x0D" size=10 face="Arial" family=0x20 color=black flags=none '
                     'align=center\n' + PARAGRAPH +
                     'story footer 4\nrun "Page foot\\x0D" size=10 face="Arial" family=0x20 color=black flags=italic '
                     'align=right\n' + PARAGRAPH)


def write(paragraphs, out):
    out.write(SETUP + HEADER_AND_FOOTER + 'story main\n')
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


def write_terse(runs, characters, notes, out):
    words = ' '.join(WORDS) + ' '
    texts = [(words * (characters // len(words) + 2))[k:k + characters] for k in range(len(WORDS))]
    out.write(SETUP + HEADER_AND_FOOTER)
    # Notes come before the main text in the order of their references,
    # as an import lists them.
    for n in range(notes):
        out.write('story note mark="%s"\nrun "Note %d.\\x0D"\n' % ('*' if n % 2 else '', n))
    out.write('story main\n')
    every = runs // notes if notes else 0
    for i in range(runs):
        text = texts[i % len(texts)]
        if every and i % every == 0 and i // every < notes:
            text += '\\x05'
        if i % 8 == 7:
            text += '\\x0D'
        flags = ' flags=bold' if i % 3 == 0 else ' flags=none' if i % 3 == 1 else ''
        if i == 0:
            flags += ' size=12 face="Times New Roman" family=0x10 color=black align=left\n' + PARAGRAPH + '  tabs'
        out.write('run "%s"%s\n' % (text, flags))


def main(argv):
    terse = '--terse' in argv
    characters, notes = 16, 0
    args = [a for a in argv if a != '--terse']
    while len(args) > 2 and args[0] in ('--characters', '--notes'):
        if args[0] == '--characters':
            characters = int(args[1])
        else:
            notes = int(args[1])
        args = args[2:]
    if len(args) != 2 or (not terse and (characters != 16 or notes)):
        sys.exit(__doc__)
    with open(args[1], 'w') as listing:
        if terse:
            write_terse(int(args[0]), characters, notes, listing)
        else:
            write(int(args[0]), listing)


if __name__ == '__main__':
    main(sys.argv[1:])
