// The toolkit's state between calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "user/user.h"

namespace setupkit {

struct ToolkitState {
  HWND frame = nullptr;
  WORD frameBitmap = 0;
  std::string infPath;
  std::map<std::string, std::string> symbols;  // names upper-cased
  std::vector<int> shown;                       // every dialog shown
  std::vector<int> open;                        // the dialog stack
};

ToolkitState& Toolkit();
std::string SymbolKey(const char* name);

}  // namespace setupkit
