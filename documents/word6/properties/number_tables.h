// The number texts of paragraph auto-numbering: Roman numerals, ordinals
// and English words for the numbers 1 to 25 (index n - 1).
#pragma once

constexpr int kNumberTableSize = 25;

extern const char* const kRomanUpper[kNumberTableSize];
extern const char* const kRomanLower[kNumberTableSize];
extern const char* const kOrdinalNumbers[kNumberTableSize];
extern const char* const kCardinalWords[kNumberTableSize];
extern const char* const kOrdinalWords[kNumberTableSize];
