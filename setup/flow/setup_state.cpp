// The setup program's one module state.
#include "flow/setup_state.h"

namespace setup {

SetupState& State() {
  static SetupState state;
  return state;
}

int EventCode(const char* eventWord) {
  if (eventWord == nullptr || eventWord[0] == '\0') return 0;
  // "BACK" gives 66 + 65 = 131, which is EVENT_BACK. A one-letter word adds its terminator, 0; the
  // casts keep characters above 127 positive.
  return static_cast<unsigned char>(eventWord[0]) + static_cast<unsigned char>(eventWord[1]);
}

void ReportNotInstalled(const std::string& what, const char* why) {
  State().report.notInstalled.push_back(what + " (" + why + ")");
}

}  // namespace setup
