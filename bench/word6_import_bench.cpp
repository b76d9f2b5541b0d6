// Word 6 import throughput: a document of many formatted runs (bold and
// plain words, paragraphs with tab stops), written once by the Word 6
// writer at 1x, 4x and 16x its size, then read through the import protocol
// in this process, and whole by `filterhost import` as a person runs it, in
// megabytes (10^6 bytes) of delivered text per second. A rate that falls
// as the document grows is a cost growing faster than the input.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bench/whole_process.h"
#include "bench/word6_bench_document.h"
#include "host/document/document_host_values.h"
#include "kernel/kernel.h"
#include "documents/word6/reader/word6_reader.h"
#include "documents/word6/writer/word_writer.h"

namespace {

// The document at `scale` times its size, written once to a temporary
// file, removed when the benchmark ends.
class ScaledDocument {
 public:
  explicit ScaledDocument(int scale) {
    char pattern[] = "/tmp/word6_import_bench.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return;
    close(fd);
    path_ = pattern;
    std::unique_ptr<WordWriter> writer(new WordWriter);
    written_ = word6bench::WriteDocument(writer.get(), path_.c_str(), &textBytes_, word6bench::kRuns * scale);
  }
  ~ScaledDocument() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  ScaledDocument(const ScaledDocument&) = delete;
  ScaledDocument& operator=(const ScaledDocument&) = delete;

  bool ok() const { return written_; }
  const std::string& path() const { return path_; }
  int64_t textBytes() const { return textBytes_; }

 private:
  std::string path_;
  bool written_ = false;
  int64_t textBytes_ = 0;
};

void ImportDocument(benchmark::State& state) {
  ScaledDocument document(static_cast<int>(state.range(0)));
  if (!document.ok()) {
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
    block.fileHandle = static_cast<int16_t>(_lopen(document.path().c_str(), OF_READ));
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
  state.SetBytesProcessed(bytes);
}
BENCHMARK(ImportDocument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The whole process: filterhost loads word6trans, imports the document and
// prints its text (or its listing).
void WholeProcess(benchmark::State& state, bool listing) {
  ScaledDocument document(static_cast<int>(state.range(0)));
  if (!document.ok()) {
    state.SkipWithError("the document could not be written");
    return;
  }
  std::vector<std::string> command = {FILTERHOST_PATH, "import", WORD6TRANS_PATH, document.path()};
  if (listing) command.insert(command.begin() + 2, "--listing");
  int64_t bytes = 0;
  for (auto _ : state) {
    if (!benchsupport::RunQuietly(command)) {
      state.SkipWithError("filterhost import failed");
      break;
    }
    bytes += document.textBytes();
  }
  state.SetBytesProcessed(bytes);
}
void FilterhostImport(benchmark::State& state) { WholeProcess(state, false); }
void FilterhostImportListing(benchmark::State& state) { WholeProcess(state, true); }
BENCHMARK(FilterhostImport)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FilterhostImportListing)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
