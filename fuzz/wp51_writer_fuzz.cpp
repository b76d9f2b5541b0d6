// Drives the WordPerfect 5.1 writer with whatever a host might pass: any
// order of requests, story kinds, run lengths (negative, past the 256 a run
// holds), codes, note marks past their 20-byte area, formats out of range,
// missing format pointers, page setups without geometry and with hostile
// column counts. The export must end without a fault and hand back its
// memory, and a file it reports as written must open in this translator's
// reader and read through to its end.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/wp51_import_walk.h"
#include "kernel/kernel.h"

namespace {

using wp51fuzz::Check;

// The host's current values, which the export block points to.
struct HostValues {
  int16_t error = 0;
  int16_t handle = 0;
  int32_t textLength = 0;
  char text[512] = {};
  int32_t charFlags = 0;
  int16_t fontSize = 48;
  char face[32] = "Courier";
  uint8_t family = 0x30;
  uint8_t color = DOC_COLOR_BLACK;
  int32_t alignment = DOC_ALIGN_LEFT;
  ParagraphRecord paragraph = {};
  TabEntry tabs[kDocTabCount] = {};
  uint8_t noteMark[256] = {};
};

const char* const kFaces[] = {"Courier", "times new roman", "Arial", "Script", "System", "Nowhere Sans", ""};

void PageSetup(FuzzedDataProvider& in, DocumentExportBlock* block) {
  block->columnCountOut = in.ConsumeIntegralInRange<int16_t>(-2, 40);
  block->marginTop = in.ConsumeIntegral<int32_t>();
  block->marginBottom = in.ConsumeIntegral<int32_t>();
  block->marginLeft = in.ConsumeIntegralInRange<int32_t>(-(10 << 16), 400 << 16);
  block->marginRight = in.ConsumeIntegralInRange<int32_t>(-(10 << 16), 400 << 16);
  block->columnGap = in.ConsumeIntegral<int32_t>();
  block->firstPageNumber = in.ConsumeIntegral<int16_t>();
  block->firstNoteNumber = in.ConsumeIntegral<int16_t>();
  block->geometryValid = in.ConsumeBool() ? 1 : 0;
  block->resolutionH = in.ConsumeIntegralInRange<int16_t>(-1, 1200);
  block->pageRect[0] = in.ConsumeIntegral<int32_t>();
  block->pageRect[2] = in.ConsumeIntegral<int32_t>();
}

// One run's text: printable words and the host's codes, of any length.
void RunText(FuzzedDataProvider& in, HostValues& host) {
  static const uint8_t kCodes[] = {2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 21, 25, 26, 31, 0, 1, 0xE9, 0x80, 0xFF, 'a', ' '};
  const int32_t count = in.ConsumeIntegralInRange<int32_t>(0, static_cast<int32_t>(sizeof(host.text)));
  for (int32_t i = 0; i < count; ++i) {
    host.text[i] = static_cast<char>(in.ConsumeBool() ? kCodes[in.ConsumeIntegralInRange<size_t>(0, sizeof(kCodes) - 1)]
                                                      : in.ConsumeIntegral<uint8_t>());
  }
  // The length the host claims may disagree with the text it has.
  host.textLength = in.ConsumeBool() ? count : in.ConsumeIntegralInRange<int32_t>(-3, 2000);
}

void RunFormats(FuzzedDataProvider& in, HostValues& host, DocumentExportBlock* block) {
  host.charFlags = in.ConsumeIntegral<int32_t>();
  host.fontSize = in.ConsumeIntegral<int16_t>();
  const char* face = kFaces[in.ConsumeIntegralInRange<size_t>(0, sizeof(kFaces) / sizeof(kFaces[0]) - 1)];
  strncpy(host.face, face, sizeof(host.face) - 1);
  host.family = in.ConsumeIntegral<uint8_t>();
  host.color = in.ConsumeIntegralInRange<uint8_t>(0, 9);
  host.alignment = in.ConsumeIntegralInRange<int32_t>(-1, 5);
  ParagraphRecord& p = host.paragraph;
  p.leftIndent = in.ConsumeIntegral<int32_t>();
  p.firstLineIndent = in.ConsumeIntegralInRange<int32_t>(-(100 << 16), 100 << 16);
  p.rightIndent = in.ConsumeIntegral<int32_t>();
  p.lineSpacing = in.ConsumeIntegral<int32_t>();
  p.lineSpacingUnit = in.ConsumeIntegralInRange<int32_t>(-2, 5);
  const int stops = in.ConsumeIntegralInRange<int>(0, kDocTabCount);
  for (int i = 0; i < kDocTabCount; ++i) {
    host.tabs[i] = TabEntry{in.ConsumeIntegralInRange<uint8_t>(0, 4), in.ConsumeBool() ? uint8_t{'.'} : uint8_t{' '},
                            i < stops ? in.ConsumeIntegral<int32_t>() : -1, '.', 0};
  }
  // A missing family pointer means "no face"; the other pointers the host
  // always passes (the block says so) but a run may still come without them.
  block->fontFamilyRef = in.ConsumeIntegralInRange<int>(0, 7) == 0 ? nullptr : &host.family;
  block->charFlagsRef = in.ConsumeIntegralInRange<int>(0, 15) == 0 ? nullptr : &host.charFlags;
}

void NoteMark(FuzzedDataProvider& in, HostValues& host) {
  const uint8_t length = in.ConsumeBool() ? 0 : in.ConsumeIntegral<uint8_t>();
  host.noteMark[0] = length;
  for (int i = 1; i <= length; ++i) host.noteMark[i] = static_cast<uint8_t>(in.ConsumeIntegralInRange<int>(32, 126));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("wp51_writer_fuzz");
  const std::string path = dir + "/output.wp";
  const size_t memoryBefore = StandInMemoryInUse();
  FuzzedDataProvider in(data, size);

  HostValues host;
  HFILE file = _lcreat(path.c_str(), 0);
  Check(file != HFILE_ERROR);
  host.handle = static_cast<int16_t>(file);
  DocumentExportBlock block = {};
  block.errorRef = &host.error;
  block.outputFileRef = &host.handle;
  block.textLengthRef = &host.textLength;
  block.textRef = host.text;
  block.charFlagsRef = &host.charFlags;
  block.fontSizeRef = &host.fontSize;
  block.faceNameRef = host.face;
  block.fontFamilyRef = &host.family;
  block.colorIndexRef = &host.color;
  block.alignmentRef = &host.alignment;
  block.paragraphRef = &host.paragraph;
  block.tabsRef = host.tabs;
  block.noteMark = host.noteMark;

  PageSetup(in, &block);
  block.selector = DOC_EXPORT_START;
  Export(&block);
  // The requests in the order the input gives; mostly runs.
  for (int requests = 0; in.remaining_bytes() > 0 && requests < 400; ++requests) {
    int32_t selector = in.ConsumeIntegralInRange<int32_t>(-1, 24);
    if (in.ConsumeBool()) selector = DOC_EXPORT_RUN;
    if (selector == DOC_EXPORT_START) PageSetup(in, &block);
    block.storyKind = in.ConsumeIntegralInRange<int16_t>(0, 9);
    if (selector == DOC_EXPORT_RUN) {
      RunText(in, host);
      if (in.ConsumeBool()) RunFormats(in, host, &block);
      if (in.ConsumeBool()) NoteMark(in, host);
    }
    block.selector = selector;
    Export(&block);
  }
  block.selector = DOC_EXPORT_FINISH;
  Export(&block);
  block.selector = DOC_EXPORT_FREE;
  Export(&block);
  _lclose(file);
  Check(StandInMemoryInUse() == memoryBefore);

  // What the writer wrote without an error reads back through the reader.
  if (host.error == 0) {
    HFILE written = _lopen(path.c_str(), OF_READ);
    Check(written != HFILE_ERROR);
    const size_t length = static_cast<size_t>(_llseek(written, 0, 2));
    Check(wp51fuzz::WalkImport(written, length) == 0);
    _lclose(written);
    Check(StandInMemoryInUse() == memoryBefore);
  } else {
    Check(host.error == DOC_ERR_NO_MEMORY || host.error == DOC_ERR_BAD_FILE);
  }
  DeleteFileA(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
