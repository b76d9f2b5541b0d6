/*
 * Plays the host's side of the import protocol for tests. Each request is a selector written into
 * one shared block, and the reply comes back in that block and in the buffers it points to, which
 * the session itself holds. ReadStory therefore copies each run out before it asks for the next.
 * Opening comes first, then a story's selection, then reading; MainText does all three and gives
 * an empty story when either of the first two fails.
 */
#include "documents/word6/reader/tests/support/import_session.h"

#include <string.h>

#include "kernel/kernel.h"
#include "documents/word6/reader/word6_reader.h"

namespace word6test {

std::string Story::Text() const {
  std::string out;
  for (const RunRecord& run : runs) out += run.text;
  return out;
}

ImportSession::ImportSession(const Bytes& file) {
  memset(&block, 0, sizeof block);
  memset(text, 0, sizeof text);
  memset(&paragraph, 0, sizeof paragraph);
  memset(tabs, 0, sizeof tabs);
  memset(noteMark, 0, sizeof noteMark);
  block.textBuffer = text;
  block.paragraph = &paragraph;
  block.tabs = tabs;
  block.noteMark = noteMark;
  std::string path = dir_.File("fixture.doc");
  testsupport::WriteFileBytes(path, file);
  handle_ = _lopen(path.c_str(), OF_READ);
  block.fileHandle = static_cast<int16_t>(handle_);
  // A length byte precedes the characters, so at most 255 fit: a path of 300 is cut to its first
  // 255.
  block.documentPath[0] = static_cast<uint8_t>(path.size() > 255 ? 255 : path.size());
  memcpy(block.documentPath + 1, path.data(), block.documentPath[0]);
  strcpy(block.translatorPath, "/nonexistent/word6trans.so");
}

ImportSession::~ImportSession() { Close(); }

int16_t ImportSession::Open() {
  block.selector = DOC_IMPORT_OPEN;
  block.errorCode = 0;
  Word6Import(&block);
  return block.errorCode;
}

bool ImportSession::Select(int16_t selector, int16_t storyKind) {
  block.selector = selector;
  block.storyKind = storyKind;
  block.errorCode = 0;
  Word6Import(&block);
  return block.selector == DOC_SELECTOR_DONE;
}

Story ImportSession::ReadStory() {
  Story story;
  // The bound ends the loop even if the reader never answers done; the runs gathered so far are
  // returned.
  for (int i = 0; i < 100000; ++i) {
    block.selector = DOC_IMPORT_READ_RUN;
    block.errorCode = 0;
    Word6Import(&block);
    if (block.selector == DOC_SELECTOR_DONE) break;
    RunRecord run;
    run.text.assign(text, static_cast<size_t>(block.charCount));
    run.charFlags = block.charFlags;
    run.fontSize = block.fontSize;
    run.faceName = block.faceName;
    run.fontFamily = block.fontFamily;
    run.colorIndex = block.colorIndex;
    run.alignment = block.alignment;
    run.paragraph = paragraph;
    for (int t = 0; t < kDocTabCount && tabs[t].tabPosition != -1; ++t) run.tabs.push_back(tabs[t]);
    run.noteMark.assign(reinterpret_cast<char*>(noteMark + 1), noteMark[0]);
    run.picture = block.picture;
    // Cleared so that a run for which the reader sets no picture doesn't repeat the previous run's
    // value.
    block.picture = 0;
    story.runs.push_back(run);
  }
  return story;
}

Story ImportSession::MainText() {
  if (Open() != 0) return Story{};
  if (!Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN)) return Story{};
  return ReadStory();
}

void ImportSession::Close() {
  // After an explicit Close the destructor sends no second request.
  if (closed_) return;
  closed_ = true;
  block.selector = DOC_IMPORT_CLOSE;
  Word6Import(&block);
  _lclose(handle_);  // already closed by the reader: harmless
}

std::string MainTextOf(const Word6Builder& builder) {
  ImportSession session(builder.Build());
  return session.MainText().Text();
}

}  // namespace word6test
