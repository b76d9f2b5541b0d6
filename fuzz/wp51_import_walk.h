// The whole WordPerfect 5.1 import protocol over one open file, as the host
// runs it (open, every header and footer story with its rewind, the main
// text, every note, close), checking what the host is handed: runs of at
// most 250 characters into a buffer of exactly that size, pads left zero,
// stories that end. Shared by the reader's and the writer's fuzz programs.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <memory>

#include "kernel/kernel.h"
#include "user/user.h"
#include "documents/wp51/entry/entry_points.h"

namespace wp51fuzz {

inline void Check(bool holds) {
  if (!holds) abort();
}

struct Host {
  std::unique_ptr<char[]> text{new char[250]};
  std::unique_ptr<ParagraphRecord> paragraph{new ParagraphRecord()};
  std::unique_ptr<TabEntry[]> tabs{new TabEntry[kDocTabCount]()};
  std::unique_ptr<uint8_t[]> noteMark{new uint8_t[256]()};
  DocumentImportBlock block = {};
};

inline void Request(Host& host, int16_t selector, int16_t kind) {
  host.block.selector = selector;
  host.block.storyKind = kind;
  host.block.errorCode = 0;
  Import(&host.block);
  Check(host.block.pad59 == 0 && host.block.pad85 == 0);
}

// Every byte read gives at most one run, so a story longer than that
// never ends.
inline void ReadStory(Host& host, int16_t kind, size_t size) {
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

// Imports the file of `size` bytes behind `file`; the open's error code
// (0 when every story was read through).
inline int16_t WalkImport(HFILE file, size_t size) {
  // The translator's message at close is recorded, not printed for each input.
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  Match(static_cast<uint32_t>(file), 0, 0);
  Host host;
  host.block.textBuffer = host.text.get();
  host.block.paragraph = host.paragraph.get();
  host.block.tabs = host.tabs.get();
  host.block.noteMark = host.noteMark.get();
  host.block.fileHandle = static_cast<int16_t>(file);
  Request(host, DOC_IMPORT_OPEN, DOC_STORY_MAIN);
  const int16_t openError = host.block.errorCode;
  if (openError == 0) {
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
  return openError;
}

}  // namespace wp51fuzz
