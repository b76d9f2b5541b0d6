// The caller's options of the conversion in progress, and the parsing of
// their option text.
#pragma once

#include <stdint.h>

struct FilterOptions;

// The current conversion's FilterOptions, 0 when the caller passed none:
// every use then behaves as with all fields zero.
extern FilterOptions* gOptions;

// Parses the record's optionText: "-p" sets OPT_P, "-w" sets wFlag, "-v"
// asks for progress 0 to 100 unless the caller set a range; '/' works as
// '-', letters in either case, other letters are ignored. Never reads past
// the field, even without a terminator. A null record or an empty text
// does nothing. Returns 0.
int16_t ParseOptionText(FilterOptions* options, uint32_t wFlag);

// The metafile-to-PICT direction: "-w" sets OPT_P as "-p" does.
int16_t ParsePictOptions(FilterOptions* options);

// The PICT-to-metafile direction: "-w" sets OPT_NO_PLACEABLE.
int16_t ParseWmfOptions(FilterOptions* options);
