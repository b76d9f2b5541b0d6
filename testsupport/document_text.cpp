#include "testsupport/document_text.h"

#include <stdio.h>

#include <vector>

#include "testsupport/temp_dir.h"

namespace testsupport {

std::string WordsOf(const std::string& text) {
  std::string out;
  bool gap = false, tag = false;
  for (char c : text) {
    if (c == '<') tag = true;
    if (tag || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
      if (c == '>') tag = false;
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

std::string ReadTextFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = fwrite(text.data(), 1, text.size(), out) == text.size();
  return fclose(out) == 0 && written;
}

}  // namespace testsupport
