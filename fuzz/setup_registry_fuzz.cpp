// Reads each input as the registry file: what is read and written again
// reads back the same, so a saved registry never drifts.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "advapi/registry_file.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string once = advapi::FormatRegistry(advapi::ParseRegistry(text));
  std::string twice = advapi::FormatRegistry(advapi::ParseRegistry(once));
  Check(once == twice);
  return 0;
}
