// Response lines for the status window: a STATUS line waits for the file it
// names and then presses Cancel or closes the window.
#include "setupkit/status_script.h"

#include <strings.h>

#include "setupkit/response_file.h"

namespace setupkit {
namespace {

HWND& TheDialog() {
  static HWND dialog = nullptr;
  return dialog;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::string LastName(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void BeginStatusScript(HWND dialog) { TheDialog() = dialog; }

void StatusFileShown(HWND dialog, const std::string& path) {
  if (dialog != TheDialog() || dialog == nullptr) return;
  DialogAnswer answer;
  if (!SameName(NextResponseId(), "STATUS") || !PeekNextResponse(answer)) return;
  const std::string* at = answer.Find("at");
  if (at != nullptr && !SameName(LastName(path), at->c_str()) && !SameName(path, at->c_str())) return;
  TakeNextResponse(answer);
  if (SameName(answer.answer, "CLOSE")) {
    PostMessageA(dialog, 0x0112 /* WM_SYSCOMMAND */, 0xF060 /* SC_CLOSE */, 0);
  } else {
    PostMessageA(dialog, WM_COMMAND, kStatusCancelId, 0);
  }
}

void EndStatusScript() { TheDialog() = nullptr; }

bool StatusWindowUp() { return TheDialog() != nullptr; }

}  // namespace setupkit
