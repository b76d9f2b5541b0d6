// Word 6 import throughput: a document of many formatted runs (bold and
// plain words, paragraphs with tab stops), written once by the Word 6
// writer, then read through the import protocol, in megabytes (10^6 bytes)
// of delivered text per second.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/document_host_values.h"
#include "kernel/kernel.h"
#include "word6/reader/word6_reader.h"
#include "word6/writer/word6_writer.h"
#include "word6/writer/word_writer.h"

namespace {

constexpr int kRuns = 20000;

// Writes the document to `path`; false when the writer failed.
bool WriteDocument(const char* path) {
  std::unique_ptr<WordWriter> writer(new WordWriter);
  DocumentHostValues values;
  values.paragraph = ParagraphRecord{0, 0, 0, 0, 0, 6 << 16, DOC_UNIT_LINES, DOC_UNIT_POINTS, DOC_UNIT_POINTS};
  DocumentExportBlock block{};
  values.Wire(&block);
  block.columnCountOut = 1;
  block.firstPageNumber = 1;
  values.outputHandle = static_cast<int16_t>(_lopen(path, OF_READWRITE));
  auto call = [&](int32_t selector) {
    block.selector = selector;
    ServeExportRequest(writer.get(), &block);
  };
  call(DOC_EXPORT_START);
  call(DOC_EXPORT_MAIN_TEXT);
  for (int i = 0; i < kRuns; ++i) {
    const std::string run = i % 7 == 6 ? "the end of a paragraph.\r" : "words of a run ";
    values.SetText(run.data(), run.size());
    values.charFlags = i % 3 == 0 ? DOC_CHAR_BOLD : 0;
    values.tabs[0].tabPosition = i % 5 == 0 ? 36 << 16 : -1;
    call(DOC_EXPORT_RUN);
  }
  call(DOC_EXPORT_FINISH);
  call(DOC_EXPORT_FREE);
  _lclose(values.outputHandle);
  return values.error == 0;
}

void ImportDocument(benchmark::State& state) {
  char path[] = "/tmp/word6_import_bench.XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  if (!WriteDocument(path)) {
    unlink(path);
    state.SkipWithError("the document could not be written");
    return;
  }
  std::unique_ptr<char[]> text(new char[kDocMaxRunChars]);
  ParagraphRecord paragraph{};
  TabEntry tabs[kDocTabCount] = {};
  uint8_t noteMark[256] = {};
  int64_t bytes = 0;
  for (auto _ : state) {
    DocumentImportBlock block{};
    block.textBuffer = text.get();
    block.paragraph = &paragraph;
    block.tabs = tabs;
    block.noteMark = noteMark;
    block.fileHandle = static_cast<int16_t>(_lopen(path, OF_READ));
    auto call = [&](int16_t selector) {
      block.selector = selector;
      block.errorCode = 0;
      Word6Import(&block);
    };
    call(DOC_IMPORT_OPEN);
    if (block.errorCode != 0) {
      call(DOC_IMPORT_CLOSE);  // releases the document handle as the host's close does
      state.SkipWithError("the import failed");
      break;
    }
    call(DOC_IMPORT_MAIN_TEXT);
    for (;;) {
      call(DOC_IMPORT_READ_RUN);
      if (block.selector == DOC_SELECTOR_DONE) break;
      bytes += block.charCount;
    }
    call(DOC_IMPORT_CLOSE);
  }
  unlink(path);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(ImportDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
