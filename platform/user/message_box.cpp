// Message boxes: recorded for tests, echoed to standard error for a person,
// answered at once. A module's box must never stop a batch run.
#include <stdio.h>

#include <mutex>
#include <vector>

#include "user/user.h"

namespace {

struct Boxes {
  std::mutex lock;
  std::vector<StandInMessageBox> shown;
  int answer = 0;
  bool echo = true;
  StandInMessageBoxResponder responder = nullptr;
  void* responderContext = nullptr;
};

// Held by the library, so that unloading it with the module that showed
// the boxes frees their records.
Boxes& TheBoxes() {
  static Boxes boxes;
  return boxes;
}

void CopyCut(char* to, size_t room, LPCSTR from) {
  snprintf(to, room, "%s", from != nullptr ? from : "");
}

int FirstButton(UINT type) {
  switch (type & 0x0F) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

}  // namespace

extern "C" {

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  StandInMessageBox box{};
  CopyCut(box.text, sizeof box.text, text);
  // Windows titles a box without a caption "Error".
  CopyCut(box.caption, sizeof box.caption, caption != nullptr ? caption : "Error");
  box.type = type;
  Boxes& boxes = TheBoxes();
  StandInMessageBoxResponder responder;
  void* context;
  int answer;
  {
    std::lock_guard<std::mutex> guard(boxes.lock);
    boxes.shown.push_back(box);
    if (boxes.echo) fprintf(stderr, "[%s] %s\n", box.caption, box.text);
    responder = boxes.responder;
    context = boxes.responderContext;
    answer = boxes.answer != 0 ? boxes.answer : FirstButton(type);
  }
  // Outside the lock: a responder may show a box of its own.
  if (responder != nullptr) {
    const int given = responder(&box, context);
    if (given != 0) return given;
  }
  return answer;
}

void StandInSetMessageBoxResponder(StandInMessageBoxResponder responder, void* context) {
  Boxes& boxes = TheBoxes();
  std::lock_guard<std::mutex> guard(boxes.lock);
  boxes.responder = responder;
  boxes.responderContext = context;
}

int StandInMessageBoxCount(void) {
  Boxes& boxes = TheBoxes();
  std::lock_guard<std::mutex> guard(boxes.lock);
  return static_cast<int>(boxes.shown.size());
}

BOOL StandInGetMessageBox(int index, StandInMessageBox* box) {
  Boxes& boxes = TheBoxes();
  std::lock_guard<std::mutex> guard(boxes.lock);
  if (box == nullptr || index < 0 || index >= static_cast<int>(boxes.shown.size())) return FALSE;
  *box = boxes.shown[static_cast<size_t>(index)];
  return TRUE;
}

void StandInClearMessageBoxes(void) {
  Boxes& boxes = TheBoxes();
  std::lock_guard<std::mutex> guard(boxes.lock);
  boxes.shown.clear();
}

void StandInSetMessageBoxAnswer(int answer) {
  Boxes& boxes = TheBoxes();
  std::lock_guard<std::mutex> guard(boxes.lock);
  boxes.answer = answer;
}

void StandInEchoMessageBoxes(BOOL echo) {
  Boxes& boxes = TheBoxes();
  std::lock_guard<std::mutex> guard(boxes.lock);
  boxes.echo = echo != FALSE;
}

}  // extern "C"
