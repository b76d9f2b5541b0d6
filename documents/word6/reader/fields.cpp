// Fields: the code between the field-begin character (19) and its separator
// (20) or end (21). PAGE, TIME, DATE and SYMBOL become the host's codes;
// every other field's result follows as ordinary text.
#include <ctype.h>
#include <string.h>

#include "documents/word6/properties/date_pictures.h"
#include "documents/word6/reader/reader_state.h"
#include "documents/support/support.h"

namespace {

constexpr int kFieldSeparator = 20;
constexpr int kFieldEnd = 21;
constexpr int kFieldTextSize = 255;
constexpr int kKeywordAreaSize = 32;

struct FieldCode {
  char text[kFieldTextSize + 1];
  int length;
  char keyword[kKeywordAreaSize + 1];
  int dateLetters;
  int timeSeparators;
  bool ended;  // the field end was read with the code
};

void ReadFieldCode(WordReader& reader, FieldCode& code) {
  memset(&code, 0, sizeof code);
  bool first = true;
  for (;;) {
    int c = NextChar(reader);
    if (c < 0 || c == kFieldSeparator) break;
    if (c == kFieldEnd) {
      code.ended = true;
      break;
    }
    if (first && c == ' ') {
      first = false;
      continue;
    }
    first = false;
    if (code.length < kFieldTextSize) code.text[code.length++] = static_cast<char>(c);
  }
  int keywordLength = 0;
  for (int i = 0; i < code.length && i < kKeywordAreaSize; ++i) {
    char c = code.text[i];
    if (c == 'd' || c == 'y') ++code.dateLetters;
    if (c == ':') ++code.timeSeparators;
  }
  while (keywordLength < code.length && keywordLength < kKeywordAreaSize && code.text[keywordLength] != ' ') {
    code.keyword[keywordLength] = code.text[keywordLength];
    ++keywordLength;
  }
}

// Compares the area's first characters with the keyword, ignoring case; a
// match clears them, so at most one keyword matches.
bool TakeKeyword(FieldCode& code, const char* keyword) {
  size_t n = strlen(keyword);
  for (size_t i = 0; i < n; ++i) {
    if (toupper(static_cast<unsigned char>(code.keyword[i])) != keyword[i]) return false;
  }
  memset(code.keyword, 0, n);
  return true;
}

void SkipToFieldEnd(WordReader& reader, const FieldCode& code) {
  if (code.ended) return;
  for (int c = NextChar(reader); c >= 0 && c != kFieldEnd; c = NextChar(reader)) {
  }
}

// The value of a switch ("\f", "\s") in the field text: the position where
// its value starts, or -1 when the switch is missing or has no value.
int SwitchValue(const FieldCode& code, char letter, int skip) {
  for (int i = 0; i + 1 < code.length; ++i) {
    if (code.text[i] != '\\' || code.text[i + 1] != letter) continue;
    int value = i + 2 + skip;
    if (value >= code.length || code.text[value] == '\\') return -1;
    return value;
  }
  return -1;
}

void TranslateSymbol(WordReader& reader, const FieldCode& code, RunText& run) {
  DocumentImportBlock* block = reader.block;
  int face = SwitchValue(code, 'f', 2);  // after a blank and a double quote
  if (face >= 0) {
    int n = 0;
    while (face + n < code.length && code.text[face + n] != '"' && n < 31) {
      block->faceName[n] = code.text[face + n];
      ++n;
    }
    block->faceName[n] = '\0';
  }
  int size = SwitchValue(code, 's', 1);  // after a blank
  if (size >= 0) {
    char digits[8] = {};
    int n = 0;
    while (size + n < code.length && code.text[size + n] != ' ' && code.text[size + n] != '.' && n < 7) {
      digits[n] = code.text[size + n];
      ++n;
    }
    block->fontSize = ParseDecimal(digits);
  }
  // The character's code: the number after "SYMBOL ".
  char digits[8] = {};
  int n = 0;
  for (int i = 7; i < code.length && code.text[i] != ' ' && n < 7; ++i) digits[n++] = code.text[i];
  int value = ParseDecimal(digits);
  // A code below 32 would forge one of the host's own codes.
  run.Put(value > 254 || value < 32 ? '*' : static_cast<uint8_t>(value));
}

// The host's code of a date or time field whose instruction is exactly
// one the writer writes (blanks around it aside); 0 for any other field.
uint8_t WrittenDateCode(const FieldCode& code) {
  int length = code.length;
  while (length > 0 && code.text[length - 1] == ' ') --length;
  for (const DatePicture& picture : kDatePictures) {
    if (strlen(picture.instruction) == static_cast<size_t>(length) &&
        memcmp(picture.instruction, code.text, static_cast<size_t>(length)) == 0) {
      return picture.hostCode;
    }
  }
  return 0;
}

}  // namespace

void TranslateField(WordReader& reader, RunText& run) {
  FieldCode code;
  ReadFieldCode(reader, code);
  if (const uint8_t written = WrittenDateCode(code)) {
    SkipToFieldEnd(reader, code);
    run.Put(written);
  } else if (TakeKeyword(code, "PAGE")) {
    SkipToFieldEnd(reader, code);
    run.Put(DOC_TXT_PAGE_NUMBER);
  } else if (TakeKeyword(code, "TIME")) {
    SkipToFieldEnd(reader, code);
    if (code.dateLetters > 0) {
      run.Put(DOC_TXT_DATE_FIRST);
      if (code.timeSeparators > 0) run.Put(' ');
    }
    if (code.timeSeparators > 0 || code.dateLetters == 0) run.Put(DOC_TXT_TIME);
  } else if (TakeKeyword(code, "DATE")) {
    SkipToFieldEnd(reader, code);
    bool date = code.dateLetters > 0 || code.timeSeparators == 0;
    if (date) run.Put(DOC_TXT_DATE_FIRST);
    if (code.timeSeparators > 0) {
      if (date) run.Put(' ');
      run.Put(DOC_TXT_TIME);
    }
  } else if (TakeKeyword(code, "SYMBOL")) {
    TranslateSymbol(reader, code, run);
  }
}
