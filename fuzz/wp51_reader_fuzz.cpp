// Imports each input as a WordPerfect 5.1 document through the whole import
// protocol (open, every header and footer story with its rewind, the main
// text, every note, close) and checks what the host is handed: runs of at
// most 250 characters into a buffer of exactly that size, stories that end,
// and no memory held after the close.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kernel/kernel.h"
#include "wp51/entry/entry_points.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

struct Host {
  std::unique_ptr<char[]> text{new char[250]};
  std::unique_ptr<ParagraphRecord> paragraph{new ParagraphRecord()};
  std::unique_ptr<TabEntry[]> tabs{new TabEntry[kDocTabCount]()};
  std::unique_ptr<uint8_t[]> noteMark{new uint8_t[256]()};
  DocumentImportBlock block = {};
};

void Request(Host& host, int16_t selector, int16_t kind) {
  host.block.selector = selector;
  host.block.storyKind = kind;
  host.block.errorCode = 0;
  Import(&host.block);
  Check(host.block.pad59 == 0 && host.block.pad85 == 0);
}

// Every byte read gives at most one run, so a story longer than that
// never ends.
void ReadStory(Host& host, int16_t kind, size_t size) {
  for (size_t runs = 0;; ++runs) {
    Check(runs <= 2 * size + 8);
    Request(host, DOC_IMPORT_READ_RUN, kind);
    Check(host.block.charCount >= 0 && host.block.charCount <= 250);
    Check(host.noteMark[0] <= 19);
    if (host.block.selector == DOC_SELECTOR_DONE) {
      Check(host.block.charCount == 0);
      return;
    }
    Check(host.block.fontSize >= 0 && host.block.fontSize < 4000);
    Check(host.block.faceName[31] == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("wp51_reader_fuzz");
  std::string path = dir + "/input.wp";
  HFILE out = _lcreat(path.c_str(), 0);
  if (out == HFILE_ERROR) abort();
  if (size > 0 && _lwrite(out, reinterpret_cast<const char*>(data), static_cast<UINT>(size)) != size) abort();
  _lclose(out);

  size_t memoryBefore = StandInMemoryInUse();
  HFILE file = _lopen(path.c_str(), OF_READ);
  Check(file != HFILE_ERROR);
  Match(static_cast<uint32_t>(file), 0, 0);
  Host host;
  host.block.textBuffer = host.text.get();
  host.block.paragraph = host.paragraph.get();
  host.block.tabs = host.tabs.get();
  host.block.noteMark = host.noteMark.get();
  host.block.fileHandle = static_cast<int16_t>(file);
  Request(host, DOC_IMPORT_OPEN, DOC_STORY_MAIN);
  if (host.block.errorCode == 0) {
    Check(host.block.selector == DOC_SELECTOR_DONE);
    Check(host.block.columnCount >= 1 && host.block.columnCount <= 10);
    for (int16_t kind = DOC_STORY_HEADER_FIRST; kind <= DOC_STORY_FOOTER_LAST; ++kind) {
      Request(host, static_cast<int16_t>(kind + 1), kind);
      if (host.block.selector == DOC_SELECTOR_DONE) ReadStory(host, kind, size);
      Request(host, DOC_IMPORT_REWIND_FIRST, kind);
    }
    Request(host, DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN);
    ReadStory(host, DOC_STORY_MAIN, size);
    for (size_t notes = 0;; ++notes) {
      Check(notes <= size);
      Request(host, DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE);
      if (host.block.selector != DOC_SELECTOR_DONE) break;
      ReadStory(host, DOC_STORY_NOTE, size);
    }
  }
  Request(host, DOC_IMPORT_CLOSE, DOC_STORY_MAIN);
  _lclose(file);
  Check(StandInMemoryInUse() == memoryBefore);
  DeleteFileA(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
