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

Registry ParseRegistry(const std::string& text) {
  Registry registry;
  RegistryKey* current = nullptr;
  setuptext::ForEachLine(text, [&](const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      std::string path = close == std::string::npos ? "" : line.substr(1, close - 1);
      current = path.empty() ? nullptr : &MakeKey(registry, path);
      return;
    }
    if (current == nullptr) return;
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
    if (RegistryValue* existing = FindValue(*current, value.name)) {
      *existing = value;
    } else {
      current->values.push_back(value);
    }
  });
  return registry;
}

std::string FormatRegistry(const Registry& registry) {
  std::string out = "REGEDIT4\r\n";
  for (const RegistryKey& key : registry.keys) {
    out += "\r\n[" + key.path + "]\r\n";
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
  for (RegistryKey& key : registry.keys)
    if (setuptext::SameName(key.path, path)) return &key;
  return nullptr;
}

RegistryValue* FindValue(RegistryKey& key, const std::string& name) {
  for (RegistryValue& value : key.values)
    if (setuptext::SameName(value.name, name)) return &value;
  return nullptr;
}

RegistryKey& MakeKey(Registry& registry, const std::string& path) {
  size_t slash = path.rfind('\\');
  if (slash != std::string::npos && slash > 0) MakeKey(registry, path.substr(0, slash));
  if (RegistryKey* found = FindKey(registry, path)) return *found;
  registry.keys.push_back(RegistryKey{path, {}});
  return registry.keys.back();
}

bool HasSubKeys(const Registry& registry, const std::string& path) {
  for (const RegistryKey& key : registry.keys)
    if (key.path.size() > path.size() + 1 && key.path[path.size()] == '\\' &&
        setuptext::SameName(key.path.substr(0, path.size()), path))
      return true;
  return false;
}

void RemoveKey(Registry& registry, const std::string& path) {
  for (size_t i = 0; i < registry.keys.size(); ++i) {
    if (setuptext::SameName(registry.keys[i].path, path)) {
      registry.keys.erase(registry.keys.begin() + static_cast<long>(i));
      return;
    }
  }
}

}  // namespace advapi
