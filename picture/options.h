// The caller's options of the conversion in progress, and the parsing of
// their option text.
#pragma once

#include <stdint.h>

struct FilterOptions;

// The current conversion's FilterOptions, 0 when the caller passed none:
// every use then behaves as with all fields zero.
extern FilterOptions* gOptions;

// Parses optionText for the metafile-to-PICT direction: "-p" and "-w" set
// OPT_P, "-v" asks for progress 0 to 100 unless the caller set a range;
// '/' works as '-', letters in either case, other letters are ignored.
// A null record or an empty text does nothing. Returns 0.
int16_t ParsePictOptions(FilterOptions* options);
