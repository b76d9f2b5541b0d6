// The registry held as REGEDIT4 text: a tree of keys, each with its values.
// Names of keys and values match without regard to case. A key path is its
// names joined by backslashes; empty names are dropped ("A\\B\" is "A\B"),
// so a path is found, made, read and written in time linear in its length.
// The text read is kept line by line: what is written back is that text
// byte for byte, with only the lines of changed, added or removed keys and
// values differing, so values and comments this reader does not understand
// survive a change.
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
  // Where it was read: its first line and how many lines it spans (hex
  // data continued with a backslash); -1 for a value added since.
  int line = -1;
  int lineCount = 0;
  bool changed = false;  // written anew in place of its lines
};

// One "[path]" line of a key and the lines under it, up to the next key.
struct KeySection {
  size_t header = 0;
  size_t end = 0;  // one past its last line
};

struct RegistryKey {
  std::string name;  // its own name, the last of its path
  int parent = -1;   // index in Registry::keys; -1 at the top
  // Written as a "[path]" line of its own. A key that is there only because
  // a key below it was read is not: a REGEDIT4 reader makes it again, and
  // writing every such key would repeat a deep path once per level.
  bool listed = false;
  bool removed = false;
  std::vector<KeySection> sections;  // where the file lists it
  std::vector<RegistryValue> values;
  std::unordered_map<std::string, size_t> valueIndex;  // upper-cased name -> values
  std::unordered_map<std::string, int> children;       // upper-cased name -> keys
};

struct Registry {
  std::vector<RegistryKey> keys;  // indices stay valid; removed keys stay as gaps
  std::vector<int> order;         // listed keys, in the order they were first listed
  std::unordered_map<std::string, int> tops;  // upper-cased name -> keys
  std::vector<std::string> lines;  // the text read, each line with its end
  std::string lineEnd = "\r\n";    // the file's own, for lines added
  // The text has a first line and it is not "REGEDIT4": nothing of it is
  // read, and it must not be written over.
  bool foreign = false;
};

// Reads REGEDIT4 text; lines it does not understand are kept, unread.
Registry ParseRegistry(const std::string& text);
// The text read with the changes made since; a registry read from no text
// starts with the "REGEDIT4" line.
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
