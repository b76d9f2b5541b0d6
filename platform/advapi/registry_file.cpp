// REGEDIT4 text: "[key]" lines, then '@' or "name" = "text" (with \\ and
// \" escapes), dword:xxxxxxxx, hex:xx,xx or hex(type):xx,xx for each value,
// hex data going on over lines that end in a backslash.
#include "advapi/registry_file.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include "setupkit/text_lines.h"

namespace advapi {
namespace {

using setuptext::Trim;

// A quoted string starting at `at`; `at` ends past the closing quote.
bool ReadQuoted(const std::string& line, size_t& at, std::string& out) {
  // Anything but a quote at `at` fails with `at` and `out` untouched; a missing closing quote also
  // fails, but leaves both part-way, so the result counts only on true.
  if (at >= line.size() || line[at] != '"') return false;
  out.clear();
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    // A backslash gives way to whatever follows it, so "C:\\A" reads as C:\A. As the last
    // character of the line it is taken as itself, and the string then fails for want of a closing
    // quote.
    if (c == '\\' && at + 1 < line.size()) c = line[++at];
    out += c;
  }
  return false;
}

// The inverse of ReadQuoted. Line breaks have no escape here, which is why RegSetValueExA refuses
// them in names and texts.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Picks the type by the prefix of already trimmed text. On false the value may be half filled, so
// the caller must drop it.
bool ParseData(const std::string& text, RegistryValue& value) {
  size_t at = 0;
  if (!text.empty() && text[0] == '"') {
    value.type = 1;
    return ReadQuoted(text, at, value.data) && Trim(text.substr(at)).empty();
  }
  if (text.compare(0, 6, "dword:") == 0) {
    std::string digits = text.substr(6);
    // Checked before strtoul, which would also take a sign, blanks or 0x; eight digits at most
    // keep the number within 32 bits.
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    uint32_t number = static_cast<uint32_t>(strtoul(digits.c_str(), nullptr, 16));
    value.type = 4;
    // The four bytes are in the machine's own order. FormatValue copies them back the same way, so
    // dword:0000000a comes out unchanged.
    value.data.assign(reinterpret_cast<const char*>(&number), 4);
    return true;
  }
  size_t colon = text.find(':');
  // The colon must lie past index 5 so that the brackets hold something: in hex(2): it is at 6 and
  // the type is the one character from 4, while hex(): has it at 5 and is refused.
  if (text.compare(0, 4, "hex:") == 0 || (text.compare(0, 4, "hex(") == 0 && colon != std::string::npos &&
                                          colon > 5 && text[colon - 1] == ')')) {
    value.type = 3;
    if (text[3] == '(') {
      std::string type = text.substr(4, colon - 5);
      if (type.size() > 8 || type.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      value.type = static_cast<uint32_t>(strtoul(type.c_str(), nullptr, 16));
    }
    value.data.clear();
    std::string bytes = text.substr(colon + 1);
    size_t from = 0;
    // Nothing after the colon gives a value of no bytes. A comma at the end is accepted, since
    // `from` is then past the text, but an empty item between two commas fails the whole value.
    while (from < bytes.size()) {
      size_t comma = bytes.find(',', from);
      if (comma == std::string::npos) comma = bytes.size();
      std::string item = Trim(bytes.substr(from, comma - from));
      if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
      value.data += static_cast<char>(strtoul(item.c_str(), nullptr, 16));
      from = comma + 1;
    }
    return true;
  }
  return false;
}

// The text's lines, each with its line end, so that joined they are the
// text again.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// Gives one line without its line end, in a form ParseData reads back. Hex data is not broken over
// lines, however long it is.
std::string FormatValue(const RegistryValue& value) {
  std::string out = value.name.empty() ? "@" : Quoted(value.name);
  out += "=";
  if (value.type == 1) return out + Quoted(value.data);
  // Type 4 data of another size, as hex(4): can bring in, falls through to the hex form below so
  // that its bytes are kept.
  if (value.type == 4 && value.data.size() == 4) {
    uint32_t number;
    value.data.copy(reinterpret_cast<char*>(&number), 4);
    char digits[16];
    snprintf(digits, sizeof digits, "dword:%08x", number);
    return out + digits;
  }
  if (value.type == 3) {
    out += "hex:";
  } else {
    char prefix[24];
    snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
    out += prefix;
  }
  for (size_t i = 0; i < value.data.size(); ++i) {
    char digits[4];
    // Without the cast a byte such as ff could be a negative char and print as ffffffff. A comma,
    // two digits and the NUL just fill `digits`.
    snprintf(digits, sizeof digits, "%s%02x", i == 0 ? "" : ",", static_cast<unsigned char>(value.data[i]));
    out += digits;
  }
  return out;
}

}  // namespace

namespace {

// The names below a key, or the top names for -1.
std::unordered_map<std::string, int>& NamesBelow(Registry& registry, int parent) {
  // The reference may point into `registry.keys`, so it must not be held while a key is added.
  return parent < 0 ? registry.tops : registry.keys[static_cast<size_t>(parent)].children;
}

void List(Registry& registry, int index) {
  RegistryKey& key = registry.keys[static_cast<size_t>(index)];
  // A key enters `order` once. Its index stays there after removal, and FormatRegistry passes over
  // it.
  if (key.listed) return;
  key.listed = true;
  registry.order.push_back(index);
}

// The key a path names, -1 when it has no name or (without `create`) is
// missing. Keys made on the way are listed when `listMade` is set.
int Walk(Registry& registry, const std::string& path, bool create, bool listMade) {
  int at = -1;
  for (std::string& name : SplitKeyPath(path)) {
    // Taken before `name` is moved into the new key: the map holds the upper-cased form, the key
    // the spelling it was first met with.
    std::string upper = setuptext::Upper(name);
    auto found = NamesBelow(registry, at).find(upper);
    int child;
    if (found != NamesBelow(registry, at).end()) {
      child = found->second;
    } else {
      if (!create) return -1;
      child = static_cast<int>(registry.keys.size());
      RegistryKey made;
      made.name = std::move(name);
      made.parent = at;
      registry.keys.push_back(std::move(made));  // moves the maps: looked up again below
      NamesBelow(registry, at).emplace(std::move(upper), child);
      // The walk goes from the top down, so a new parent comes before its child in `order` and in
      // the file.
      if (listMade) List(registry, child);
    }
    at = child;
  }
  return at;
}

// The slot stays, since other keys are known by their index, and so do its sections, which tell
// FormatRegistry what lines to leave out. The key must have no children; the same name made later
// gets a new slot.
void Unlink(Registry& registry, int index) {
  RegistryKey& key = registry.keys[static_cast<size_t>(index)];
  NamesBelow(registry, key.parent).erase(setuptext::Upper(key.name));
  key.removed = true;
  key.listed = false;
  key.values.clear();
  key.valueIndex.clear();
}

}  // namespace

std::vector<std::string> SplitKeyPath(const std::string& path) {
  std::vector<std::string> names;
  size_t from = 0;
  while (from <= path.size()) {
    size_t slash = path.find('\\', from);
    if (slash == std::string::npos) slash = path.size();
    if (slash > from) names.push_back(path.substr(from, slash - from));
    from = slash + 1;
  }
  return names;
}

// Climbs from the key to the top and then joins the names in reverse, so `key` must belong to
// `registry`, whose indices its parents are.
std::string KeyPath(const Registry& registry, const RegistryKey& key) {
  std::vector<const std::string*> names;
  size_t length = 0;
  for (const RegistryKey* at = &key;; at = &registry.keys[static_cast<size_t>(at->parent)]) {
    names.push_back(&at->name);
    length += at->name.size() + 1;
    if (at->parent < 0) break;
  }
  std::string path;
  path.reserve(length);
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '\\';
    path += **name;
  }
  return path;
}

