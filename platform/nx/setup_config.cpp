// SETUP.CFG: sections and keys, read without regard to case.
#include "nx/setup_config.h"

#include <ctype.h>
#include <stdlib.h>

#include "setupkit/text_lines.h"

namespace nx {
namespace {

using setuptext::Trim;
using setuptext::Upper;

// Bounds how far a single FileN line can make ParseSetupConfig grow a component's files.
constexpr int kMostFiles = 9999;

// "File12" gives 12; 0 for any other key.
int FileIndex(const std::string& upperKey) {
  // Five to eight characters leave one to four digits after FILE, so the sum below cannot
  // overflow: FILE12 gives 12, while FILE99999 has nine characters and gives 0. FILE0 gives 0 as
  // well and so counts as no entry.
  if (upperKey.size() < 5 || upperKey.size() > 8 || upperKey.compare(0, 4, "FILE") != 0) return 0;
  int index = 0;
  for (size_t i = 4; i < upperKey.size(); ++i) {
    if (!isdigit(static_cast<unsigned char>(upperKey[i]))) return 0;
    index = index * 10 + (upperKey[i] - '0');
  }
  return index <= kMostFiles ? index : 0;
}

// Splits at commas and drops whatever is not a plain number of at most five digits: "2, 3" gives
// {2, 3}, and "2,x,,3" gives the same.
std::vector<int> ParseTypes(const std::string& text) {
  std::vector<int> types;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    std::string item = Trim(text.substr(at, end - at));
    if (!item.empty() && item.size() < 6 && item.find_first_not_of("0123456789") == std::string::npos)
      types.push_back(atoi(item.c_str()));
    at = end + 1;
  }
  return types;
}

}  // namespace

ConfigResult ParseSetupConfig(const std::string& text, SetupConfig& config, std::string& why) {
  config = SetupConfig{};
  if (text.find('\0') != std::string::npos) {
    why = "SETUP.CFG is not a text file";
    return ConfigResult::Unreadable;
  }
  // Points into config.components, whose push_back may move the elements, so each section header
  // sets it anew before a key uses it.
  Component* current = nullptr;
  std::string section;
  setuptext::ForEachLine(text, [&](const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without its closing bracket takes the rest of the line as its name.
      section = Upper(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      current = nullptr;
      bool known = false;
      for (const std::string& name : config.names) known = known || Upper(name) == section;
      if (section.empty()) return;
      if (!known) config.names.push_back(section);
      if (section == "LOGNAME" || section == "VARNOKDIR" || section == "APPDIR") return;
      // A section that appears twice goes on filling its first component, and a repeated key
      // replaces the earlier value.
      for (Component& component : config.components)
        if (component.name == section) current = &component;
      if (current == nullptr) {
        config.components.push_back(Component{});
        current = &config.components.back();
        current->name = section;
      }
      return;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos || section.empty()) return;
    std::string key = Upper(Trim(line.substr(0, equals)));
    std::string value = Trim(line.substr(equals + 1));
    if (current == nullptr) {
      // With no current component, the section is LOGNAME, VARNOKDIR or APPDIR, where Value alone
      // counts.
      if (key != "VALUE") return;
      if (section == "LOGNAME") config.logName = value;
      if (section == "VARNOKDIR") config.sharedDir = value;
      if (section == "APPDIR") config.appDir = value;
      return;
    }
    if (key == "TITLE") {
      current->title = value;
    } else if (key == "DIRECTORY") {
      current->directory = value;
    } else if (key == "TYPES") {
      current->types = ParseTypes(value);
    } else if (int index = FileIndex(key)) {
      // Entries may come in any order and with gaps: File1 and File3 alone give three elements,
      // the middle one "".
      if (current->files.size() < static_cast<size_t>(index)) current->files.resize(static_cast<size_t>(index));
      current->files[static_cast<size_t>(index) - 1] = value;
    }
  });
  if (config.components.empty()) {
    why = "SETUP.CFG names no component to install";
    return ConfigResult::Refused;
  }
  if (config.sharedDir.empty()) {
    why = "SETUP.CFG gives no VARNOKDIR";
    return ConfigResult::Refused;
  }
  return ConfigResult::Ok;
}

std::string ExpandDirectory(const SetupConfig& config, const std::string& directory,
                            const std::string& windowsDir) {
  static const char* const kNames[] = {"%APPDIR%", "%VARNOKDIR%", "%WINDIR%"};
  const std::string* values[] = {&config.appDir, &config.sharedDir, &windowsDir};
  std::string out;
  size_t at = 0;
  while (at < directory.size()) {
    bool replaced = false;
    for (size_t i = 0; i < 3 && !replaced; ++i) {
      std::string name = kNames[i];
      // Names match in any case at any position. The value goes straight to the output and is not
      // searched again, so a %NAME% inside a value stays as written.
      if (Upper(directory.substr(at, name.size())) == name) {
        out += *values[i];
        at += name.size();
        replaced = true;
      }
    }
    // A character that starts none of the three names, a lone % included, is copied unchanged.
    if (!replaced) out += directory[at++];
  }
  return out;
}

}  // namespace nx
