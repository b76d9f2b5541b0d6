// Word 6 export throughput: a document of many formatted runs (bold and
// plain words, paragraph ends, tab stops now and then) written through the
// export protocol, in megabytes (10^6 bytes) of host text per second.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "kernel/kernel.h"
#include "word6/writer/word6_writer.h"
#include "word6/writer/word_writer.h"

namespace {

constexpr int kRuns = 20000;

void ExportDocument(benchmark::State& state) {
  char path[] = "/tmp/word6_export_bench.XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  std::unique_ptr<WordWriter> writer(new WordWriter);
  int16_t error = 0, handle = 0;
  int32_t length = 0, flags = 0, alignment = 0;
  int16_t size = 40;
  char text[260] = {}, face[32] = "Times New Roman";
  uint8_t family = 0x10, color = DOC_COLOR_BLACK, mark[32] = {};
  ParagraphRecord paragraph = {0, 0, 0, 0, 0, 6 << 16, DOC_UNIT_LINES, DOC_UNIT_POINTS, DOC_UNIT_POINTS};
  TabEntry tabs[kDocTabCount];
  for (TabEntry& tab : tabs) tab = TabEntry{DOC_TAB_LEFT, ' ', -1, '.', 0};
  DocumentExportBlock block{};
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
  block.columnCountOut = 1;
  block.firstPageNumber = 1;

  int64_t bytes = 0;
  for (auto _ : state) {
    handle = static_cast<int16_t>(_lopen(path, OF_READWRITE));
    auto call = [&](int32_t selector) {
      block.selector = selector;
      ServeExportRequest(writer.get(), &block);
    };
    call(DOC_EXPORT_START);
    call(DOC_EXPORT_MAIN_TEXT);
    for (int i = 0; i < kRuns; ++i) {
      const std::string run = i % 7 == 6 ? "the end of a paragraph.\r" : "words of a run ";
      length = static_cast<int32_t>(run.size());
      memcpy(text, run.data(), run.size());
      flags = i % 3 == 0 ? DOC_CHAR_BOLD : 0;
      tabs[0].tabPosition = i % 5 == 0 ? 36 << 16 : -1;
      call(DOC_EXPORT_RUN);
      bytes += length;
    }
    call(DOC_EXPORT_FINISH);
    call(DOC_EXPORT_FREE);
    _lclose(handle);
    if (error != 0) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  unlink(path);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(ExportDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
