// The text opcodes of the PICT writer: font numbers and the font name
// record, the text face and size, LongText and the anchoring of the text
// point by the Label's alignment.
#pragma once

#include <stdint.h>

#include "picture/model/symbol.h"

// The face-name buffer the font lookup and the text callback work in.
inline constexpr int FACE_NAME_BUFFER = 128;

// The most characters one LongText carries (its count is one byte).
inline constexpr int32_t PICT_MAX_TEXT_RUN = 255;

// Maps the face name in `name` (a FACE_NAME_BUFFER-byte buffer holding a
// NUL-terminated name) to a Mac name and font number: MacFontTable first,
// then the conversion's ExtraFontList, which numbers unknown faces from 256
// on (20 of them; later ones get 1). The text callback may then rewrite the
// name and the number. 0, or ERR_NO_MEMORY when a new row cannot be had.
int16_t PictFontNumber(char* name, uint16_t* number);

// The font name record (0x2C) and TxFont for the face; no face, or one that
// comes back empty, is "system" with 0.
int16_t PutFontName(const char* face);

// TxFace with the Windows style bits turned into QuickDraw's.
int16_t PutTxFace(uint8_t style);
// The QuickDraw face byte of Windows style bits (1 bold, 2 italic, 4 strike
// out, 8 underline): bold and italic stay, underline becomes 4, strike-out
// goes, bits above 8 stay.
uint8_t QuickDrawFace(uint8_t windowsStyle);

int16_t PutTxSize(int16_t size);

// LongText at the scaled point with n characters of text (at most 255; the
// caller splits longer texts), mapped to Mac Roman unless they are a symbol
// font's. With a text callback set, the callback sees the copied characters
// first (selector 4).
int16_t PutLongText(SymbolPoint point, int32_t n, const char* text, bool symbolFont);

// DHText: n characters (at most 255) drawn dh picture pixels right of where
// the text opcode before drew, mapped and seen by the callback as LongText's.
int16_t PutDHText(uint8_t dh, int32_t n, const char* text, bool symbolFont);

// Moves the point by the alignment within the box (L, T, R, B) and down by
// |height| x divisorY.
void AnchorTextPoint(SymbolPoint* point, const SymbolRect& box, uint8_t alignment, int16_t height);
