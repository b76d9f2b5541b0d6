// The response file: read once, consumed line by line as dialogs are shown.
#include "setupkit/response_file.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>

#include "setupkit/text_lines.h"

namespace setupkit {
namespace {

using setuptext::Trim;

// Supplies dialog answers from a response file or, with no file set, from a person at the
// terminal. The source is settled on first use, and the kept lines are then taken in order through
// one shared position; a line holds a dialog id, an answer word and optional name=value pairs. The
// entry points take the lock before they load or touch that state. A refused file answer moves the
// position to the end, so later dialogs find no line.
struct Responses {
  std::mutex lock;
  std::optional<std::string> path;  // set by a test; else the setting
  bool loaded = false;
  bool fromFile = false;
  std::vector<std::string> lines;
  size_t next = 0;
  size_t last = 0;  // the line taken last, counted from 1; 0 for none
};

Responses& State() {
  static Responses* state = new Responses;  // used until exit
  return *state;
}

// A prompt's question without the lines that list what it offers.
std::string FirstLine(const std::string& prompt) { return prompt.substr(0, prompt.find('\n')); }

// Call with the lock held. The flag is set before the read, so a file that fails to open is not
// tried again until StandInSetResponseFile clears it.
void Load(Responses& state) {
  if (state.loaded) return;
  state.loaded = true;
  std::string path;
  if (state.path) {
    path = *state.path;
  } else if (const char* setting = getenv("SETUP_RESPONSES")) {
    path = setting;
  }
  if (path.empty()) return;
  // Set before the open, so an unreadable file does not fall back to the terminal.
  state.fromFile = true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fprintf(stderr, "setup: cannot read the response file %s: %s\n", path.c_str(), strerror(errno));
    return;  // no lines: every dialog goes unanswered, and the setup ends
  }
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (!line.empty() && line[0] != '#') state.lines.push_back(line);
  }
}

}  // namespace

// The first of two equal names wins. The pointer looks into this answer, so do not use it after
// the answer is assigned again.
const std::string* DialogAnswer::Find(const std::string& name) const {
  for (const auto& [key, value] : values)
    if (setuptext::SameName(key, name)) return &value;
  return nullptr;
}

// "CONTINUE NameOut=Ann; OrgOut=" gives the word CONTINUE, NameOut "Ann" and OrgOut "". An item
// splits at its first "=", so a value may hold another "=" but not a ";"; an item without "=" or
// without a name is dropped.
DialogAnswer ParseAnswer(const std::string& text) {
  DialogAnswer answer;
  std::string rest = Trim(text);
  size_t space = rest.find_first_of(" \t");
  answer.answer = rest.substr(0, space);
  rest = space == std::string::npos ? "" : rest.substr(space + 1);
  size_t at = 0;
  while (at < rest.size()) {
    size_t end = rest.find(';', at);
    if (end == std::string::npos) end = rest.size();
    std::string item = rest.substr(at, end - at);
    size_t equals = item.find('=');
    if (equals != std::string::npos) {
      std::string name = Trim(item.substr(0, equals));
      if (!name.empty()) answer.values.emplace_back(name, Trim(item.substr(equals + 1)));
    }
    at = end + 1;
  }
  return answer;
}

bool TakeDialogAnswer(const std::string& id, const std::string& prompt, DialogAnswer& answer) {
  Responses& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Load(state);
  if (!state.fromFile) {
    fprintf(stderr, "[dialog %s] %s\n> ", id.c_str(), prompt.c_str());
    fflush(stderr);
    for (;;) {
      std::string line;
      if (!std::getline(std::cin, line)) {
        fprintf(stderr, "\nsetup: no answer for dialog %s (end of input)\n", id.c_str());
        return false;
      }
      answer = ParseAnswer(line);
      if (!answer.answer.empty()) return true;
      // An empty line answers nothing: the question again, short.
      fprintf(stderr, "[dialog %s] %s\n> ", id.c_str(), FirstLine(prompt).c_str());
      fflush(stderr);
    }
  }
  if (state.next >= state.lines.size()) {
    fprintf(stderr, "setup: the response file has no answer for dialog %s (%s)\n", id.c_str(),
            FirstLine(prompt).c_str());
    return false;
  }
  const std::string& line = state.lines[state.next];
  size_t space = line.find_first_of(" \t");
  std::string lineId = line.substr(0, space);
  // On a mismatch the position stays, so the same line is met again.
  if (!setuptext::SameName(lineId, id) || space == std::string::npos) {
    fprintf(stderr, "setup: dialog %s is shown, but response line %zu is \"%s\"\n", id.c_str(),
            state.next + 1, line.c_str());
    return false;
  }
  // The first line taken moves next from 0 to 1, and last gets that 1 as its number.
  state.last = ++state.next;
  answer = ParseAnswer(line.substr(space + 1));
  return true;
}

// The result says whether the setup must stop: a typed answer can be given again, a line of the
// file cannot.
bool RefuseLastAnswer(const std::string& why) {
  Responses& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Load(state);
  if (!state.fromFile) {
    fprintf(stderr, "setup: %s\n", why.c_str());
    return false;
  }
  if (state.last > 0 && state.last <= state.lines.size()) {
    fprintf(stderr, "setup: response line %zu \"%s\": %s; the setup stops here\n", state.last,
            state.lines[state.last - 1].c_str(), why.c_str());
  } else {
    fprintf(stderr, "setup: %s; the setup stops here\n", why.c_str());
  }
  state.next = state.lines.size();
  return true;
}

bool AnswersFromTerminal() {
  Responses& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Load(state);
  return !state.fromFile;
}

// Empty when answers come from the terminal or the lines are used up; the position does not move.
std::string NextResponseId() {
  Responses& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Load(state);
  if (!state.fromFile || state.next >= state.lines.size()) return {};
  const std::string& line = state.lines[state.next];
  return line.substr(0, line.find_first_of(" \t"));
}

namespace {

// Unlike TakeDialogAnswer this does not check the id, and a line with an id alone succeeds with an
// empty answer.
bool NextResponse(DialogAnswer& answer, bool take) {
  Responses& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Load(state);
  if (!state.fromFile || state.next >= state.lines.size()) return false;
  const std::string& line = state.lines[state.next];
  if (take) state.last = ++state.next;
  size_t space = line.find_first_of(" \t");
  answer = ParseAnswer(space == std::string::npos ? std::string() : line.substr(space + 1));
  return true;
}

}  // namespace

bool PeekNextResponse(DialogAnswer& answer) { return NextResponse(answer, false); }

bool TakeNextResponse(DialogAnswer& answer) { return NextResponse(answer, true); }

}  // namespace setupkit

extern "C" void StandInSetResponseFile(const char* path) {
  setupkit::Responses& state = setupkit::State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (path == nullptr) {
    state.path.reset();
  } else {
    state.path = path;
  }
  // The file is read at the next use, not here. The lines must be cleared as well, since Load
  // appends to them.
  state.loaded = false;
  state.fromFile = false;
  state.lines.clear();
  state.next = 0;
  state.last = 0;
}
