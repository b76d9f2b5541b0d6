// The option text of the PICT-to-metafile direction.
#include <string.h>

#include "hostif/filter_options.h"
#include "picture/pict_reader.h"

int16_t ParseWmfOptions(FilterOptions* options) {
  if (options == nullptr) return 0;
  // Never read past the caller's field, even without a terminator.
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
      case 'P': case 'p': options->flags |= OPT_P; break;
      case 'W': case 'w': options->flags |= OPT_NO_PLACEABLE; break;
      case 'V': case 'v':
        if (options->progressStart == 0 && options->progressEnd == 0) {
          options->progressStart = 0;
          options->progressEnd = 100;
        }
        break;
      default: break;  // H and every other letter: accepted, no effect
    }
    i += 2;
  }
  return 0;
}
