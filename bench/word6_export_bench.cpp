// Word 6 export throughput: a document of many formatted runs (bold and
// plain words, paragraph ends, tab stops now and then) written through the
// export protocol, in megabytes (10^6 bytes) of host text per second.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "bench/word6_bench_document.h"
#include "word6/writer/word_writer.h"

namespace {

void ExportDocument(benchmark::State& state) {
  char path[] = "/tmp/word6_export_bench.XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  std::unique_ptr<WordWriter> writer(new WordWriter);
  int64_t bytes = 0;
  for (auto _ : state) {
    if (!word6bench::WriteDocument(writer.get(), path, &bytes)) {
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
