/*
 * Drives the translator from the host's side, for reading and for writing, by filling a request
 * block and calling Import or Export. An import reuses one block and one HostMemory for all
 * requests, so ReadStory copies each run out before the next request can overwrite it. An export
 * goes the other way: ExportHost owns the values its block points to, SetRun changes them and
 * Request sends one selector. ExportWpHandle sorts the caller's stories into the order the writer
 * needs, whatever their order in the vector.
 */
#include "documents/wp51/tests/support/recording_host.h"

#include <string.h>

#include "kernel/kernel.h"
#include "documents/wp51/entry/entry_points.h"

namespace wp51test {

std::string RecordedStory::Text() const {
  std::string all;
  for (const RecordedRun& r : runs) all += r.text;
  return all;
}

// The index counts only stories of the asked kind, from 0: with index 1 the first match lowers it
// to 0 and the second is returned. The pointer goes into `stories`, so it holds only until that
// vector changes.
const RecordedStory* RecordedDocument::Find(int16_t kind, int index) const {
  for (const RecordedStory& s : stories) {
    if (s.kind == kind && index-- == 0) return &s;
  }
  return nullptr;
}

namespace {

// The buffers the import block points to, which must outlive each Import call made with that
// block. The text has no terminator to rely on; charCount gives its length.
struct HostMemory {
  char text[300];
  ParagraphRecord paragraph;
  TabEntry tabs[kDocTabCount];
  uint8_t noteMark[32];
};

// The block and the tabs start zeroed in ImportWpFile, so a pad byte that is not 0 here was
// written during an import call.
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
    // Once false it stays false, so one bad run is enough to show in the result.
    doc->padsZero = doc->padsZero && PadsZero(*block, *memory);
    // An error is noted but does not end the story; a later nonzero error replaces it.
    if (block->errorCode != 0) doc->lastError = block->errorCode;
    // The last answer may still carry characters. Only an empty one ends the story here; one with
    // text is recorded first and ends the loop below.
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
    // The first byte is the mark's length and its characters follow: 1, '*' gives "*".
    if (memory->noteMark[0] != 0xFF) run.noteMark.assign(reinterpret_cast<char*>(memory->noteMark + 1), memory->noteMark[0]);
    story->runs.push_back(run);
    if (block->selector == DOC_SELECTOR_DONE) return;
  }
}

}  // namespace

