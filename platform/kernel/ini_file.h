// An INI file held as its lines, so that a change rewrites one line and
// leaves every other line (comments, spacing, unknown text) as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace winkernel {

struct IniFile {
  std::vector<std::string> lines;  // without line ends
  std::string lineEnd = "\r\n";    // the file's own; Windows' for a new file
};

enum class IniLoad { Loaded, Missing, Failed };

IniLoad LoadIniFile(const std::string& path, IniFile& ini);
// Replaces the file as a whole (a new file renamed over the old one), so a
// failure part way leaves the old contents.
bool SaveIniFile(const std::string& path, const IniFile& ini);

// Section and key names match without regard to case; a value has its
// surrounding blanks removed.
std::optional<std::string> IniValue(const IniFile& ini, const std::string& section,
                                    const std::string& key);
std::vector<std::string> IniSectionNames(const IniFile& ini);
std::vector<std::string> IniKeyNames(const IniFile& ini, const std::string& section);

// Each returns whether the lines changed.
bool IniSetValue(IniFile& ini, const std::string& section, const std::string& key,
                 const std::string& value);
bool IniDeleteKey(IniFile& ini, const std::string& section, const std::string& key);
bool IniDeleteSection(IniFile& ini, const std::string& section);

}  // namespace winkernel