Registry ParseRegistry(const std::string& text) {
  Registry registry;
  registry.lines = SplitLines(text);
  std::vector<std::string>& lines = registry.lines;
  // A missing or empty file is a new registry, not a foreign one, and so may be written.
  if (lines.empty()) return registry;
  if (Trim(lines[0]) != "REGEDIT4") {
    registry.foreign = true;
    return registry;
  }
  const std::string& first = lines[0];
  registry.lineEnd = first.size() >= 2 && first.compare(first.size() - 2, 2, "\r\n") == 0 ? "\r\n"
                     : first.back() == '\n'                                                 ? "\n"
                                                                                           : "\r\n";
  // Stays -1 before the first key and after a "[" line that names none; values met then are not
  // read.
  int current = -1;
  auto closeSection = [&](size_t end) {
    if (current >= 0) registry.keys[static_cast<size_t>(current)].sections.back().end = end;
  };
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string line = Trim(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Must come before `current` changes, because it ends the section of the key read so far.
      closeSection(i);
      // The last bracket closes the path, so a name may hold one itself: [A]b] names the key A]b.
      size_t close = line.rfind(']');
      std::string path = close == std::string::npos ? "" : line.substr(1, close - 1);
      // The keys above it are there too, but only this one is listed.
      current = Walk(registry, path, true, false);
      if (current >= 0) {
        List(registry, current);
        registry.keys[static_cast<size_t>(current)].sections.push_back(KeySection{i, i + 1});
      }
      continue;
    }
    size_t first = i;
    RegistryValue value;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, pos, value.name) || value.name.empty()) {
      continue;
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos || line[pos] != '=') continue;
    // Hex data may go on over lines that end in a backslash.
    size_t data = line.find_first_not_of(" \t", pos + 1);
    if (data != std::string::npos && line.compare(data, 3, "hex") == 0) {
      while (line.back() == '\\' && i + 1 < lines.size()) {
        line.pop_back();
        line += Trim(lines[++i]);
      }
    }
    // Tested only after the continued lines are taken, or they would be looked at as lines of
    // their own.
    if (current < 0) continue;
    if (!ParseData(Trim(line.substr(pos + 1)), value)) continue;
    value.line = static_cast<int>(first);
    value.lineCount = static_cast<int>(i - first + 1);
    SetValue(registry.keys[static_cast<size_t>(current)], value);
  }
  closeSection(lines.size());
  return registry;
}

