/*
 * Collapses runs of blanks to one by owing a blank until the next other character, so neither end
 * gets one.
 */
#include "testsupport/text_words.h"

namespace testsupport {

std::string Words(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace testsupport
