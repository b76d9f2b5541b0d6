// Sections, lines and fields of SETUP.INF.
#include "nx/inf_lines.h"

#include <string.h>

#include "setupkit/text_lines.h"

namespace nx {

using setuptext::Trim;

std::vector<std::string> SectionLines(const std::string& text, const std::string& section) {
  std::vector<std::string> lines;
  bool inside = false;
  setuptext::ForEachLine(text, [&](const std::string& raw) {
    std::string line = Trim(raw);
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      // Any other header ends the section, as does one without a closing bracket. A section that
      // appears twice gives the lines of both parts in file order.
      inside = close != std::string::npos && setuptext::SameName(Trim(line.substr(1, close - 1)), Trim(section));
    } else if (inside && !line.empty() && line[0] != ';') {
      lines.push_back(line);
    }
  });
  return lines;
}

std::string LineField(const std::string& line, int number) {
  if (number < 1) return "";
  int field = 1;
  bool quoted = false;
  size_t start = 0;
  // Runs one step past the last character so that the final field, which has no comma after it, is
  // closed too. In a,"b,c",d field 2 is "b,c" with its quotes.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || (line[i] == ',' && !quoted)) {
      if (field == number) return Trim(line.substr(start, i - start));
      ++field;
      start = i + 1;
    } else if (line[i] == '"') {
      quoted = !quoted;
    }
  }
  return "";
}

int CopyNameList(const std::vector<std::string>& names, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  size_t room = static_cast<size_t>(size);
  // Names A and BC make 5 bytes with their NULs; with the closing NUL they need a size of 6.
  if (list.size() + 1 <= room) {
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && room >= 2) buffer[1] = '\0';
    return static_cast<int>(list.size());
  }
  if (room < 2) {
    buffer[0] = '\0';
    return 0;
  }
  // Keeps two bytes for the NULs, so the last name may be cut short: size 5 leaves A and B.
  memcpy(buffer, list.data(), room - 2);
  buffer[room - 2] = '\0';
  buffer[room - 1] = '\0';
  return size - 2;
}

}  // namespace nx
