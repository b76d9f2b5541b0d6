// Putting a directory first on a batch file's PATH line.
#include "setupkit/path_line.h"

#include <vector>

#include "setupkit/text_lines.h"

namespace setupkit {
namespace {

using setuptext::Trim;
using setuptext::Upper;

// Rewrites the first PATH line of a batch text so that one directory leads its list, or adds such
// a line at the end. One helper finds where the list starts; the loop then rebuilds it entry by
// entry, dropping those equal to the directory. Entries are compared trimmed, upper-cased and
// without trailing backslashes, though "C:\" keeps its own, and the ones that stay keep their
// spelling.
std::string Comparable(std::string entry) {
  entry = Upper(Trim(entry));
  while (entry.size() > 3 && entry.back() == '\\') entry.pop_back();
  return entry;
}

// Where the list of a PATH line starts; npos for any other line.
size_t PathListStart(const std::string& line) {
  std::string upper = Upper(line);
  size_t at = upper.find_first_not_of(" \t");
  if (at == std::string::npos) return std::string::npos;
  if (upper.compare(at, 4, "SET ") == 0) {
    at = upper.find_first_not_of(" \t", at + 4);
    if (at == std::string::npos || upper.compare(at, 4, "PATH") != 0) return std::string::npos;
    at = upper.find_first_not_of(" \t", at + 4);
    // The "=" must follow the name, so "SET PATHEXT=.COM" is not taken.
    return at != std::string::npos && upper[at] == '=' ? at + 1 : std::string::npos;
  }
  if (upper.compare(at, 4, "PATH") != 0) return std::string::npos;
  at += 4;
  if (at < upper.size() && upper[at] != '=' && upper[at] != ' ' && upper[at] != '\t') return std::string::npos;
  at = upper.find_first_not_of(" \t", at);
  // A bare "PATH" has an empty list that starts at the end of the line.
  if (at == std::string::npos) return upper.size();
  return upper[at] == '=' ? at + 1 : at;
}

}  // namespace

std::string PrependToPathLine(const std::string& text, const std::string& directory) {
  // A single "\r\n" in the text gives each line of the result that ending; mixed endings are not
  // kept.
  std::string lineEnd = text.find("\r\n") != std::string::npos || text.empty() ? "\r\n" : "\n";
  std::vector<std::string> lines;
  setuptext::ForEachLine(text, [&](const std::string& line) { lines.push_back(line); });
  bool done = false;
  for (std::string& line : lines) {
    size_t start = PathListStart(line);
    if (start == std::string::npos) continue;
    std::string list = directory;
    std::string rest = line.substr(start);
    size_t from = 0;
    while (from <= rest.size()) {
      size_t semicolon = rest.find(';', from);
      if (semicolon == std::string::npos) semicolon = rest.size();
      std::string entry = Trim(rest.substr(from, semicolon - from));
      // With "C:\APP" as the directory, "PATH=C:\DOS;;c:\app\" becomes "PATH=C:\APP;C:\DOS".
      if (!entry.empty() && Comparable(entry) != Comparable(directory)) list += ";" + entry;
      from = semicolon + 1;
    }
    std::string prefix = line.substr(0, start);
    if (prefix.find('=') == std::string::npos) prefix = Trim(prefix) + "=";  // "PATH C:\DOS"
    line = prefix + list;
    done = true;
    break;
  }
  if (!done) lines.push_back("PATH=" + directory);
  std::string out;
  for (const std::string& line : lines) out += line + lineEnd;
  return out;
}

}  // namespace setupkit