// A file that cannot be opened gives a document with its defaults: matched 0 and no stories.
RecordedDocument ImportWpFile(const std::string& path) {
  RecordedDocument doc;
  HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return doc;
  // The answer is only recorded; the open request goes out even when the file does not match.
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
  // The copy still points into `memory`, which ends with this function: use its plain values only.
  doc.afterOpen = block;
  doc.padsZero = PadsZero(block, memory);
  if (block.errorCode == 0) {
    for (int16_t kind = DOC_STORY_HEADER_FIRST; kind <= DOC_STORY_FOOTER_LAST; ++kind) {
      block.selector = static_cast<int16_t>(kind + 1);  // 2 to 4 headers, 5 to 7 footers
      block.storyKind = kind;
      Import(&block);
      if (block.selector != DOC_SELECTOR_DONE) continue;
      RecordedStory story;
      story.kind = kind;
      ReadStory(&block, &memory, &doc, &story);
      doc.stories.push_back(story);
      // Sent after each header or footer that was read, before the next kind is asked for.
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
  // Sent after a failed open too, and before the file handle itself is closed.
  block.selector = DOC_IMPORT_CLOSE;
  Import(&block);
  _lclose(file);
  return doc;
}

// Note numbers come from the order of the references within this story, not from the recorded
// marks, and start at 1 again for each story.
std::string PlainText(const RecordedStory& story) {
  std::string text;
  int note = 0;
  for (const RecordedRun& run : story.runs) {
    for (char ch : run.text) {
      // Plain char may be signed: 0xE9 would then compare as -23 and be dropped by the test for 32
      // and above.
      uint8_t c = static_cast<uint8_t>(ch);
      if (c == DOC_TXT_PARAGRAPH_END || c == DOC_TXT_LINE_BREAK || c == DOC_TXT_PAGE_BREAK) {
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

int16_t ExportWpFile(const std::string& path, const std::vector<ExportStory>& stories, const ExportSetup& setup) {
  HFILE file = _lcreat(path.c_str(), 0);
  if (file == HFILE_ERROR) return -1;
  int16_t error = ExportWpHandle(file, stories, setup);
  _lclose(file);
  return error;
}

// The block holds addresses of this object's own members, so the object must stay where it was
// built; that is why copying is deleted.
ExportHost::ExportHost(HFILE file, const ExportSetup& setup) : handle_(static_cast<int16_t>(file)) {
  block_.errorRef = &error_;
  block_.outputFileRef = &handle_;
  block_.textLengthRef = &length_;
  block_.textRef = text_;
  block_.charFlagsRef = &flags_;
  block_.fontSizeRef = &size_;
  block_.faceNameRef = face_;
  block_.fontFamilyRef = &family_;
  block_.colorIndexRef = &color_;
  block_.alignmentRef = &alignment_;
  block_.paragraphRef = &paragraph_;
  block_.tabsRef = tabs_;
  block_.noteMark = mark_;
  block_.marginTop = setup.marginTop;
  block_.marginBottom = setup.marginBottom;
  block_.marginLeft = setup.marginLeft;
  block_.marginRight = setup.marginRight;
  block_.columnCountOut = setup.columns;
  block_.columnGap = setup.columnGap;
  block_.firstPageNumber = setup.firstPageNumber;
  block_.firstNoteNumber = setup.firstNoteNumber;
  block_.geometryValid = setup.geometry ? 1 : 0;
  // At 72 units to the inch the page rectangle is in points: a width of 612 becomes 612 * 1200 /
  // 72 = 10200 units in the writer.
  block_.resolutionH = block_.resolutionV = 72;
  block_.pageRect[2] = setup.pageWidthPoints;
  block_.pageRect[3] = 792;
}

// The block sees the new values without being touched, as it points to them. At most 256
// characters are taken, so longer text has to be split into several runs.
void ExportHost::SetRun(const ExportRun& r) {
  length_ = static_cast<int32_t>(r.text.size() < sizeof(text_) ? r.text.size() : sizeof(text_));
  memcpy(text_, r.text.data(), static_cast<size_t>(length_));
  flags_ = r.flags;
  size_ = r.quarterPoints;
  // The array starts zeroed and its last byte is never written, so the name stays terminated.
  strncpy(face_, r.face.c_str(), sizeof(face_) - 1);
  family_ = r.family;
  color_ = r.color;
  alignment_ = r.alignment;
  paragraph_ = r.paragraph;
  // All entries are first made end entries (-1), so the one after the last stop ends the list.
  for (int i = 0; i < kDocTabCount; ++i) tabs_[i] = TabEntry{DOC_TAB_LEFT, ' ', -1, '.', 0};
  for (size_t i = 0; i < r.tabs.size() && i < kDocTabCount; ++i) tabs_[i] = r.tabs[i];
  mark_[0] = static_cast<uint8_t>(r.noteMark.size());
  memcpy(mark_ + 1, r.noteMark.data(), r.noteMark.size());
}

void ExportHost::Request(int32_t selector, int16_t storyKind) {
  // Set afresh for each request, because the writer answers some of them by overwriting the
  // selector.
  block_.selector = selector;
  block_.storyKind = storyKind;
  Export(&block_);
}

int16_t ExportWpHandle(HFILE file, const std::vector<ExportStory>& stories, const ExportSetup& setup) {
  ExportHost host(file, setup);
  auto runs = [&](const ExportStory& story) {
    for (const ExportRun& r : story.runs) {
      host.SetRun(r);
      host.Request(DOC_EXPORT_RUN, story.kind);
    }
  };

  host.Request(DOC_EXPORT_START, 0);
  for (const ExportStory& s : stories) {
    if (s.kind < DOC_STORY_HEADER_FIRST || s.kind > DOC_STORY_FOOTER_LAST) continue;
    host.Request(s.kind, s.kind);
    runs(s);
    // A header or footer kind is its own start selector, and its end selector is 9 higher: kind 1
    // starts with 1 and ends with 10.
    host.Request(s.kind + 9, s.kind);
  }
  // Notes follow the headers and footers, since the writer refuses a header or footer once it has
  // a note, and precede the main text, at whose start it reads them back.
  for (const ExportStory& s : stories) {
    if (s.kind != DOC_STORY_NOTE) continue;
    host.Request(DOC_EXPORT_NOTE, DOC_STORY_NOTE);
    runs(s);
    host.Request(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE);
  }
  for (const ExportStory& s : stories) {
    if (s.kind != DOC_STORY_MAIN) continue;
    host.Request(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN);
    runs(s);
  }
  // Finishing needs the writer's state, so it comes before the release. The error is read last and
  // so includes what finishing reports.
  host.Request(DOC_EXPORT_FINISH, DOC_STORY_MAIN);
  host.Request(DOC_EXPORT_FREE, DOC_STORY_MAIN);
  host.Request(DOC_EXPORT_CLOSE, DOC_STORY_MAIN);
  return host.error();
}

}  // namespace wp51test
