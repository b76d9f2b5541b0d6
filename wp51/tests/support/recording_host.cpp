/*
 * Plays the host for a WordPerfect import/export filter, so a test can see what the filter hands
 * over and feed it stories to write. Both directions drive one parameter block through a sequence
 * of selector calls, with the filter reading and writing the buffers the block points to. Import
 * copies those shared buffers into a recorded document after each run, since the next call may
 * overwrite them. Export does the reverse, loading the buffers before each run call. Opening or
 * starting comes first and closing last, with headers and footers ahead of the main text.
 */
#include "wp51/tests/support/recording_host.h"

#include <string.h>

#include "kernel/kernel.h"
#include "wp51/entry/entry_points.h"

namespace wp51test {

std::string RecordedStory::Text() const {
  std::string all;
  for (const RecordedRun& r : runs) all += r.text;
  return all;
}

// The index counts only stories of the given kind, because the decrement is skipped when the kind
// differs. With kinds 1, 2, 1, asking for kind 1 at index 1 passes the first story and returns the
// third. Null means there are too few.
const RecordedStory* RecordedDocument::Find(int16_t kind, int index) const {
  for (const RecordedStory& s : stories) {
    if (s.kind == kind && index-- == 0) return &s;
  }
  return nullptr;
}

namespace {

// Buffers the import block points into; they must outlive the calls made with that block.
struct HostMemory {
  char text[300];
  ParagraphRecord paragraph;
  TabEntry tabs[kDocTabCount];
  uint8_t noteMark[32];
};

bool PadsZero(const DocumentImportBlock& b, const HostMemory& m) {
  if (b.pad59 != 0 || b.pad85 != 0) return false;
  for (const TabEntry& t : m.tabs) {
    if (t.pad7 != 0) return false;
  }
  return true;
}

// Reads runs until the story ends; a guard stops a reader that never ends.
void ReadStory(DocumentImportBlock* block, HostMemory* memory, RecordedDocument* doc, RecordedStory* story) {
  for (int guard = 0; guard < 200000; ++guard) {
    block->selector = DOC_IMPORT_READ_RUN;
    block->noteMark = memory->noteMark;
    memory->noteMark[0] = 0xFF;  // a mark that the run did not set stays unseen
    Import(block);
    doc->padsZero = doc->padsZero && PadsZero(*block, *memory);
    if (block->errorCode != 0) doc->lastError = block->errorCode;
    // Done with no characters ends the story without adding an empty run; done with characters is
    // still a last run to record, so the second test comes after the push.
    if (block->selector == DOC_SELECTOR_DONE && block->charCount == 0) return;
    RecordedRun run;
    run.text.assign(memory->text, static_cast<size_t>(block->charCount));
    run.flags = block->charFlags;
    run.fontSize = block->fontSize;
    run.face = block->faceName;
    run.family = block->fontFamily;
    run.color = block->colorIndex;
    run.alignment = block->alignment;
    run.paragraph = memory->paragraph;
    memcpy(run.tabs, memory->tabs, sizeof(run.tabs));
    // The mark is length-prefixed: byte 0 holds the count and the characters follow.
    if (memory->noteMark[0] != 0xFF) run.noteMark.assign(reinterpret_cast<char*>(memory->noteMark + 1), memory->noteMark[0]);
    story->runs.push_back(run);
    if (block->selector == DOC_SELECTOR_DONE) return;
  }
}

}  // namespace

RecordedDocument ImportWpFile(const std::string& path) {
  RecordedDocument doc;
  HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return doc;
  doc.matched = Match(static_cast<uint32_t>(file), 0, 0);
  HostMemory memory = {};
  DocumentImportBlock block = {};
  block.textBuffer = memory.text;
  block.paragraph = &memory.paragraph;
  block.tabs = memory.tabs;
  block.noteMark = memory.noteMark;
  block.fileHandle = static_cast<int16_t>(file);
  block.selector = DOC_IMPORT_OPEN;
  Import(&block);
  doc.openError = block.errorCode;
  doc.openSelector = block.selector;
  doc.afterOpen = block;
  doc.padsZero = PadsZero(block, memory);
  // After a failed open no story is read, but the close selector below is still sent.
  if (block.errorCode == 0) {
    for (int16_t kind = DOC_STORY_HEADER_FIRST; kind <= DOC_STORY_FOOTER_LAST; ++kind) {
      block.selector = static_cast<int16_t>(kind + 1);  // 2 to 4 headers, 5 to 7 footers
      block.storyKind = kind;
      Import(&block);
      // Done here means the story exists; another value skips it, and then neither reading nor
      // rewinding takes place.
      if (block.selector != DOC_SELECTOR_DONE) continue;
      RecordedStory story;
      story.kind = kind;
      ReadStory(&block, &memory, &doc, &story);
      doc.stories.push_back(story);
      block.selector = DOC_IMPORT_REWIND_FIRST;
      Import(&block);
    }
    block.selector = DOC_IMPORT_MAIN_TEXT;
    block.storyKind = DOC_STORY_MAIN;
    Import(&block);
    RecordedStory main;
    main.kind = DOC_STORY_MAIN;
    ReadStory(&block, &memory, &doc, &main);
    doc.stories.push_back(main);
    // Notes are asked for one at a time after the main text, until the reader answers with
    // something other than done.
    for (int guard = 0; guard < 100000; ++guard) {
      block.selector = DOC_IMPORT_NEXT_NOTE;
      block.storyKind = DOC_STORY_NOTE;
      Import(&block);
      if (block.selector != DOC_SELECTOR_DONE) break;
      RecordedStory note;
      note.kind = DOC_STORY_NOTE;
      ReadStory(&block, &memory, &doc, &note);
      doc.stories.push_back(note);
    }
  }
  block.selector = DOC_IMPORT_CLOSE;
  Import(&block);
  _lclose(file);
  return doc;
}

std::string PlainText(const RecordedStory& story) {
  std::string text;
  // Note references are numbered from 1 within this story, so two of them come out as [1] and [2].
  int note = 0;
  for (const RecordedRun& run : story.runs) {
    for (char ch : run.text) {
      // Unsigned, so that a byte such as 0xE9 passes the test for 32 and above; as a negative char
      // it would be dropped with the control codes.
      uint8_t c = static_cast<uint8_t>(ch);
      if (c == DOC_TXT_PARAGRAPH_END || c == DOC_TXT_LINE_BREAK) {
        text += '\n';
      } else if (c == DOC_TXT_TAB) {
        text += '\t';
      } else if (c == DOC_TXT_NOTE_REF) {
        text += '[';
        text += std::to_string(++note);
        text += ']';
      } else if (c >= 32) {
        text += ch;
      }
    }
  }
  return text;
}

ExportRun TextRun(const std::string& text, int32_t flags) {
  ExportRun run;
  run.text = text;
  run.flags = flags;
  return run;
}

// Returns -1 when the file can't be created, otherwise the error the exporter left.
int16_t ExportWpFile(const std::string& path, const std::vector<ExportStory>& stories, const ExportSetup& setup) {
  HFILE file = _lcreat(path.c_str(), 0);
  if (file == HFILE_ERROR) return -1;
  int16_t error = ExportWpHandle(file, stories, setup);
  _lclose(file);
  return error;
}

// The caller keeps ownership of the handle, which is not closed here. Calls go on after an error,
// and the result is whatever the error variable holds after the last one.
int16_t ExportWpHandle(HFILE file, const std::vector<ExportStory>& stories, const ExportSetup& setup) {
  int16_t error = 0;
  int16_t handle = static_cast<int16_t>(file);
  int32_t length = 0;
  char text[256];
  int32_t flags = 0;
  int16_t size = 0;
  char face[32] = {};
  uint8_t family = 0, color = 0;
  int32_t alignment = 0;
  ParagraphRecord paragraph = {};
  TabEntry tabs[kDocTabCount] = {};
  uint8_t mark[32] = {};

  DocumentExportBlock block = {};
  // The block holds pointers to these locals, so changing a local is enough to change what the
  // next call sees.
  block.errorRef = &error;
  block.outputFileRef = &handle;
  block.textLengthRef = &length;
  block.textRef = text;
  block.charFlagsRef = &flags;
  block.fontSizeRef = &size;
  block.faceNameRef = face;
  block.fontFamilyRef = &family;
  block.colorIndexRef = &color;
  block.alignmentRef = &alignment;
  block.paragraphRef = &paragraph;
  block.tabsRef = tabs;
  block.noteMark = mark;
  block.marginTop = setup.marginTop;
  block.marginBottom = setup.marginBottom;
  block.marginLeft = setup.marginLeft;
  block.marginRight = setup.marginRight;
  block.columnCountOut = setup.columns;
  block.columnGap = setup.columnGap;
  block.firstPageNumber = setup.firstPageNumber;
  block.firstNoteNumber = setup.firstNoteNumber;
  block.geometryValid = setup.geometry ? 1 : 0;
  // At 72 dots an inch a dot is a point, so the page width goes in unconverted.
  block.resolutionH = block.resolutionV = 72;
  block.pageRect[2] = setup.pageWidthPoints;
  block.pageRect[3] = 792;

  auto call = [&](int32_t selector) {
    block.selector = selector;
    Export(&block);
  };
  auto runs = [&](const ExportStory& story) {
    for (const ExportRun& r : story.runs) {
      // Text beyond the 256-byte buffer is cut: a run of 300 bytes is sent as its first 256.
      length = static_cast<int32_t>(r.text.size() < sizeof(text) ? r.text.size() : sizeof(text));
      memcpy(text, r.text.data(), static_cast<size_t>(length));
      flags = r.flags;
      size = r.quarterPoints;
      // Byte 31 is never written and stays zero, so a long name remains terminated.
      strncpy(face, r.face.c_str(), sizeof(face) - 1);
      family = r.family;
      color = r.color;
      alignment = r.alignment;
      paragraph = r.paragraph;
      // Resets the slots first, so tabs from the previous run don't carry over into one that sets
      // fewer.
      for (int i = 0; i < kDocTabCount; ++i) tabs[i] = TabEntry{DOC_TAB_LEFT, ' ', -1, '.', 0};
      for (size_t i = 0; i < r.tabs.size() && i < kDocTabCount; ++i) tabs[i] = r.tabs[i];
      mark[0] = static_cast<uint8_t>(r.noteMark.size());
      memcpy(mark + 1, r.noteMark.data(), r.noteMark.size());
      call(DOC_EXPORT_RUN);
    }
  };

  call(DOC_EXPORT_START);
  // Three passes fix the order as headers and footers, notes, then main text, however the caller
  // arranged the vector.
  for (const ExportStory& s : stories) {
    if (s.kind < DOC_STORY_HEADER_FIRST || s.kind > DOC_STORY_FOOTER_LAST) continue;
    block.storyKind = s.kind;
    call(s.kind);
    runs(s);
    // The closing selector is the kind plus 9, so a story opened with 1 is ended with 10.
    call(s.kind + 9);
  }
  for (const ExportStory& s : stories) {
    if (s.kind != DOC_STORY_NOTE) continue;
    block.storyKind = DOC_STORY_NOTE;
    call(DOC_EXPORT_NOTE);
    runs(s);
    call(DOC_EXPORT_NOTE_END);
  }
  for (const ExportStory& s : stories) {
    if (s.kind != DOC_STORY_MAIN) continue;
    block.storyKind = DOC_STORY_MAIN;
    call(DOC_EXPORT_MAIN_TEXT);
    runs(s);
  }
  call(DOC_EXPORT_FINISH);
  call(DOC_EXPORT_FREE);
  call(DOC_EXPORT_CLOSE);
  return error;
}

}  // namespace wp51test
