// What a word-processing translator shows in its message boxes while
// filterhost drives it (a password, a lock it waited for, a limit of the
// format, stories it had no place for). The boxes are kept off the
// terminal while the requests run and printed once: as the reason of a
// failure, in place of the error code's generic reason that could
// contradict them, or as a note of a conversion that went through.
#pragma once

#include <stdint.h>

#include <string>

class TranslatorMessages {
 public:
  TranslatorMessages();   // from here on the boxes are collected
  ~TranslatorMessages();  // and echoed again
  TranslatorMessages(const TranslatorMessages&) = delete;
  TranslatorMessages& operator=(const TranslatorMessages&) = delete;

  // The texts of the boxes shown since the last call, joined by "; ";
  // "" when none was shown.
  std::string Take();

 private:
  int seen_;
};

// "DOC_ERR_BAD_FILE" and the like, without a reason.
const char* DocumentCodeName(int16_t code);

// Why a request failed: what the translator said with the code and its
// name, "This file is password protected (12 DOC_ERR_BAD_FILE)"; `generic`
// (the code's usual reason) when it said nothing.
std::string FailureReason(int16_t code, const std::string& said, const char* generic);
