// Reads each input as SETUP.CFG: every component's directory expands, its
// entries stay within the engine's bound, and the names come once each.
#include <stdint.h>
#include <stdlib.h>

#include <set>
#include <string>

#include "nx/setup_config.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  nx::SetupConfig config;
  std::string why;
  nx::ConfigResult result = nx::ParseSetupConfig(text, config, why);
  Check(result == nx::ConfigResult::Ok || !why.empty());
  std::set<std::string> names(config.names.begin(), config.names.end());
  Check(names.size() == config.names.size());
  for (const nx::Component& component : config.components) {
    Check(names.count(component.name) == 1);
    Check(component.files.size() <= 9999);
    std::string dir = nx::ExpandDirectory(config, component.directory, "C:\\WINDOWS");
    Check(dir.size() <= component.directory.size() * (config.appDir.size() + config.sharedDir.size() + 16) + 1);
  }
  return 0;
}
