// SETUP.CFG read into the engine's configuration (format in nx.h).
#pragma once

#include <string>
#include <vector>

namespace nx {

struct Component {
  std::string name;
  std::string title;
  std::string directory;   // as written, before %NAME% is replaced
  std::vector<int> types;  // installation types that select it
  std::vector<std::string> files;  // entry i at files[i - 1]; "" for a gap
  bool selected = false;
};

struct SetupConfig {
  std::vector<std::string> names;  // every section, in file order
  std::string logName, sharedDir, appDir;
  std::vector<Component> components;
};

enum class ConfigResult { Ok, Refused, Unreadable };

// Reads the text of SETUP.CFG; `why` says what is wrong otherwise.
ConfigResult ParseSetupConfig(const std::string& text, SetupConfig& config, std::string& why);

// A component's directory with %APPDIR%, %VARNOKDIR% and %WINDIR% replaced.
std::string ExpandDirectory(const SetupConfig& config, const std::string& directory,
                            const std::string& windowsDir);

}  // namespace nx
