// Imports each input as a plain Word 6 document through the whole import
// protocol (open, every header and footer story, the main text, every note,
// close) and checks what the host is handed: runs that fit the longest run
// word6trans hands over, stories that end, pictures the host can free, and
// no memory held after the close. The input never reaches the compound
// helper: the block names no directory to start it from.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kernel/kernel.h"
#include "user/user.h"
#include "documents/word6/reader/word6_reader.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

struct Host {
  // Exactly the longest run, so a longer one overruns under ASan.
  std::unique_ptr<char[]> text{new char[kDocMaxRunChars]};
  std::unique_ptr<ParagraphRecord> paragraph{new ParagraphRecord()};
  std::unique_ptr<TabEntry[]> tabs{new TabEntry[kDocTabCount]()};
  std::unique_ptr<uint8_t[]> noteMark{new uint8_t[256]()};
  DocumentImportBlock block = {};
};

void Request(Host& host, int16_t selector, int16_t kind) {
  host.block.selector = selector;
  host.block.storyKind = kind;
  host.block.errorCode = 0;
  Word6Import(&host.block);
}

void FreePicture(Host& host) {
  if (host.block.picture == 0) return;
  HGLOBAL record = fuzzsupport::Pointer(host.block.picture);
  auto* picture = static_cast<PictureRecord*>(GlobalLock(record));
  Check(picture != nullptr);
  Check(picture->bitsLength >= 0 && picture->bitsLength < 65535);
  Check(GlobalSize(fuzzsupport::Pointer(picture->bitsHandle)) >= static_cast<DWORD>(picture->bitsLength));
  GlobalFree(fuzzsupport::Pointer(picture->bitsHandle));
  GlobalUnlock(record);
  GlobalFree(record);
  host.block.picture = 0;
}

// Each run moves the text on, so a story cannot give more runs than the
// file has bytes (twice, for the runs a number text adds).
void ReadStory(Host& host, int16_t kind, size_t size) {
  for (size_t runs = 0;; ++runs) {
    Check(runs <= 4 * size + 16);
    Request(host, DOC_IMPORT_READ_RUN, kind);
    FreePicture(host);
    Check(host.block.charCount >= 0 && host.block.charCount <= kDocMaxRunChars);
    if (host.block.selector == DOC_SELECTOR_DONE) {
      Check(host.block.charCount == 0);
      return;
    }
    Check(host.block.faceName[31] == 0 || strnlen(host.block.faceName, 32) < 32);
    Check(host.noteMark[0] <= 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("word6_import_fuzz");
  // The helper's file name is relative: the current directory is ours.
  static const bool moved = chdir(dir.c_str()) == 0;
  Check(moved);
  // The translator's information boxes are recorded, not printed for each input.
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  std::string path = dir + "/input.doc";
  HFILE out = _lcreat(path.c_str(), 0);
  if (out == HFILE_ERROR) abort();
  if (size > 0 && _lwrite(out, reinterpret_cast<const char*>(data), static_cast<UINT>(size)) != size) abort();
  _lclose(out);

  size_t memoryBefore = StandInMemoryInUse();
  HFILE file = _lopen(path.c_str(), OF_READ);
  Check(file != HFILE_ERROR);
  Host host;
  host.block.textBuffer = host.text.get();
  host.block.paragraph = host.paragraph.get();
  host.block.tabs = host.tabs.get();
  host.block.noteMark = host.noteMark.get();
  host.block.fileHandle = static_cast<int16_t>(file);
  Request(host, DOC_IMPORT_OPEN, DOC_STORY_MAIN);
  if (host.block.errorCode == 0) {
    Check(host.block.columnCount >= 1 && host.block.columnCount <= 10);
    for (int16_t selector = DOC_IMPORT_HEADER_FIRST; selector <= DOC_IMPORT_FOOTER_LAST; ++selector) {
      int16_t kind = static_cast<int16_t>(selector - 1);
      Request(host, selector, kind);
      if (host.block.selector == DOC_SELECTOR_DONE) ReadStory(host, kind, size);
    }
    Request(host, DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN);
    if (host.block.selector == DOC_SELECTOR_DONE) ReadStory(host, DOC_STORY_MAIN, size);
    for (size_t notes = 0;; ++notes) {
      Check(notes <= size);
      Request(host, DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE);
      if (host.block.selector != DOC_SELECTOR_DONE) break;
      ReadStory(host, DOC_STORY_NOTE, size);
    }
  }
  Request(host, DOC_IMPORT_CLOSE, DOC_STORY_MAIN);
  Check(StandInMemoryInUse() == memoryBefore);
  unlink(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
