// Word 6 import throughput: a document of many formatted runs (bold and
// plain words, paragraphs with tab stops), written once by the Word 6
// writer, then read through the import protocol, in megabytes (10^6 bytes)
// of delivered text per second.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "bench/word6_bench_document.h"
#include "host/document_host_values.h"
#include "kernel/kernel.h"
#include "word6/reader/word6_reader.h"
#include "word6/writer/word_writer.h"

namespace {

// Writes the document to `path`; false when the writer failed.
bool WriteDocument(const char* path) {
  std::unique_ptr<WordWriter> writer(new WordWriter);
  int64_t bytes = 0;
  return word6bench::WriteDocument(writer.get(), path, &bytes);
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
