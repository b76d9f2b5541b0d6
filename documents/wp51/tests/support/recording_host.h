// A host for tests that drives wp51trans's exports the way the host does
// (linked in, not loaded) and records everything it hands back; and one
// that pushes stories through the export protocol.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "hostif/document_blocks.h"
#include "kernel/kernel.h"

namespace wp51test {

struct RecordedRun {
  std::string text;
  int32_t flags = 0;
  int16_t fontSize = 0;
  std::string face;
  int32_t family = 0;
  uint8_t color = 0;
  int32_t alignment = 0;
  ParagraphRecord paragraph = {};
  TabEntry tabs[kDocTabCount] = {};
  std::string noteMark;  // the mark's characters when the run references a note
};

struct RecordedStory {
  int16_t kind = 0;  // DOC_STORY_*
  std::vector<RecordedRun> runs;
  std::string Text() const;  // all runs' characters
};

struct RecordedDocument {
  int32_t matched = 0;
  int16_t openError = 0;
  int16_t openSelector = 0;
  DocumentImportBlock afterOpen = {};
  std::vector<RecordedStory> stories;  // headers and footers, main, notes
  int16_t lastError = 0;
  bool padsZero = true;  // every pad byte of the block and tabs came back 0
  const RecordedStory* Find(int16_t kind, int index = 0) const;
};

// Runs the whole import protocol on the file.
RecordedDocument ImportWpFile(const std::string& path);

// Text as a reader shows it: paragraph ends, line and page breaks as newlines,
// tabs as tabs, note references as "[n]" in order, other codes dropped.
std::string PlainText(const RecordedStory& story);

// One run pushed to the export protocol, with its formats.
struct ExportRun {
  std::string text;
  int32_t flags = 0;
  int16_t quarterPoints = 48;
  std::string face = "Times New Roman";
  uint8_t family = 0x10;
  uint8_t color = DOC_COLOR_BLACK;
  int32_t alignment = DOC_ALIGN_LEFT;
  ParagraphRecord paragraph = {0, 0, 0, 0, 0, 0, DOC_UNIT_LINES, 0, 0};
  std::vector<TabEntry> tabs;  // the stops; the end entry is added
  std::string noteMark;
};

// A run of text with its flags and the other formats at their defaults.
ExportRun TextRun(const std::string& text, int32_t flags = 0);

struct ExportStory {
  int16_t kind = DOC_STORY_MAIN;
  std::vector<ExportRun> runs;
};

struct ExportSetup {
  int32_t marginTop = 72 << 16, marginBottom = 72 << 16, marginLeft = 0, marginRight = 0;
  int16_t columns = 1;
  int32_t columnGap = 36 << 16;
  int16_t firstPageNumber = 1, firstNoteNumber = 1;
  bool geometry = true;
  int32_t pageWidthPoints = 612;
};

// The host's side of one export to an open file: its current values, which
// the block points to, and the requests one at a time, in any order.
class ExportHost {
 public:
  explicit ExportHost(HFILE file, const ExportSetup& setup = {});
  ExportHost(const ExportHost&) = delete;
  ExportHost& operator=(const ExportHost&) = delete;
  // The run's text and formats become the host's current values.
  void SetRun(const ExportRun& run);
  void Request(int32_t selector, int16_t storyKind);
  // The value behind errorRef.
  int16_t error() const { return error_; }

 private:
  int16_t error_ = 0;
  int16_t handle_ = 0;
  int32_t length_ = 0;
  char text_[256] = {};
  int32_t flags_ = 0;
  int16_t size_ = 0;
  char face_[32] = {};
  uint8_t family_ = 0, color_ = 0;
  int32_t alignment_ = 0;
  ParagraphRecord paragraph_ = {};
  TabEntry tabs_[kDocTabCount] = {};
  uint8_t mark_[32] = {};
  DocumentExportBlock block_ = {};
};

// Runs the export protocol: START, the header and footer stories, the
// notes, the main text, FINISH, FREE, CLOSE. The file is created with
// _lcreat. Returns the value behind errorRef at the end.
int16_t ExportWpFile(const std::string& path, const std::vector<ExportStory>& stories, const ExportSetup& setup = {});
// The same to a handle the caller opened (and closes).
int16_t ExportWpHandle(HFILE file, const std::vector<ExportStory>& stories, const ExportSetup& setup = {});

}  // namespace wp51test
