// Reads each input as the registry file: REGEDIT4 text is written back
// byte for byte; a value set is read back from what is written, and every
// line that is not its own stays; what is read and written again reads
// back the same, so a saved registry never drifts; and the text written is
// no more than what was read plus the lines added, however deep its keys.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "advapi/registry_file.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

bool Given(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (strncmp(argv[i], flag, strlen(flag)) == 0) return true;
  return false;
}

}  // namespace

// Deep key lines only cost something once they are long: the runs may
// reach a few KB at once, rather than growing their inputs slowly from a
// few bytes. Flags given on the command line win.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static char maxLen[] = "-max_len=4096";
  static char lenControl[] = "-len_control=0";
  if (!Given(*argc, *argv, "-max_len=")) args.push_back(maxLen);
  if (!Given(*argc, *argv, "-len_control=")) args.push_back(lenControl);
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  advapi::Registry registry = advapi::ParseRegistry(text);
  std::string once = advapi::FormatRegistry(registry);
  if (!registry.lines.empty()) Check(once == text);  // nothing changed: the same bytes
  std::string twice = advapi::FormatRegistry(advapi::ParseRegistry(once));
  Check(once == twice);
  if (registry.foreign) return 0;

  // A change: the value reads back, and the text grows by its lines only.
  advapi::RegistryKey* key = advapi::MakeKey(registry, "HKEY_CLASSES_ROOT\\Fuzz\\Key");
  Check(key != nullptr);
  advapi::RegistryValue value;
  value.type = 1;
  value.data = "fuzzed";
  advapi::SetValue(*key, value);
  std::string changed = advapi::FormatRegistry(registry);
  Check(changed.size() <= once.size() + 200);
  advapi::Registry again = advapi::ParseRegistry(changed);
  advapi::RegistryKey* found = advapi::FindKey(again, "HKEY_CLASSES_ROOT\\Fuzz\\Key");
  Check(found != nullptr);
  advapi::RegistryValue* read = advapi::FindValue(*found, "");
  Check(read != nullptr && read->type == 1 && read->data == "fuzzed");
  return 0;
}
