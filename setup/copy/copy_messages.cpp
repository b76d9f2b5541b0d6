/*
 * Turns a message string and up to two arguments into a message box, and the box's answer into the
 * choice the copy follows. AskAboutFailure picks the buttons and calls CopyMessage, which loads
 * the string, has FormatText fill it and shows the result. CopyFailureReason shows nothing: it
 * only words the cause of a failure for the summary.
 */
#include "copy/copy_messages.h"

#include <errno.h>
#include <string.h>

#include <string>

#include "flow/setup_state.h"
#include "flow/toolkit_session.h"
#include "lz/lz.h"
#include "setupkit/dialog_calls.h"
#include "user/user.h"

namespace setup {
std::string FormatText(const char* format, const char* first, const char* second) {
  const char* arguments[] = {first, second};
  size_t next = 0;
  std::string text;
  for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // A null argument, or a "%s" beyond the second, becomes empty text: "%s %s %s" with "a" and
      // null gives "a" and two spaces.
      const char* argument = next < 2 ? arguments[next++] : nullptr;
      text += argument != nullptr ? argument : "";
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

int CopyMessage(unsigned stringId, UINT type, const char* first, const char* second) {
  char format[kTextSize];
  LoadSetupString(stringId, format);
  std::string text = FormatText(format, first, second);
  return MessageBoxA(GetFocus(), text.c_str(), State().caption, type);
}

std::string CopyFailureReason(int lzError, int writeError, const std::string& dest) {
  // Source damage is tested before errno, so a leftover errno cannot pass it off as a write
  // failure.
  if (lzError == LZERROR_READ || lzError == LZERROR_BADINHANDLE || lzError == LZERROR_UNKNOWNALG)
    return "the compressed file is damaged";
  if (writeError == ENOSPC) {
    // "D:\APP\A.DAT" is cut to "D:"; a path without a drive is shown whole.
    std::string drive = dest.size() >= 2 && dest[1] == ':' ? dest.substr(0, 2) : dest;
    return "no space left on " + drive;
  }
  if (writeError == EFBIG) return "the file-size limit (ulimit -f) was reached";
  if (writeError != 0) return "it could not be written: " + std::string(strerror(writeError));
  return "it could not be expanded";
}

FailureChoice AskAboutFailure(unsigned stringId, bool vital, const char* first, const char* second) {
  if (vital) {
    CopyMessage(stringId, MB_OK | MB_ICONSTOP, first, second);
    return FailureChoice::Abort;
  }
  switch (CopyMessage(stringId, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON2, first, second)) {
    case IDRETRY: return FailureChoice::Retry;
    case IDIGNORE: return FailureChoice::Ignore;
    default: return FailureChoice::Abort;  // Abort, or a box that was closed
  }
}

}  // namespace setup
