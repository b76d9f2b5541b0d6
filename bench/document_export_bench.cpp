// The word-processing export's host side, on listings written by
// make_document_listing.py --terse.
//
// ExportPeak: `filterhost export` of a listing of 340,000 runs of 16
// characters (about 10.5 MB, 31 bytes a run) through word6trans, wp51trans
// and word6trans with --compound, and of 64,000 runs with 64,000 notes
// (about 4.9 MB, a 9.7 MB document) through word6trans, which holds every
// note story until the main text is written. Counters: the child's peak
// resident set (wait4's ru_maxrss), the listing's and the output's sizes,
// and the peak over the larger of the two, which is to stay at or below 3.
//
// Notes: listings of 1000 notes at 1x, 4x and 16x (eight runs a note).
// HostNotes drives the export with a translator that does nothing: the
// host's own cost, whose time per note is to stay flat as the notes grow.
// FilterhostNotes runs the whole export through word6trans and wp51trans;
// their own note costs (the Word 6 writer's reference lookup, the
// WordPerfect note table) are theirs, and show here until they grow
// linearly too.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/whole_process.h"
#include "host/document/document_export_driver.h"
#include "host/document/document_listing.h"
#include "host/shared/host_files.h"

namespace {

// A directory of its own for one case's files, removed with them.
class BenchDirectory {
 public:
  BenchDirectory() {
    char pattern[] = "/tmp/document_export_bench.XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~BenchDirectory() {
    for (const std::string& file : files_) unlink(file.c_str());
    if (!path_.empty()) rmdir(path_.c_str());
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  bool ok() const { return !path_.empty(); }
  std::string File(const char* name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

double Megabytes(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / 1e6 : 0;
}

// Writes a terse listing of `runs` runs and `notes` notes to `path`.
bool MakeListing(const std::string& path, int runs, int notes) {
  return benchsupport::RunQuietly({"/usr/bin/env", "python3", MAKE_DOCUMENT_LISTING_PATH, "--terse", "--notes",
                                   std::to_string(notes), std::to_string(runs), path});
}

void ExportPeak(benchmark::State& state, const char* translator, bool compound, int runs, int notes) {
  BenchDirectory directory;
  const std::string listing = directory.File("listing.txt"), output = directory.File("out");
  if (!directory.ok() || !MakeListing(listing, runs, notes)) {
    state.SkipWithError("cannot make the listing");
    return;
  }
  std::vector<std::string> command = {FILTERHOST_PATH, "export", translator, listing, output};
  if (compound) command.insert(command.begin() + 2, "--compound");
  long peak = 0;
  for (auto _ : state) {
    if (!benchsupport::RunQuietly(command, &peak)) {
      state.SkipWithError("filterhost export failed");
      return;
    }
  }
  const double listingSize = Megabytes(listing), outputSize = Megabytes(output);
  const double peakSize = static_cast<double>(peak) * 1024 / 1e6;
  state.counters["peak_MB"] = peakSize;
  state.counters["listing_MB"] = listingSize;
  state.counters["output_MB"] = outputSize;
  state.counters["peak_per_larger"] = peakSize / (listingSize > outputSize ? listingSize : outputSize);
}
BENCHMARK_CAPTURE(ExportPeak, word6trans, WORD6TRANS_PATH, false, 340000, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ExportPeak, word6trans_compound, WORD6TRANS_PATH, true, 340000, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ExportPeak, wp51trans, WP51TRANS_PATH, false, 340000, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Every call of a note story is buffered until the main text is written.
BENCHMARK_CAPTURE(ExportPeak, word6trans_64000_notes, WORD6TRANS_PATH, false, 64000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr int kNotes = 1000;  // at 1x

int32_t __attribute__((stdcall)) IgnoreRequest(DocumentExportBlock*) { return 1; }

void HostNotes(benchmark::State& state) {
  BenchDirectory directory;
  const std::string path = directory.File("notes.txt");
  const int notes = kNotes * static_cast<int>(state.range(0));
  std::string text;
  if (!directory.ok() || !MakeListing(path, 8 * notes, notes) || !ReadWholeFile(path.c_str(), &text)) {
    state.SkipWithError("cannot make the listing");
    return;
  }
  for (auto _ : state) {
    ListingIndex index;
    std::string why;
    if (!IndexDocumentListing(text, &index, &why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    DocumentExportDriver driver(IgnoreRequest, text, index);
    if (!driver.Run(0) || driver.notes() != notes) {
      state.SkipWithError("the export stopped");
      return;
    }
  }
  state.counters["notes/s"] = benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(HostNotes)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void FilterhostNotes(benchmark::State& state, const char* translator) {
  BenchDirectory directory;
  const std::string listing = directory.File("notes.txt"), output = directory.File("out");
  const int notes = kNotes * static_cast<int>(state.range(0));
  if (!directory.ok() || !MakeListing(listing, 8 * notes, notes)) {
    state.SkipWithError("cannot make the listing");
    return;
  }
  for (auto _ : state) {
    if (!benchsupport::RunQuietly({FILTERHOST_PATH, "export", translator, listing, output})) {
      state.SkipWithError("filterhost export failed");
      return;
    }
  }
  state.counters["notes/s"] = benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsIterationInvariantRate);
}
// 1x, 4x and 16x the notes, in wall-clock time: the work is the child's.
void NoteScales(benchmark::internal::Benchmark* bench) {
  bench->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_CAPTURE(FilterhostNotes, word6trans, WORD6TRANS_PATH)->Apply(NoteScales);
BENCHMARK_CAPTURE(FilterhostNotes, wp51trans, WP51TRANS_PATH)->Apply(NoteScales);

}  // namespace

BENCHMARK_MAIN();
