// The property modifiers (sprms) of one run: the paragraph's (style index,
// justification, indents, spacing, tabs) and the characters' (toggles,
// colour, face, size), built from the writer's copy of the host's call.
#pragma once

#include <stdint.h>

#include "documents/word6/writer/export_fonts.h"
#include "documents/word6/writer/export_record.h"

// Enough for the longest list either builder makes, with the special
// character modifiers appended.
inline constexpr int kSprmCapacity = 128;

struct SprmList {
  uint8_t bytes[kSprmCapacity];
  int length;

  void Byte(uint32_t value) { bytes[length++] = static_cast<uint8_t>(value); }
  void Word(uint32_t value) {
    Byte(value & 0xFF);
    Byte(value >> 8 & 0xFF);
  }
  void Append(const uint8_t* more, int count) {
    for (int i = 0; i < count; ++i) Byte(more[i]);
  }
};

// The special character modifiers: special character on, picture at 0.
inline constexpr uint8_t kSpecialCharProps[8] = {0x75, 0x01, 0x44, 0x04, 0x00, 0x00, 0x00, 0x00};

// Twips of a host value in a unit: the unit is the integer part of the
// host's 16.16 unit field (0 points, 1 millimetres, 2 inches, 3 tenths of
// a metre, -1 lines beyond single spacing); other units give 0.
int32_t HostUnitsToTwips(int32_t value, int32_t unit);

// The integer part of a 16.16 unit field (a plain -1 is lines too).
inline int32_t UnitCode(int32_t field) { return field >> 16; }

// Word's colour index of a DOC_COLOR_*; an index outside the table is black.
uint8_t HostColorToIco(uint8_t color);

// A space before or after of more than 10 lines is taken as points before
// the modifiers are built.
void NormaliseParagraphUnits(ParagraphRecord* paragraph);

// The paragraph's list: style index 0, then the modifiers; always even.
// `cp` 0 writes the justification even when it is left.
void BuildParagraphSprms(const ExportRecordCopy& copy, int32_t cp, SprmList* out);

// The characters' list; always holds at least the face.
void BuildCharSprms(const ExportRecordCopy& copy, ExportFontTable* fonts, SprmList* out);
