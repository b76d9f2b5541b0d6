// The dialog runner: each toolkit dialog takes its answer from the
// responses and leaves its event word in "DLGEVENT".
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "setupkit/response_file.h"
#include "setupkit/setupkit.h"
#include "setupkit/toolkit_state.h"

namespace {

// Runs a toolkit dialog as a question and an answer: the id is looked up in a fixed table, an
// answer is taken from the response source, checked against the words that dialog accepts, and
// stored as a symbol for the setup to read. The shared toolkit state keeps two lists, ids shown
// and ids open, and a dialog joins the second once its answer is accepted. Closing takes ids off
// the end of the open list.
struct DialogInfo {
  WORD id;
  const char* prompt;
  // The event words it takes, when not every one.
  const char* words = nullptr;
};

// The dialogs of "MSCUISTF.DLL" and what each asks a person.
const DialogInfo kDialogs[] = {
    {200, "Quit the installation? EXIT quits, CONTINUE goes on", "EXIT, CONTINUE, REACTIVATE"},
    {400, "The installation is not complete. CONTINUE ends"},
    {401, "The installation is not complete. BACK starts the application, CONTINUE ends"},
    {600, "The installation was quit. CONTINUE ends"},
    {700, "The installation is complete. CONTINUE ends"},
    {701, "The installation is complete. BACK starts the application, CONTINUE ends"},
    {900, "Help. CONTINUE returns"},
    {1100, "Personal details: CONTINUE [NameOut=<name>; OrgOut=<organisation>], or BACK, EXIT"},
    {6300, "Not enough disk space. BACK chooses again, CONTINUE copies anyway, EXIT quits",
     "BACK, CONTINUE, EXIT, REACTIVATE"},
};

const char* const kEventWords[] = {"BACK", "CANCEL", "CONTINUE", "REACTIVATE", "EXIT"};

const DialogInfo* FindDialog(WORD id) {
  for (const DialogInfo& dialog : kDialogs)
    if (dialog.id == id) return &dialog;
  return nullptr;
}

// Whether the word (upper-cased here) is one the dialog takes.
bool IsEventWord(const DialogInfo& dialog, std::string& word) {
  // Changes the caller's string in place, so "exit" is later stored in DLGEVENT as "EXIT".
  for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (const char* event : kEventWords) {
    if (word != event) continue;
    if (dialog.words == nullptr) return true;
    // A whole word of the list, not a part of one.
    std::string list = std::string(", ") + dialog.words + ",";
    // For dialog 200 the list becomes ", EXIT, CONTINUE, REACTIVATE,": " EXIT," is found, " BACK,"
    // is not.
    return list.find(" " + word + ",") != std::string::npos;
  }
  return false;
}

std::string Symbol(const char* name) {
  char value[1024];
  CbGetSymbolValue(name, value, sizeof value);
  return value;
}

}  // namespace

extern "C" {

BOOL STFAPI FDoDialogExt(HWND, LPCSTR library, WORD id, LPCSTR, LPCSTR, WORD, LPCSTR) {
  const DialogInfo* dialog = FindDialog(id);
  if (dialog == nullptr || library == nullptr || strcasecmp(library, "MSCUISTF.DLL") != 0) return FALSE;
  setupkit::ToolkitState& toolkit = setupkit::Toolkit();
  // Recorded before the answer is taken, so a dialog left unanswered still counts as shown.
  toolkit.shown.push_back(id);
  std::string prompt = dialog->prompt;
  if (id == 1100)  // what CONTINUE alone keeps
    prompt += "\n  name: \"" + Symbol("NameIn") + "\", organisation: \"" + Symbol("OrgIn") + "\"";
  setupkit::DialogAnswer answer;
  for (;;) {
    if (!setupkit::TakeDialogAnswer(std::to_string(id), prompt, answer)) return FALSE;
    if (IsEventWord(*dialog, answer.answer)) break;
    const char* words = dialog->words != nullptr ? dialog->words : "BACK, CANCEL, CONTINUE, REACTIVATE, EXIT";
    // After a refused typed answer the loop asks again; after a refused file line it gives up,
    // with DLGEVENT unchanged.
    if (setupkit::RefuseLastAnswer("\"" + answer.answer + "\" is not an answer to dialog " + std::to_string(id) +
                                   " (" + words + ")"))
      return FALSE;
  }
  if (id == 1100) {
    // Runs for BACK and EXIT too. A name missing from the answer keeps the incoming value, while
    // "NameOut=" is found as an empty string and replaces it.
    const std::string* name = answer.Find("NameOut");
    const std::string* organisation = answer.Find("OrgOut");
    FSetSymbolValue("NameOut", name != nullptr ? name->c_str() : Symbol("NameIn").c_str());
    FSetSymbolValue("OrgOut", organisation != nullptr ? organisation->c_str() : Symbol("OrgIn").c_str());
  }
  FSetSymbolValue("DLGEVENT", answer.answer.c_str());
  toolkit.open.push_back(id);
  return TRUE;
}

// Closes the n most recently opened dialogs, or the whole list for -1. With three open, 1 leaves
// two and 5 leaves none; the sizes are compared first because the unsigned subtraction would wrap.
BOOL STFAPI FKillNDialogs(int n) {
  auto& open = setupkit::Toolkit().open;
  if (n < -1) return FALSE;
  size_t count = n == -1 ? open.size() : static_cast<size_t>(n);
  open.resize(open.size() > count ? open.size() - count : 0);
  return TRUE;
}

int STFAPI DoMsgBox(LPCSTR text, LPCSTR title, UINT style) {
  return MessageBoxA(setupkit::Toolkit().frame, text, title, style);
}

}  // extern "C"
