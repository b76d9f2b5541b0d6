// Word 6 export throughput: a document of many formatted runs (bold and
// plain words, paragraph ends, tab stops now and then) at 1x, 4x and 16x
// its size, and one of 4,000 to 64,000 footnotes, written through the
// export protocol in this process, and whole by `filterhost export` from
// the document's listing, in megabytes (10^6 bytes) of host text per
// second. A rate that falls as the document grows
// is a cost growing faster than the input.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bench/whole_process.h"
#include "bench/word6_bench_document.h"
#include "documents/word6/writer/word_writer.h"

namespace {

// Writes a document per iteration into one temporary file through `write`
// (writer, path, bytes written so far): false when the export failed.
template <typename Write>
void ExportRepeatedly(benchmark::State& state, Write write) {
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
    if (!write(writer.get(), path, &bytes)) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  unlink(path);
  state.SetBytesProcessed(bytes);
}

void ExportDocument(benchmark::State& state) {
  const int runs = word6bench::kRuns * static_cast<int>(state.range(0));
  ExportRepeatedly(state, [&](WordWriter* writer, const char* path, int64_t* bytes) {
    return word6bench::WriteDocument(writer, path, bytes, runs);
  });
}
BENCHMARK(ExportDocument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// A document of 4,000, 16,000 and 64,000 footnotes: the time per note
// stays flat when the tables of references are written in linear time.
void ExportNotes(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  ExportRepeatedly(state, [&](WordWriter* writer, const char* path, int64_t* bytes) {
    return word6bench::WriteNotesDocument(writer, path, bytes, notes);
  });
  state.SetItemsProcessed(state.iterations() * notes);
}
BENCHMARK(ExportNotes)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// The whole process: the document's listing (made once by filterhost
// import) exported again by filterhost through word6trans.
void FilterhostExport(benchmark::State& state) {
  char directory[] = "/tmp/word6_export_bench.XXXXXX";
  if (mkdtemp(directory) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string document = std::string(directory) + "/in.doc";
  const std::string listing = std::string(directory) + "/in.txt";
  const std::string output = std::string(directory) + "/out.doc";
  int64_t textBytes = 0;
  // The writer opens its output as the host does: an existing file.
  bool made = close(open(document.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) == 0;
  if (made) {
    std::unique_ptr<WordWriter> writer(new WordWriter);
    made = word6bench::WriteDocument(writer.get(), document.c_str(), &textBytes,
                                     word6bench::kRuns * static_cast<int>(state.range(0)));
  }
  // The listing goes to a file: filterhost import takes an output.
  made = made && benchsupport::RunQuietly({FILTERHOST_PATH, "import", "--listing", WORD6TRANS_PATH, document, listing});
  int64_t bytes = 0;
  for (auto _ : state) {
    if (!made || !benchsupport::RunQuietly({FILTERHOST_PATH, "export", WORD6TRANS_PATH, listing, output})) {
      state.SkipWithError("filterhost could not make or export the listing");
      break;
    }
    bytes += textBytes;
  }
  for (const std::string& path : {document, listing, output}) unlink(path.c_str());
  rmdir(directory);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(FilterhostExport)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