// First marks, for each line read, whether it is left out, what replaces it and what follows it;
// then one pass over the lines puts the text together. Unmarked lines are copied as they are.
std::string FormatRegistry(const Registry& registry) {
  const std::string& eol = registry.lineEnd;
  const size_t count = registry.lines.size();
  std::vector<bool> skip(count, false);
  std::vector<std::string> replace(count), after(count);
  std::string added;  // keys the file does not list, at its end
  for (const RegistryKey& key : registry.keys) {
    if (key.removed) {
      for (const KeySection& section : key.sections)
        for (size_t i = section.header; i < section.end && i < count; ++i) skip[i] = true;
      continue;
    }
    std::string fresh;
    for (const RegistryValue& value : key.values) {
      if (value.line < 0) {
        fresh += FormatValue(value) + eol;
      } else if (value.changed) {
        size_t at = static_cast<size_t>(value.line);
        replace[at] = FormatValue(value) + eol;
        for (size_t i = at; i < at + static_cast<size_t>(value.lineCount) && i < count; ++i) skip[i] = true;
      }
    }
    // Right under the key's last "[path]" line: no line before it can run
    // on into them.
    if (!key.sections.empty() && key.sections.back().header < count) after[key.sections.back().header] += fresh;
  }
  for (int index : registry.order) {
    const RegistryKey& key = registry.keys[static_cast<size_t>(index)];
    // Keys with a section were dealt with above. Keys that are not listed are left out, as the
    // path of a key below implies them.
    if (!key.listed || key.removed || !key.sections.empty()) continue;
    added += eol + "[" + KeyPath(registry, key) + "]" + eol;
    for (const RegistryValue& value : key.values) added += FormatValue(value) + eol;
  }
  std::string out = count == 0 ? "REGEDIT4" + eol : "";
  for (size_t i = 0; i < count; ++i) {
    const std::string& line = registry.lines[i];
    if (skip[i]) {
      out += replace[i];
    } else {
      out += line;
    }
    if (!after[i].empty()) {
      if (!skip[i] && !line.empty() && line.back() != '\n') out += eol;  // a last line without its end
      out += after[i];
    }
  }
  // Keeps the first added key off a last line that has no line end.
  if (!added.empty() && !out.empty() && out.back() != '\n') out += eol;
  return out + added;
}

RegistryKey* FindKey(Registry& registry, const std::string& path) {
  // The pointer returned holds only until a key is made, which may move `registry.keys`.
  int index = Walk(registry, path, false, false);
  return index < 0 ? nullptr : &registry.keys[static_cast<size_t>(index)];
}

RegistryValue* FindValue(RegistryKey& key, const std::string& name) {
  auto found = key.valueIndex.find(setuptext::Upper(name));
  return found == key.valueIndex.end() ? nullptr : &key.values[found->second];
}

void SetValue(RegistryKey& key, const RegistryValue& value) {
  // One lookup both finds and adds: a new name gets the index its value is about to have, a known
  // one keeps its own.
  auto [at, added] = key.valueIndex.emplace(setuptext::Upper(value.name), key.values.size());
  if (added) {
    key.values.push_back(value);
    return;
  }
  RegistryValue& old = key.values[at->second];
  if (value.line >= 0) {  // read again further down the file: that line holds it now
    old = value;
    return;
  }
  // Setting what is already there leaves the line unmarked, so its own spacing survives and a
  // flush finds nothing new to write.
  if (old.type == value.type && old.data == value.data && old.name == value.name) return;
  // The new value carries line -1, so the place in the file is saved before the copy overwrites
  // it.
  int line = old.line, lineCount = old.lineCount;
  old = value;
  old.line = line;
  old.lineCount = lineCount;
  // A value that never was in the file is not marked: it still goes out as an added one, with its
  // latest data.
  old.changed = line >= 0;
}

RegistryKey* MakeKey(Registry& registry, const std::string& path) {
  int index = Walk(registry, path, true, true);
  if (index < 0) return nullptr;
  // Needed for a key that was there only because of one below it, since Walk lists just the keys
  // it makes itself.
  List(registry, index);
  return &registry.keys[static_cast<size_t>(index)];
}

bool RemoveKey(Registry& registry, const std::string& path) {
  int index = Walk(registry, path, false, false);
  if (index < 0 || !registry.keys[static_cast<size_t>(index)].children.empty()) return false;
  int parent = registry.keys[static_cast<size_t>(index)].parent;
  Unlink(registry, index);
  // A key that was there only for the one below it goes with it, as it
  // would be gone once the file is read again.
  while (parent >= 0) {
    RegistryKey& above = registry.keys[static_cast<size_t>(parent)];
    // If the file lists only [A\B\C], removing C takes B and then A with it; a listed key or one
    // with another child ends the climb.
    if (above.listed || !above.children.empty()) break;
    int next = above.parent;
    Unlink(registry, parent);
    parent = next;
  }
  return true;
}

}  // namespace advapi
