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

#include "host/document_host_values.h"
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
  DocumentHostValues values;
  values.paragraph = ParagraphRecord{0, 0, 0, 0, 0, 6 << 16, DOC_UNIT_LINES, DOC_UNIT_POINTS, DOC_UNIT_POINTS};
  DocumentExportBlock block{};
  values.Wire(&block);
  block.columnCountOut = 1;
  block.firstPageNumber = 1;

  int64_t bytes = 0;
  for (auto _ : state) {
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
      bytes += values.textLength;
    }
    call(DOC_EXPORT_FINISH);
    call(DOC_EXPORT_FREE);
    _lclose(values.outputHandle);
    if (values.error != 0) {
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
