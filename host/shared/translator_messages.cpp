/*
 * Reads message box texts by index from seen_, which starts at the count on construction, so
 * earlier boxes are left out and none repeats.
 */
#include "host/shared/translator_messages.h"

#include "user/user.h"

TranslatorMessages::TranslatorMessages() : seen_(StandInMessageBoxCount()) { StandInEchoMessageBoxes(FALSE); }

TranslatorMessages::~TranslatorMessages() { StandInEchoMessageBoxes(TRUE); }

std::string TranslatorMessages::Take() {
  std::string said;
  StandInMessageBox box;
  for (; StandInGetMessageBox(seen_, &box); ++seen_) {
    if (!said.empty()) said += "; ";
    said += box.text;
  }
  return said;
}
