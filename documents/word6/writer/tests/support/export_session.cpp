/*
 * Plays the host for the writer's tests: it fills one export block and the values its pointers
 * name, then hands each request to ServeExportRequest. The constructor creates the output file and
 * sets page defaults that a test may change between calls. Begin opens the protocol and Finish
 * ends it and reads the file back, with notes, header stories and runs sent in between. Block and
 * values persist from one call to the next.
 */
#include "export_session.h"

#include <string.h>

#include "kernel/kernel.h"
#include "testsupport/temp_dir.h"
#include "documents/word6/writer/word6_writer.h"

namespace word6test {

ExportSession::ExportSession(const std::string& outputPath) : path(outputPath), writer(new WordWriter) {
  handle = static_cast<int16_t>(_lcreat(path.c_str(), 0));
  values.Wire(&block);
  block.columnCountOut = 1;
  // Margins and the column gap carry 16 fraction bits: 72 << 16 is 72 points, one inch.
  block.marginTop = block.marginBottom = 72 << 16;
  block.marginLeft = block.marginRight = 90 << 16;
  block.columnGap = 36 << 16;
  block.firstPageNumber = 1;
  block.firstNoteNumber = 1;
  block.geometryValid = 1;
  block.resolutionH = block.resolutionV = 72;
  const int32_t paper[4] = {0, 0, 612, 792};
  memcpy(block.paperRect, paper, sizeof paper);
  memcpy(block.pageRect, paper, sizeof paper);
}

ExportSession::~ExportSession() {
  FreeWordExport(writer.get());
  // A handle of 0 means the file is already closed, and a negative one that it was never created.
  if (handle > 0) _lclose(handle);
}

int32_t ExportSession::Call(int32_t selector, int16_t storyKind) {
  block.selector = selector;
  block.storyKind = storyKind;
  return ServeExportRequest(writer.get(), &block);
}

void ExportSession::Run(const std::string& runText, const RunFormat& format, int16_t storyKind) {
  values.SetText(runText.data(), runText.size());
  // The host's count, even where it passes what the text can hold.
  textLength = static_cast<int32_t>(runText.size());
  values.charFlags = format.flags;
  values.fontSize = format.quarterPoints;
  snprintf(values.faceName, sizeof values.faceName, "%s", format.face.c_str());
  values.colorIndex = format.color;
  values.alignment = format.alignment;
  values.paragraph = format.paragraph;
  // Without this, tabs of the previous run would remain behind a shorter list.
  values.ClearTabs();
  for (size_t i = 0; i < format.tabs.size() && i < kDocTabCount; ++i) values.tabs[i] = format.tabs[i];
  Call(DOC_EXPORT_RUN, storyKind);
}

void ExportSession::Note(int32_t referencePosition, const std::string& mark, const std::vector<std::string>& runs) {
  block.noteRefPosition = referencePosition;
  values.SetNoteMark(mark.data(), mark.size());
  Call(DOC_EXPORT_NOTE, DOC_STORY_NOTE);
  for (const std::string& run : runs) Run(run, RunFormat(), DOC_STORY_NOTE);
  Call(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE);
}

void ExportSession::HeaderStory(int16_t kind, const std::vector<std::string>& runs) {
  Call(kind, kind);
  for (const std::string& run : runs) Run(run, RunFormat(), kind);
  // A story opens with its kind as the selector and ends with the selector 9 above it: header 3
  // closes with 12.
  Call(kind + 9, kind);
}

void ExportSession::Begin() { Call(DOC_EXPORT_START); }

std::vector<uint8_t> ExportSession::Finish() {
  Call(DOC_EXPORT_FINISH);
  Call(DOC_EXPORT_FREE);
  Call(DOC_EXPORT_CLOSE);
  _lclose(handle);
  handle = 0;
  return testsupport::ReadFileBytes(path);
}

}  // namespace word6test
