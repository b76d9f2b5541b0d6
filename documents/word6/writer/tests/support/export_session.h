// A host of our own for the writer's tests: one export block with the
// values its pointers name, an output file in a private directory, and a
// writer of the test's own behind the protocol's entry.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "host/document/document_host_values.h"
#include "hostif/document_blocks.h"
#include "documents/word6/writer/word_writer.h"

namespace word6test {

// The formats of one run as the host hands them over.
struct RunFormat {
  int32_t flags = 0;
  int16_t quarterPoints = 40;
  std::string face = "Times New Roman";
  uint8_t color = DOC_COLOR_BLACK;
  int32_t alignment = DOC_ALIGN_LEFT;
  ParagraphRecord paragraph = {0, 0, 0, 0, 0, 0, DOC_UNIT_POINTS, DOC_UNIT_POINTS, DOC_UNIT_POINTS};
  std::vector<TabEntry> tabs;  // up to 20
};

class ExportSession {
 public:
  // Creates the output file at `path`.
  explicit ExportSession(const std::string& path);
  ~ExportSession();

  // One request with the block as it stands; returns what Export returned.
  int32_t Call(int32_t selector, int16_t storyKind = DOC_STORY_MAIN);
  // One run of the story (characters may hold DOC_TXT_* codes).
  void Run(const std::string& text, const RunFormat& format = RunFormat(), int16_t storyKind = DOC_STORY_MAIN);
  // A whole footnote story: its begin, one run per text, its end.
  void Note(int32_t referencePosition, const std::string& mark, const std::vector<std::string>& runs);
  // A header (kind 3) or footer (kind 6) story.
  void HeaderStory(int16_t kind, const std::vector<std::string>& runs);

  // Start, the stories `body` sends, finish, free and close: the whole
  // protocol around them. Returns the output's bytes.
  void Begin();
  std::vector<uint8_t> Finish();

  DocumentExportBlock block{};
  DocumentHostValues values;
  int16_t& error = values.error;
  int16_t& handle = values.outputHandle;
  int32_t& textLength = values.textLength;
  std::string path;
  std::unique_ptr<WordWriter> writer;
};

}  // namespace word6test
