// Response lines for the status window. A message box cannot be told its
// answer when it is shown (the USER stand-in answers it at once from one
// setting), so the next BOX line is armed before a box can come: when the
// window is made and at each of its steps, and the armed answer is cleared
// as soon as a box has taken it.
#include "setupkit/status_script.h"

#include <stdio.h>
#include <strings.h>

#include "setupkit/response_file.h"

namespace setupkit {
namespace {

struct Script {
  HWND dialog = nullptr;
  int armedAtBox = -1;  // the box count when an answer was armed; -1: none
};

Script& TheScript() {
  static Script script;
  return script;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::string LastName(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// While the window is up, a box no response answers is cancelled: a disk
// prompt answered OK for ever would never end a batch run.
void Disarm() {
  Script& script = TheScript();
  StandInSetMessageBoxAnswer(script.dialog != nullptr ? IDCANCEL : 0);
  script.armedAtBox = -1;
}

void ArmNext() {
  Script& script = TheScript();
  if (script.dialog == nullptr) return;
  if (script.armedAtBox >= 0) {
    if (StandInMessageBoxCount() == script.armedAtBox) return;  // not used yet
    Disarm();
  }
  if (!SameName(NextResponseId(), "BOX")) return;
  DialogAnswer answer;
  TakeNextResponse(answer);
  int id = MessageBoxAnswerId(answer.answer);
  if (id == 0) {
    fprintf(stderr, "setup: \"%s\" is not a message box answer (YES, NO, OK, CANCEL, ABORT, RETRY, IGNORE)\n",
            answer.answer.c_str());
    return;
  }
  StandInSetMessageBoxAnswer(id);
  script.armedAtBox = StandInMessageBoxCount();
}

}  // namespace

int MessageBoxAnswerId(const std::string& word) {
  static const struct {
    const char* word;
    int id;
  } kAnswers[] = {{"OK", IDOK},         {"CANCEL", IDCANCEL}, {"ABORT", IDABORT}, {"RETRY", IDRETRY},
                  {"IGNORE", IDIGNORE}, {"YES", IDYES},       {"NO", IDNO}};
  for (const auto& answer : kAnswers)
    if (SameName(word, answer.word)) return answer.id;
  return 0;
}

void BeginStatusScript(HWND dialog) {
  TheScript().dialog = dialog;
  Disarm();
  ArmNext();
}

void StatusFileShown(HWND dialog, const std::string& path) {
  Script& script = TheScript();
  if (dialog != script.dialog || dialog == nullptr) return;
  ArmNext();
  DialogAnswer answer;
  // A STATUS line waits for the file it names.
  if (!SameName(NextResponseId(), "STATUS") || !PeekNextResponse(answer)) return;
  const std::string* at = answer.Find("at");
  if (at != nullptr && !SameName(LastName(path), at->c_str()) && !SameName(path, at->c_str())) return;
  TakeNextResponse(answer);
  if (SameName(answer.answer, "CLOSE")) {
    PostMessageA(dialog, 0x0112 /* WM_SYSCOMMAND */, 0xF060 /* SC_CLOSE */, 0);
  } else {
    PostMessageA(dialog, WM_COMMAND, 3000, 0);
  }
  ArmNext();
}

void StatusStep() { ArmNext(); }

void EndStatusScript() {
  TheScript().dialog = nullptr;
  Disarm();
}

}  // namespace setupkit
