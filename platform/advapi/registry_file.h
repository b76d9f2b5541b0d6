// The registry held as REGEDIT4 text: a tree of keys, each with its values.
// Names of keys and values match without regard to case. A key path is its
// names joined by backslashes; empty names are dropped ("A\\B\" is "A\B"),
// so a path is found, made, read and written in time linear in its length.
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace advapi {

struct RegistryValue {
  std::string name;  // "" for the key's default value ('@')
  uint32_t type = 0;
  std::string data;  // REG_SZ without its NUL; REG_DWORD as 4 bytes
};

struct RegistryKey {
  std::string name;  // its own name, the last of its path
  int parent = -1;   // index in Registry::keys; -1 at the top
  // Written as a "[path]" line of its own. A key that is there only because
  // a key below it was read is not: a REGEDIT4 reader makes it again, and
  // writing every such key would repeat a deep path once per level.
  bool listed = false;
  bool removed = false;
  std::vector<RegistryValue> values;
  std::unordered_map<std::string, size_t> valueIndex;  // upper-cased name -> values
  std::unordered_map<std::string, int> children;       // upper-cased name -> keys
};

struct Registry {
  std::vector<RegistryKey> keys;  // indices stay valid; removed keys stay as gaps
  std::vector<int> order;         // listed keys, in the order they were first listed
  std::unordered_map<std::string, int> tops;  // upper-cased name -> keys
};

// Reads REGEDIT4 text; lines it does not understand are left out.
Registry ParseRegistry(const std::string& text);
std::string FormatRegistry(const Registry& registry);

// The key's names, without empty ones.
std::vector<std::string> SplitKeyPath(const std::string& path);
std::string KeyPath(const Registry& registry, const RegistryKey& key);

RegistryKey* FindKey(Registry& registry, const std::string& path);
RegistryValue* FindValue(RegistryKey& key, const std::string& name);
// Adds the value, or replaces the one of the same name.
void SetValue(RegistryKey& key, const RegistryValue& value);
// Makes the key and every key above it that is missing, each listed as
// RegCreateKey makes real keys; nullptr for a path without a name.
RegistryKey* MakeKey(Registry& registry, const std::string& path);
// Removes a key that has no sub-keys; false when it has or is missing.
bool RemoveKey(Registry& registry, const std::string& path);

}  // namespace advapi
