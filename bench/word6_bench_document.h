// The document both Word 6 benchmarks use: many formatted runs (bold and
// plain words, paragraph ends, tab stops now and then) written through the
// export protocol, so the import reads what the export measures.
#pragma once

#include <stdint.h>

#include <string>

#include "host/document/document_host_values.h"
#include "kernel/kernel.h"
#include "documents/word6/writer/word6_writer.h"
#include "documents/word6/writer/word_writer.h"

namespace word6bench {

// The runs of the document at 1x; the benchmarks also run it at 4x and
// 16x, where a cost growing faster than the input shows as a falling rate.
constexpr int kRuns = 20000;

// An export to the file at `path` through `writer`: the host's values
// wired to the block as the host wires them. Finish ends the export and
// closes the file.
struct BenchExport {
  WordWriter* writer;
  DocumentHostValues values;
  DocumentExportBlock block{};

  BenchExport(WordWriter* w, const char* path) : writer(w) {
    values.Wire(&block);
    block.columnCountOut = 1;
    block.firstPageNumber = 1;
    values.outputHandle = static_cast<int16_t>(_lopen(path, OF_READWRITE));
  }
  void Call(int32_t selector) {
    block.selector = selector;
    ServeExportRequest(writer, &block);
  }
  // False when the writer failed.
  bool Finish() {
    Call(DOC_EXPORT_FINISH);
    Call(DOC_EXPORT_FREE);
    _lclose(values.outputHandle);
    return values.error == 0;
  }
};

// Writes the document of `runs` runs to `path` through `writer`, adding
// the host text it handed over to `*bytes`; false when the writer failed.
inline bool WriteDocument(WordWriter* writer, const char* path, int64_t* bytes, int runs = kRuns) {
  BenchExport e(writer, path);
  DocumentHostValues& values = e.values;
  values.paragraph = ParagraphRecord{0, 0, 0, 0, 0, 6 << 16, DOC_UNIT_LINES, DOC_UNIT_POINTS, DOC_UNIT_POINTS};
  e.Call(DOC_EXPORT_START);
  e.Call(DOC_EXPORT_MAIN_TEXT);
  for (int i = 0; i < runs; ++i) {
    const std::string run = i % 7 == 6 ? "the end of a paragraph.\r" : "words of a run ";
    values.SetText(run.data(), run.size());
    values.charFlags = i % 3 == 0 ? DOC_CHAR_BOLD : 0;
    values.tabs[0].tabPosition = i % 5 == 0 ? 36 << 16 : -1;
    e.Call(DOC_EXPORT_RUN);
    *bytes += values.textLength;
  }
  return e.Finish();
}

// Writes a document of `notes` footnotes, each sent before the main text
// as the host sends them, and a main text that refers to each in turn; the
// same accounting as WriteDocument.
inline bool WriteNotesDocument(WordWriter* writer, const char* path, int64_t* bytes, int notes) {
  BenchExport e(writer, path);
  auto call = [&](int32_t selector, int16_t storyKind) {
    e.block.storyKind = storyKind;
    e.Call(selector);
  };
  auto run = [&](const std::string& text, int16_t storyKind) {
    e.values.SetText(text.data(), text.size());
    call(DOC_EXPORT_RUN, storyKind);
    *bytes += e.values.textLength;
  };
  call(DOC_EXPORT_START, DOC_STORY_MAIN);
  e.values.SetNoteMark("", 0);
  for (int i = 0; i < notes; ++i) {
    e.block.noteRefPosition = 10 * i;
    call(DOC_EXPORT_NOTE, DOC_STORY_NOTE);
    run("\x03 the text of a note", DOC_STORY_NOTE);
    call(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE);
  }
  call(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN);
  for (int i = 0; i < notes; ++i) run(i % 7 == 6 ? "a note\x05.\r" : "a note\x05 ", DOC_STORY_MAIN);
  return e.Finish();
}

}  // namespace word6bench
