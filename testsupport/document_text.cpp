/*
 * Blanks out markup before splitting text into words, and moves whole files to and from strings
 * byte for byte.
 */
#include "testsupport/document_text.h"

#include <vector>

#include "testsupport/temp_dir.h"
#include "testsupport/text_words.h"

namespace testsupport {

std::string WordsOf(const std::string& text) {
  // Markup counts as a blank between words.
  std::string plain;
  bool tag = false;
  for (char c : text) {
    if (c == '<') tag = true;
    // The flag is set before this line and cleared after it, so both brackets become blanks too:
    // "a<b>c" gives a, three blanks, c. An unclosed < blanks the rest.
    plain += tag ? ' ' : c;
    if (c == '>') tag = false;
  }
  return Words(plain);
}

std::string ReadTextFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace testsupport
