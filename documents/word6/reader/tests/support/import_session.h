// Drives the Word 6 reader's Import directly, as the host does, on a file
// built by a test: open, a story's selection, its runs, close.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "hostif/document_blocks.h"
#include "testsupport/temp_dir.h"
#include "documents/word6/reader/tests/support/word6_builder.h"

namespace word6test {

struct RunRecord {
  std::string text;
  int32_t charFlags;
  int16_t fontSize;
  std::string faceName;
  int32_t fontFamily;
  uint8_t colorIndex;
  int32_t alignment;
  ParagraphRecord paragraph;
  std::vector<TabEntry> tabs;
  std::string noteMark;
  uint32_t picture;
};

struct Story {
  std::vector<RunRecord> runs;
  std::string Text() const;
};

class ImportSession {
 public:
  explicit ImportSession(const Bytes& file);
  ~ImportSession();
  ImportSession(const ImportSession&) = delete;
  ImportSession& operator=(const ImportSession&) = delete;

  // DOC_IMPORT_OPEN; the errorCode it leaves.
  int16_t Open();
  // Sends a story selector; true when the translator answered -1.
  bool Select(int16_t selector, int16_t storyKind);
  // Reads runs until the story ends.
  Story ReadStory();
  // Open, then the main text, read whole; empty on a failed open.
  Story MainText();
  void Close();

  DocumentImportBlock block;
  char text[1024];
  ParagraphRecord paragraph;
  TabEntry tabs[kDocTabCount];
  uint8_t noteMark[256];

 private:
  testsupport::TempDir dir_;
  int32_t handle_ = -1;
  bool closed_ = false;
};

// The main text of a built document.
std::string MainTextOf(const Word6Builder& builder);

}  // namespace word6test
