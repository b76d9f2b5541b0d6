#include "host/document/translator_messages.h"

#include "hostif/document_codes.h"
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

const char* DocumentCodeName(int16_t code) {
  switch (code) {
    case DOC_ERR_NO_MEMORY: return "DOC_ERR_NO_MEMORY";
    case DOC_ERR_BAD_FILE: return "DOC_ERR_BAD_FILE";
    default: return "an unknown error code";
  }
}

std::string FailureReason(int16_t code, const std::string& said, const char* generic) {
  if (said.empty()) return generic;
  return said + " (" + std::to_string(code) + " " + DocumentCodeName(code) + ")";
}
