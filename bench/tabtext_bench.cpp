// Tabular text throughput: Import of a generated table file (numbers, words
// and an empty cell now and then, CR LF row ends) and Export of the same
// cells, in megabytes (10^6 bytes) of text read or written per second.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/whole_process.h"
#include "kernel/kernel.h"
#include "tabtext/run_state.h"
#include "tabtext/table_runs.h"

namespace {

// Both in-process benchmarks use this shape: TableText writes 2000 x 12 = 24,000 cells, and
// HandCells reports the same two numbers to the exporter. Changing one changes the bytes counted
// for both.
constexpr int kRows = 2000, kColumns = 12;

// The text depends on nothing but row and column, so the import's file and the export's cells
// agree without a stored table. Row 1, column 3 gives 37 + 33 = "70"; row 1, column 2 picks word
// 3, the empty cell.
std::string CellText(int row, int column) {
  static const char* const kWords[] = {"Varnok", "total", "north", "", "Dorvel 2.0", "\xE9t\xE9", "quarterly"};
  if (column % 3 == 0) return std::to_string(row * 37 + column * 11);
  return kWords[(row + column) % 7];
}

std::string TableText() {
  std::string text;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      text += CellText(r, c);
      text += c + 1 < kColumns ? "\t" : "\r\n";
    }
  }
  return text;
}

int16_t __attribute__((cdecl)) CountCells(TabularBlock* block) {
  // DoNotOptimize makes the callback really read each cell's length, though nothing uses it.
  if (block->selector == TAB_SEL_CELL) benchmark::DoNotOptimize(block->length);
  return TAB_HOST_OK;
}

int16_t __attribute__((cdecl)) HandCells(TabularBlock* block) {
  // In the table request row and column are answers, the table's size; in the cell request they
  // are inputs naming the wanted cell.
  if (block->selector == TAB_SEL_TABLE) {
    block->row = kRows;
    block->column = kColumns;
  } else if (block->selector == TAB_SEL_CELL) {
    const std::string text = CellText(block->row, block->column);
    // The address is held as an integer, hence the casts. No terminator is copied: the length
    // alone marks the end, 0 for an empty cell. The longest cell is "Dorvel 2.0", 10 bytes.
    memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(block->data)), text.data(), text.size());
    block->length = static_cast<int32_t>(text.size());
  }
  return TAB_HOST_OK;
}

void BM_Import(benchmark::State& state) {
  const std::string text = TableText();
  char path[] = "/tmp/tabtext_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    state.SkipWithError("cannot write the table file");
    return;
  }
  close(fd);
  const HFILE file = _lopen(path, OF_READ);
  // The open handle keeps the unlinked file's data alive, so no later exit has a path to remove.
  unlink(path);
  for (auto _ : state) {
    // One handle serves every pass, so its position must go back to 0 first.
    _llseek(file, 0, 0);
    TabularBlock block{};
    block.fileHandle = static_cast<int16_t>(file);
    // gRun is shared with BM_Export, which installs its own callback, so each pass sets what it
    // needs.
    gRun.callback = &CountCells;
    gRun.writeFailed = false;
    // A complete import ends with TAB_END_OF_DATA, whereas the export below succeeds with
    // TAB_HOST_OK.
    if (ImportTable(&block) != TAB_END_OF_DATA) state.SkipWithError("the import failed");
  }
  _lclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

// Into a regular file, as the host's output is, rewritten from its start.
void BM_Export(benchmark::State& state) {
  char path[] = "/tmp/tabtext_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("cannot make the output file");
    return;
  }
  close(fd);
  const HFILE sink = _lopen(path, OF_WRITE);
  unlink(path);
  for (auto _ : state) {
    _llseek(sink, 0, 0);
    TabularBlock block{};
    block.fileHandle = static_cast<int16_t>(sink);
    gRun.callback = &HandCells;
    gRun.writeFailed = false;
    if (ExportTable(&block) != TAB_HOST_OK) state.SkipWithError("the export failed");
  }
  _lclose(sink);
  // The table is built again only for its size, after the timed loop.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TableText().size()));
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

// A description (cells between '|') of `rows` rows of 300 cells; tables
// stop at 65,535 rows, so large ones are wide.
std::string WideDescription(int rows) {
  std::string text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 300; ++c) {
      // The bar goes before every cell but the first, so an empty cell still holds its place: row
      // 1 starts "37|north||70".
      if (c > 0) text += '|';
      text += CellText(r, c);
    }
    text += '\n';
  }
  return text;
}

// filterhost export and import, the whole process timed: the description
// to a table file, and that file read back with every cell printed.
void BM_WholeProcessExport(benchmark::State& state) {
  const std::string text = WideDescription(static_cast<int>(state.range(0)));
  const benchsupport::TempText description(text);
  const std::string output = description.path() + ".txt";
  if (!description.ok()) {
    state.SkipWithError("cannot write the description");
    return;
  }
  for (auto _ : state) {
    if (!benchsupport::RunQuietly({FILTERHOST_PATH, "export", TEXTTRANS_PATH, description.path(), output}))
      state.SkipWithError("the export failed");
  }
  // TempText removes only the description, so the output beside it is removed here.
  remove(output.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// The work happens in a child process, so wall-clock time is measured. The arguments are rows:
// 600,000 and 2.4 million cells.
BENCHMARK(BM_WholeProcessExport)->Arg(2000)->Arg(8000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WholeProcessImport(benchmark::State& state) {
  const benchsupport::TempText description(WideDescription(static_cast<int>(state.range(0))));
  const std::string table = description.path() + ".txt";
  // The table is made once, outside the timing, and only if the description was written.
  if (!description.ok() ||
      !benchsupport::RunQuietly({FILTERHOST_PATH, "export", TEXTTRANS_PATH, description.path(), table})) {
    state.SkipWithError("cannot make the table file");
    return;
  }
  for (auto _ : state) {
    if (!benchsupport::RunQuietly({FILTERHOST_PATH, "import", TEXTTRANS_PATH, table}))
      state.SkipWithError("the import failed");
  }
  remove(table.c_str());
}
BENCHMARK(BM_WholeProcessImport)->Arg(2000)->Arg(8000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
