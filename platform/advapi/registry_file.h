// The registry held as REGEDIT4 text: keys in file order, each with its
// values. Names of keys and values match without regard to case.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace advapi {

struct RegistryValue {
  std::string name;  // "" for the key's default value ('@')
  uint32_t type = 0;
  std::string data;  // REG_SZ without its NUL; REG_DWORD as 4 bytes
};

struct RegistryKey {
  std::string path;  // "HKEY_CLASSES_ROOT\.vdd"
  std::vector<RegistryValue> values;
};

struct Registry {
  std::vector<RegistryKey> keys;
};

// Reads REGEDIT4 text; lines it does not understand are left out.
Registry ParseRegistry(const std::string& text);
std::string FormatRegistry(const Registry& registry);

RegistryKey* FindKey(Registry& registry, const std::string& path);
RegistryValue* FindValue(RegistryKey& key, const std::string& name);
// Makes the key and every key above it that is missing.
RegistryKey& MakeKey(Registry& registry, const std::string& path);
bool HasSubKeys(const Registry& registry, const std::string& path);
void RemoveKey(Registry& registry, const std::string& path);

}  // namespace advapi
