/*
 * Imports one WP file with the translator and runs wpd2text on it, then brings both texts to
 * comparable words. ReadStoriesBothWays splits the tool's output into main text and notes, and the
 * recorded document into its stories. Box texts are taken out of the translator's main text, and
 * stories other than main and notes out of the tool's, so what remains on each side should
 * correspond.
 */
#include "documents/wp51/tests/support/libwpd_stories.h"

#include <stdlib.h>

#include <sstream>

#include "common/windows1252.h"
#include "documents/wp51/tests/support/ansi_text.h"
#include "documents/wp51/tests/support/recording_host.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/text_words.h"
#include "user/user.h"

namespace wp51test {

namespace {

using testsupport::Words;

std::string StoryUtf8(const RecordedStory& story) {
  std::string text;
  for (char c : PlainText(story)) text += AnsiToUtf8(static_cast<uint8_t>(c));
  return text;
}

bool InWindows1252(uint32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return true;
  for (uint16_t high : kWindows1252High) {
    if (high != 0 && high == code) return true;
  }
  return false;
}

}  // namespace

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b", and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Decodes each character to test it but copies its original bytes: E2 80 99 becomes 0x2019, which
// is kept if the table has it. The count at `dropped` is added to, not reset.
std::string Windows1252Part(const std::string& utf8, int* dropped) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = static_cast<uint8_t>(utf8[i]);
    size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    // 0xA0 and 0xAD come first because InWindows1252 would accept both; neither counts as dropped.
    if (code == 0xA0) {
      out += ' ';
    } else if (code == 0xAD) {
      // nothing
    } else if (InWindows1252(code)) {
      out.append(utf8, i, length);
    } else {
      ++*dropped;
    }
    i += length;
  }
  return out;
}

namespace {

// Every word-bounded occurrence of `words` taken out of `text` (both Words).
void TakeOut(std::string* text, const std::string& words, bool* found) {
  if (words.empty()) return;
  std::string padded = " " + *text + " ", needle = " " + words + " ";
  // The blank left behind bounds the next match, so neighbouring repeats go too: "b" taken from "a
  // b b c" leaves "a c".
  for (size_t at; (at = padded.find(needle)) != std::string::npos;) {
    padded.replace(at, needle.size(), " ");
    *found = true;
  }
  *text = Words(padded);
}

}  // namespace

LibwpdStories ReadStoriesBothWays(const std::string& path, const std::vector<std::string>& boxTexts) {
  LibwpdStories result;
  StandInEchoMessageBoxes(FALSE);
  // Cleared before the import, so that box 0 is one this import raised; its text is read as a
  // number.
  StandInClearMessageBoxes();
  RecordedDocument doc = ImportWpFile(path);
  StandInMessageBox box;
  if (StandInGetMessageBox(0, &box)) result.leftOutCounted = atoi(box.text);
  StandInEchoMessageBoxes(TRUE);
  std::string libwpd;
  if (doc.openError != 0 || doc.Find(DOC_STORY_MAIN) == nullptr ||
      !testsupport::RunToolCollecting({"wpd2text", path}, &libwpd).ok()) {
    return result;
  }
  result.read = true;
  libwpd = Windows1252Part(libwpd, &result.libwpdOnlyCharacters);

  // A note is a line "[n] ..." after an empty line, to the next empty line.
  std::istringstream in(libwpd);
  std::string main, note, previous = "";
  bool inNote = false;
  for (std::string line; std::getline(in, line); previous = line) {
    if (inNote && line.empty()) {
      result.libwpdNotes.push_back(Words(note));
      // The number must be the next one due: with one note stored, only "[2] " opens another, and
      // other bracketed numbers stay main text.
      inNote = false;
    } else if (!inNote && previous.empty() && line.rfind("[" + std::to_string(result.libwpdNotes.size() + 1) + "] ", 0) == 0) {
      inNote = true;
      note = line;
    } else if (inNote) {
      note += "\n" + line;
    } else {
      main += line + "\n";
    }
  }
  // A note that runs to the end of the output has no empty line to close it.
  if (inNote) result.libwpdNotes.push_back(Words(note));
  result.libwpd = Words(main);

  result.ours = Words(StoryUtf8(*doc.Find(DOC_STORY_MAIN)));
  for (const std::string& box : boxTexts) {
    bool found = false;
    TakeOut(&result.ours, Words(box), &found);
  }
  int notes = 0;
  for (const RecordedStory& story : doc.stories) {
    if (story.kind == DOC_STORY_NOTE) {
      // Numbered here to match the "[n] " that the tool's notes keep.
      result.ourNotes.push_back(Words("[" + std::to_string(++notes) + "] " + StoryUtf8(story)));
    } else if (story.kind != DOC_STORY_MAIN) {
      bool found = false;
      std::string words = Words(StoryUtf8(story));
      TakeOut(&result.libwpd, words, &found);
      if (!found && !words.empty()) result.missingStories.push_back(words);
    }
  }
  return result;
}

}  // namespace wp51test
