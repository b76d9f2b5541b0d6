#include "picture/entry/options.h"

#include <string.h>

#include "hostif/filter_options.h"

FilterOptions* gOptions = nullptr;

int16_t ParseOptionText(FilterOptions* options, uint32_t wFlag) {
  if (options == nullptr) return 0;
  // The text lives in the caller's record: never read past its field, even
  // when the caller left no terminator.
  const char* text = options->optionText;
  const size_t length = strnlen(text, sizeof options->optionText);
  size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  while (i < length) {
    const char c = text[i];
    if (c != '-' && c != '/') {
      ++i;
      continue;
    }
    if (i + 1 >= length) break;  // a switch character that ends the text
    switch (text[i + 1]) {
      case 'P': case 'p':
        options->flags |= OPT_P;
        break;
      case 'W': case 'w':
        options->flags |= wFlag;
        break;
      case 'V': case 'v':
        if (options->progressStart == 0 && options->progressEnd == 0) options->progressEnd = 100;
        break;
      default:  // H and every other letter: accepted, no effect here
        break;
    }
    i += 2;
  }
  return 0;
}

int16_t ParsePictOptions(FilterOptions* options) { return ParseOptionText(options, OPT_P); }

int16_t ParseWmfOptions(FilterOptions* options) { return ParseOptionText(options, OPT_NO_PLACEABLE); }
