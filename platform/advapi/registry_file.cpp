// REGEDIT4 text: "[key]" lines, then '@' or "name" = "text" (with \\ and
// \" escapes), dword:xxxxxxxx or hex:xx,xx for each value.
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
  if (at >= line.size() || line[at] != '"') return false;
  out.clear();
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c == '\\' && at + 1 < line.size()) c = line[++at];
    out += c;
  }
  return false;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool ParseData(const std::string& text, RegistryValue& value) {
  size_t at = 0;
  if (!text.empty() && text[0] == '"') {
    value.type = 1;
    return ReadQuoted(text, at, value.data) && Trim(text.substr(at)).empty();
  }
  if (text.compare(0, 6, "dword:") == 0) {
    std::string digits = text.substr(6);
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    uint32_t number = static_cast<uint32_t>(strtoul(digits.c_str(), nullptr, 16));
    value.type = 4;
    value.data.assign(reinterpret_cast<const char*>(&number), 4);
    return true;
  }
  if (text.compare(0, 4, "hex:") == 0) {
    value.type = 3;
    value.data.clear();
    std::string bytes = text.substr(4);
    size_t from = 0;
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

}  // namespace

namespace {

// The names below a key, or the top names for -1.
std::unordered_map<std::string, int>& NamesBelow(Registry& registry, int parent) {
  return parent < 0 ? registry.tops : registry.keys[static_cast<size_t>(parent)].children;
}

void List(Registry& registry, int index) {
  RegistryKey& key = registry.keys[static_cast<size_t>(index)];
  if (key.listed) return;
  key.listed = true;
  registry.order.push_back(index);
}

// The key a path names, -1 when it has no name or (without `create`) is
// missing. Keys made on the way are listed when `listMade` is set.
int Walk(Registry& registry, const std::string& path, bool create, bool listMade) {
  int at = -1;
  for (std::string& name : SplitKeyPath(path)) {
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
      if (listMade) List(registry, child);
    }
    at = child;
  }
  return at;
}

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
  int current = -1;
  setuptext::ForEachLine(text, [&](const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      std::string path = close == std::string::npos ? "" : line.substr(1, close - 1);
      // The keys above it are there too, but only this one is listed.
      current = Walk(registry, path, true, false);
      if (current >= 0) List(registry, current);
      return;
    }
    if (current < 0) return;
    RegistryValue value;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, pos, value.name) || value.name.empty()) {
      return;
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos || line[pos] != '=') return;
    if (!ParseData(Trim(line.substr(pos + 1)), value)) return;
    SetValue(registry.keys[static_cast<size_t>(current)], value);
  });
  return registry;
}

std::string FormatRegistry(const Registry& registry) {
  std::string out = "REGEDIT4\r\n";
  for (int index : registry.order) {
    const RegistryKey& key = registry.keys[static_cast<size_t>(index)];
    if (!key.listed || key.removed) continue;
    out += "\r\n[" + KeyPath(registry, key) + "]\r\n";
    for (const RegistryValue& value : key.values) {
      out += value.name.empty() ? "@" : Quoted(value.name);
      out += "=";
      if (value.type == 1) {
        out += Quoted(value.data);
      } else if (value.type == 4 && value.data.size() == 4) {
        uint32_t number;
        value.data.copy(reinterpret_cast<char*>(&number), 4);
        char digits[16];
        snprintf(digits, sizeof digits, "dword:%08x", number);
        out += digits;
      } else {
        out += "hex:";
        for (size_t i = 0; i < value.data.size(); ++i) {
          char digits[4];
          snprintf(digits, sizeof digits, "%s%02x", i == 0 ? "" : ",", static_cast<unsigned char>(value.data[i]));
          out += digits;
        }
      }
      out += "\r\n";
    }
  }
  return out;
}

RegistryKey* FindKey(Registry& registry, const std::string& path) {
  int index = Walk(registry, path, false, false);
  return index < 0 ? nullptr : &registry.keys[static_cast<size_t>(index)];
}

RegistryValue* FindValue(RegistryKey& key, const std::string& name) {
  auto found = key.valueIndex.find(setuptext::Upper(name));
  return found == key.valueIndex.end() ? nullptr : &key.values[found->second];
}

void SetValue(RegistryKey& key, const RegistryValue& value) {
  auto [at, added] = key.valueIndex.emplace(setuptext::Upper(value.name), key.values.size());
  if (added) {
    key.values.push_back(value);
  } else {
    key.values[at->second] = value;
  }
}

RegistryKey* MakeKey(Registry& registry, const std::string& path) {
  int index = Walk(registry, path, true, true);
  if (index < 0) return nullptr;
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
    if (above.listed || !above.children.empty()) break;
    int next = above.parent;
    Unlink(registry, parent);
    parent = next;
  }
  return true;
}

}  // namespace advapi
