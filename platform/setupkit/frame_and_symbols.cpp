// The frame window, its bitmap and the symbol table.
#include <ctype.h>
#include <string.h>

#include "module/module.h"
#include "setupkit/box_answers.h"
#include "setupkit/setupkit.h"
#include "setupkit/toolkit_state.h"

namespace setupkit {
namespace {

// Holds the one toolkit state that the setup calls share, with the calls that change its frame
// window, bitmap id and symbols. Creating the frame also routes message boxes to the response
// answers, and terminating it undoes both. Symbols are stored and read under an upper-cased key
// and do not depend on the frame, so they outlive it until a reset.
const char kFrameClass[] = "STF_FRAME";

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

ToolkitState& Toolkit() {
  static ToolkitState* state = new ToolkitState;  // used until exit
  return *state;
}

// Null gives the empty key. The cast to unsigned char matters, as toupper is undefined for most
// negative values.
std::string SymbolKey(const char* name) {
  std::string key = name != nullptr ? name : "";
  for (char& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace setupkit

extern "C" {

HWND STFAPI InitializeFrame(LPCSTR) {
  setupkit::ToolkitState& toolkit = setupkit::Toolkit();
  // A second call gets the same window until TerminateFrame clears the handle.
  if (toolkit.frame != nullptr) return toolkit.frame;
  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = setupkit::FrameProcedure;
  frameClass.lpszClassName = setupkit::kFrameClass;
  RegisterClassA(&frameClass);  // already there after a TerminateFrame: fine
  // The setup answers its message boxes as it answers its dialogs.
  StandInSetMessageBoxResponder(setupkit::AnswerMessageBox, nullptr);
  toolkit.frame = CreateWindowExA(0, setupkit::kFrameClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
  return toolkit.frame;
}

HWND STFAPI HwndFrame(void) { return setupkit::Toolkit().frame; }

HINSTANCE STFAPI HinstFrame(void) { return GetModuleHandleA(nullptr); }

BOOL STFAPI FSetBitmap(LPCSTR library, WORD id) {
  HMODULE module = LoadLibraryA(library);
  if (module == nullptr) return FALSE;
  BOOL found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP) != nullptr ? TRUE : FALSE;
  FreeLibrary(module);
  // The id is kept, not a handle, so the library can be freed first; a miss leaves the previous
  // id.
  if (found) setupkit::Toolkit().frameBitmap = id;
  return found;
}

BOOL STFAPI FSetSymbolValue(LPCSTR symbol, LPCSTR value) {
  if (symbol == nullptr || *symbol == '\0') return FALSE;
  setupkit::Toolkit().symbols[setupkit::SymbolKey(symbol)] = value != nullptr ? value : "";
  return TRUE;
}

// Returns the full length, not the copied one: a 10-character value with size 4 writes 3
// characters and a NUL and returns 10. An unknown symbol reads as empty with length 0, the same as
// one set to "".
int STFAPI CbGetSymbolValue(LPCSTR symbol, LPSTR buffer, int size) {
  const auto& symbols = setupkit::Toolkit().symbols;
  auto found = symbols.find(setupkit::SymbolKey(symbol));
  std::string value = found != symbols.end() ? found->second : std::string();
  if (buffer != nullptr && size > 0) {
    size_t n = value.size() < static_cast<size_t>(size) - 1 ? value.size() : static_cast<size_t>(size) - 1;
    memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(value.size());
}

void STFAPI TerminateFrame(void) {
  setupkit::ToolkitState& toolkit = setupkit::Toolkit();
  if (toolkit.frame != nullptr) DestroyWindow(toolkit.frame);
  toolkit.frame = nullptr;
  StandInSetMessageBoxResponder(nullptr, nullptr);
  toolkit.open.clear();
}

int StandInDialogsShownCount(void) { return static_cast<int>(setupkit::Toolkit().shown.size()); }

// An index out of range gives 0, which is no id in the dialog table.
int StandInDialogShown(int index) {
  const auto& shown = setupkit::Toolkit().shown;
  return index >= 0 && static_cast<size_t>(index) < shown.size() ? shown[static_cast<size_t>(index)] : 0;
}

int StandInOpenDialogCount(void) { return static_cast<int>(setupkit::Toolkit().open.size()); }

WORD StandInFrameBitmap(void) { return setupkit::Toolkit().frameBitmap; }

const char* StandInOpenedInf(void) { return setupkit::Toolkit().infPath.c_str(); }

void StandInResetToolkit(void) {
  // Must come first: overwriting the state would lose the handle and leave the window and the
  // message box responder in place.
  TerminateFrame();
  setupkit::Toolkit() = setupkit::ToolkitState{};
}

}  // extern "C"
