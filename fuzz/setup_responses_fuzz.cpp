// Reads each input as the setup's response file, line by line as the
// dialogs take them: every answer is one word, every value has a name, and
// no name or value carries the separators that delimit them.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "setupkit/response_file.h"
#include "setupkit/text_lines.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  setuptext::ForEachLine(text, [](const std::string& line) {
    setupkit::DialogAnswer answer = setupkit::ParseAnswer(line);
    Check(answer.answer.find_first_of(" \t") == std::string::npos);
    for (const auto& [name, value] : answer.values) {
      Check(!name.empty() && name.find(';') == std::string::npos && name.find('=') == std::string::npos);
      Check(value.find(';') == std::string::npos);
      Check(answer.Find(name) != nullptr);
    }
  });
  return 0;
}
