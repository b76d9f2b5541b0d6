/*
 * Turns a message box into the id of the button that answers it. AnswerMessageBox finds the box's
 * buttons by the low four bits of its type, then has FromTerminal or FromResponses read a word,
 * which ButtonNamed accepts only if the box offers that button. When no word is accepted, both
 * return the value AnswerMessageBox chose beforehand, which depends on whether the status window
 * is up.
 */
#include "setupkit/box_answers.h"

#include <stdio.h>

#include <iostream>

#include "setupkit/response_file.h"
#include "setupkit/status_script.h"
#include "setupkit/text_lines.h"

namespace setupkit {
namespace {

struct Buttons {
  UINT kind;  // the low bits of the box's type
  const char* words;
  // Boxes with two buttons fill the third place with 0, which ButtonNamed does not count as a
  // button.
  int ids[3];
};

const Buttons kButtons[] = {
    {MB_OKCANCEL, "OK/CANCEL", {IDOK, IDCANCEL, 0}},
    {MB_ABORTRETRYIGNORE, "ABORT/RETRY/IGNORE", {IDABORT, IDRETRY, IDIGNORE}},
    {MB_YESNOCANCEL, "YES/NO/CANCEL", {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, "YES/NO", {IDYES, IDNO, 0}},
    {MB_RETRYCANCEL, "RETRY/CANCEL", {IDRETRY, IDCANCEL, 0}},
};

const Buttons* ButtonsOf(UINT type) {
  for (const Buttons& buttons : kButtons)
    if (buttons.kind == (type & 0x0F)) return &buttons;
  return nullptr;  // OK alone
}

// The button a word names, 0 when the box has no such button.
int ButtonNamed(const Buttons& buttons, const std::string& word) {
  const int id = MessageBoxAnswerId(word);
  for (int offered : buttons.ids)
    if (id != 0 && offered == id) return id;
  return 0;
}

int FromResponses(const Buttons& buttons, int unanswered) {
  // Looks at the next line before taking it, so that a line meant for another dialog stays in its
  // place.
  if (!setuptext::SameName(NextResponseId(), "BOX")) return unanswered;
  DialogAnswer answer;
  // The line is used up even when its word turns out to name no button.
  TakeNextResponse(answer);
  if (const int id = ButtonNamed(buttons, answer.answer)) return id;
  fprintf(stderr, "setup: BOX %s names no button of the message box (%s)\n", answer.answer.c_str(), buttons.words);
  return unanswered;
}

int FromTerminal(const Buttons& buttons, int unanswered) {
  for (;;) {
    fprintf(stderr, "[%s] > ", buttons.words);
    fflush(stderr);
    std::string line;
    // The end of the input has to leave the loop, or the prompt would repeat for ever.
    if (!std::getline(std::cin, line)) {
      fputc('\n', stderr);
      return unanswered;
    }
    const std::string word = setuptext::Trim(line);
    if (const int id = ButtonNamed(buttons, word)) return id;
    fprintf(stderr, "setup: \"%s\" is not a button of this box: answer one of %s\n", word.c_str(), buttons.words);
  }
}

}  // namespace

int MessageBoxAnswerId(const std::string& word) {
  static const struct {
    const char* word;
    int id;
  } kAnswers[] = {{"OK", IDOK},         {"CANCEL", IDCANCEL}, {"ABORT", IDABORT}, {"RETRY", IDRETRY},
                  {"IGNORE", IDIGNORE}, {"YES", IDYES},       {"NO", IDNO}};
  for (const auto& answer : kAnswers)
    if (setuptext::SameName(word, answer.word)) return answer.id;
  return 0;
}

int AnswerMessageBox(const StandInMessageBox* box, void*) {
  const Buttons* buttons = box != nullptr ? ButtonsOf(box->type) : nullptr;
  // Leaves before any answer is read, so a box with OK alone uses up no BOX line.
  if (buttons == nullptr) return 0;
  // 0 leaves the box to its default button.
  const int unanswered = StatusWindowUp() ? IDCANCEL : 0;
  return AnswersFromTerminal() ? FromTerminal(*buttons, unanswered) : FromResponses(*buttons, unanswered);
}

}  // namespace setupkit
