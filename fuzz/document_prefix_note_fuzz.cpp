// Names what a WordPerfect prefix says (or that there is none) for any first
// bytes of a file: the note is empty or one parenthesised sentence, and
// reads nothing past the bytes given.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "host/document/document_prefix_note.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool readsWordPerfect : {false, true}) {
    std::string note = WordPerfectPrefixNote(data, size, readsWordPerfect);
    if (!note.empty() && (note.rfind(" (it ", 0) != 0 || note.back() != ')')) abort();
  }
  return 0;
}
