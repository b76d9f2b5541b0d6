// What a conversion tells the person beyond its result code: why a picture
// could not be read (which record or opcode, where, what was wrong), or
// what a picture that did convert left out. The note goes out in a message
// box, as the other translators tell theirs; a host that runs without a
// screen collects the boxes and prints them.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A detail that a reader found, kept until the record or opcode it belongs
// to is named with it. The first detail of a conversion stays.
struct ConversionNote {
  char detail[160];
};

// Sets the note's detail unless one is already there.
void NoteDetail(ConversionNote* note, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Shows one message box with the formatted text.
void ShowConversionNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "8,000,000" for 8000000: sizes a person reads at a glance.
struct GroupedNumber {
  char text[32];
};
GroupedNumber Grouped(uint64_t value);
