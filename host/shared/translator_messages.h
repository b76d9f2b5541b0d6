// What a translator shows in its message boxes while filterhost drives it
// (a password, a lock it waited for, a limit of the format, stories it had
// no place for, why a picture did not convert). The boxes are kept off the
// terminal while the requests run and printed once: as the reason of a
// failure, in place of the error code's generic reason that could
// contradict them, or as a note of a conversion that went through.
#pragma once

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
