// Answers to the setup's dialogs, from a response file or the terminal.
// The toolkit's dialogs and the installer engine's take their answers in
// one sequence, one line per dialog shown:
//
//   <dialog id> <answer> [name=value; name=value ...]
//
// The id is the dialog's number (1100) or the engine's name for it (TYPE,
// CUSTOM); the answer is an event word (CONTINUE, BACK, EXIT, ...) or the
// engine's number; values set symbols or choices and run to the next ';'.
// Blank lines and lines starting with '#' are skipped. The file is named
// by the setting SETUP_RESPONSES (or StandInSetResponseFile); without one
// each dialog asks on the terminal for the same line without its id.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace setupkit {

struct DialogAnswer {
  std::string answer;
  std::vector<std::pair<std::string, std::string>> values;
  // The value of a name (case-blind), or nullptr.
  const std::string* Find(const std::string& name) const;
};

// Parses the part of a line after the dialog id.
DialogAnswer ParseAnswer(const std::string& text);

// The answer for the dialog shown now. False (with a reason on standard
// error) when there is none: the responses have run out, the next line
// answers another dialog, or the terminal was closed. `prompt` tells a
// person at the terminal what the dialog asks: its first line is the
// question, any lines after it list what it offers. At the terminal an
// empty line asks again.
bool TakeDialogAnswer(const std::string& id, const std::string& prompt, DialogAnswer& answer);

// Refuses the answer just taken, saying why on standard error. From a
// response file the line is named and no later line is taken, so every
// dialog after it goes unanswered and the setup stops; at the terminal the
// caller asks again. True when the answer came from a response file.
bool RefuseLastAnswer(const std::string& why);

// True when dialogs are asked on the terminal (there is no response file),
// so that a person also sees what the setup is doing.
bool AnswersFromTerminal();

// The id of the next response line, "" when there is none (or answers come
// from the terminal); and taking that line, for what answers without
// being a dialog (the status window's Cancel, message boxes).
std::string NextResponseId();
bool PeekNextResponse(DialogAnswer& answer);
bool TakeNextResponse(DialogAnswer& answer);

}  // namespace setupkit

extern "C" {
/* Test control: the response file to read from its first line (null: the
   setting, else the terminal). */
void StandInSetResponseFile(const char* path);
}
