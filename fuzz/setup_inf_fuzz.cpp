// Reads each input as SETUP.INF the way the setup does: the lines of its
// media section and a component's section, every field of every line, the
// NUL-separated list in the setup's buffer, and the compressed names.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "filelist/file_list.h"
#include "nx/inf_lines.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // A key found for a cut last line is on that line, which has no end.
  auto [section, key] = setup::UnendedLastEntry(text);
  Check(key.empty() || (text.back() != '\n' && text.find(key, text.rfind('\n') + 1) != std::string::npos));
  Check(section.size() <= text.size());
  for (const char* section : {"Source Media Descriptions", "APPLICATION"}) {
    std::vector<std::string> lines = nx::SectionLines(text, section);
    char list[5099];
    int length = nx::CopyNameList(lines, list, sizeof list);
    Check(length >= 0 && length <= static_cast<int>(sizeof list) - 2);
    Check(list[length] == '\0');
    for (const std::string& line : lines) {
      Check(!line.empty() && line.find('\n') == std::string::npos);
      for (int number = 1; number <= 22; ++number) {
        std::string field = nx::LineField(line, number);
        Check(field.size() <= line.size());
        char buffer[255];
        size_t n = field.size() < sizeof buffer - 1 ? field.size() : sizeof buffer - 1;
        memcpy(buffer, field.data(), n);
        buffer[n] = '\0';
        setup::StripQuotes(buffer);
        Check(strchr(buffer, '"') == nullptr);
        std::string compressed = setup::MakeCompressedName(buffer);
        Check(!compressed.empty() && compressed.back() == '_');
      }
    }
  }
  return 0;
}
