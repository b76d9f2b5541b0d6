// WordPerfect 5.1 throughput: a document of 2000 formatted paragraphs with
// footnotes (1x; also 4x and 16x) written through the export protocol, and
// the same file read back through the import protocol, and whole by
// `filterhost import` as a person runs it, in characters per second; and a
// document of 10000 short footnotes (1x, 4x, 16x) both ways, in notes per
// second, where the note tables' growth shows. A rate that falls as the
// document grows is a cost growing faster than the input. The file is made
// here, in a private directory.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/whole_process.h"
#include "kernel/kernel.h"
#include "documents/wp51/entry/entry_points.h"

namespace {

constexpr int kParagraphs = 2000;  // at 1x
constexpr int kNotes = 50;
const char kSentence[] = "The quick brown fox jumps over the lazy dog, caf\xE9 and na\xEFve. ";

std::string& BenchDir() {
  static std::string dir;
  if (dir.empty()) {
    char pattern[] = "/tmp/wp51-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    dir = pattern;
    atexit([] {
      unlink((BenchDir() + "/doc.wp").c_str());
      rmdir(BenchDir().c_str());
    });
  }
  return dir;
}

// The host's side of an export to a new file at `path`: the block and the
// values it points to, with one call per request, from the start that
// opens the export to the end that closes the file.
struct ExportSession {
  int16_t handle = 0, error = 0;
  int32_t length = 0, flags = 0, alignment = DOC_ALIGN_LEFT;
  int16_t size = 48;
  char text[256] = {};
  char face[32] = "Times New Roman";
  uint8_t family = 0x10, color = DOC_COLOR_BLACK;
  uint8_t mark[32] = {};
  ParagraphRecord paragraph = {72 << 16, 0, 72 << 16, 0, 0, 0, DOC_UNIT_LINES, 0, 0};
  TabEntry tabs[kDocTabCount];
  DocumentExportBlock block = {};
  int64_t characters = 0;

  HFILE file;

  explicit ExportSession(const std::string& path) : file(_lcreat(path.c_str(), 0)) {
    if (file == HFILE_ERROR) abort();
    handle = static_cast<int16_t>(file);
    for (int i = 0; i < kDocTabCount; ++i) tabs[i] = TabEntry{DOC_TAB_LEFT, ' ', i < 5 ? (i + 1) * (36 << 16) : -1, '.', 0};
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
    block.firstPageNumber = 1;
    block.firstNoteNumber = 1;
    Call(DOC_EXPORT_START);
  }
  void Call(int32_t selector) {
    block.selector = selector;
    Export(&block);
  }
  void Run(const std::string& s, int32_t runFlags) {
    length = static_cast<int32_t>(s.size());
    memcpy(text, s.data(), s.size());
    flags = runFlags;
    characters += length;
    Call(DOC_EXPORT_RUN);
  }
  // A footnote numbered by the translator, its mark then `noteText`.
  void Note(const std::string& noteText) {
    Call(DOC_EXPORT_NOTE);
    Run("\x03", 0);
    Run(noteText, 0);
    Call(DOC_EXPORT_NOTE_END);
  }
  void Finish() {
    Call(DOC_EXPORT_FINISH);
    Call(DOC_EXPORT_FREE);
    _lclose(file);
    if (error != 0) abort();
  }
};

// A document of `notes` footnotes, each referenced from a short paragraph of
// its own.
void WriteNotes(const std::string& path, int notes) {
  ExportSession session(path);
  for (int n = 0; n < notes; ++n) session.Note(" A note.\r");
  session.Call(DOC_EXPORT_MAIN_TEXT);
  for (int n = 0; n < notes; ++n) {
    session.Run("See", 0);
    session.Run("\x05", DOC_CHAR_SUPERSCRIPT);
    session.Run(" here.\r", 0);
  }
  session.Finish();
}

// Writes the document at `scale` times its size; returns the characters
// sent.
int64_t WriteDocument(const std::string& path, int scale) {
  const int paragraphs = kParagraphs * scale;
  ExportSession session(path);
  for (int n = 0; n < kNotes * scale; ++n) session.Note(" A note of a few words.\r");
  session.Call(DOC_EXPORT_MAIN_TEXT);
  for (int p = 0; p < paragraphs; ++p) {
    session.Run(kSentence, 0);
    session.Run("bold words", DOC_CHAR_BOLD);
    session.Run(std::string(" ") + kSentence, DOC_CHAR_ITALIC);
    if (p % (kParagraphs / kNotes) == 0) session.Run("\x05", DOC_CHAR_SUPERSCRIPT);
    session.Run("\x09" "end\r", 0);
  }
  session.Finish();
  return session.characters;
}

void BM_Export(benchmark::State& state) {
  std::string path = BenchDir() + "/doc.wp";
  int64_t characters = 0;
  for (auto _ : state) characters += WriteDocument(path, static_cast<int>(state.range(0)));
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Export)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Reads the whole document through the import protocol; returns the
// characters and counts the notes read.
int64_t ImportDocument(const std::string& path, int64_t* notes) {
  char text[256];
  ParagraphRecord paragraph = {};
  TabEntry tabs[kDocTabCount] = {};
  uint8_t mark[256] = {};
  int64_t characters = 0;
  HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) abort();
  DocumentImportBlock block = {};
  block.textBuffer = text;
  block.paragraph = &paragraph;
  block.tabs = tabs;
  block.noteMark = mark;
  block.fileHandle = static_cast<int16_t>(file);
  auto request = [&](int16_t selector) {
    block.selector = selector;
    Import(&block);
  };
  auto story = [&]() {
    for (;;) {
      request(DOC_IMPORT_READ_RUN);
      if (block.selector == DOC_SELECTOR_DONE) break;
      characters += block.charCount;
    }
  };
  request(DOC_IMPORT_OPEN);
  if (block.errorCode != 0) abort();
  request(DOC_IMPORT_MAIN_TEXT);
  story();
  for (;;) {
    request(DOC_IMPORT_NEXT_NOTE);
    if (block.selector != DOC_SELECTOR_DONE) break;
    ++*notes;
    story();
  }
  request(DOC_IMPORT_CLOSE);
  _lclose(file);
  return characters;
}

void BM_Import(benchmark::State& state) {
  std::string path = BenchDir() + "/doc.wp";
  WriteDocument(path, static_cast<int>(state.range(0)));
  int64_t characters = 0, notes = 0;
  for (auto _ : state) characters += ImportDocument(path, &notes);
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Import)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Notes: the translator's note tables grow by doubling, so the rate holds
// as the count grows. (Through filterhost an export also looks up each
// reference's mark in the host's driver, which is measured and mended on
// the host's side.)
constexpr int kManyNotes = 10000;  // at 1x

void BM_ExportNotes(benchmark::State& state) {
  std::string path = BenchDir() + "/doc.wp";
  const int notes = kManyNotes * static_cast<int>(state.range(0));
  for (auto _ : state) WriteNotes(path, notes);
  state.counters["notes/s"] =
      benchmark::Counter(static_cast<double>(notes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportNotes)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ImportNotes(benchmark::State& state) {
  std::string path = BenchDir() + "/doc.wp";
  WriteNotes(path, kManyNotes * static_cast<int>(state.range(0)));
  int64_t notes = 0;
  for (auto _ : state) ImportDocument(path, &notes);
  if (notes != static_cast<int64_t>(kManyNotes) * state.range(0) * static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("not every note was read back");
  }
  state.counters["notes/s"] = benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportNotes)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The whole process: filterhost loads wp51trans, imports the document and
// prints its text (or its listing).
void WholeProcess(benchmark::State& state, bool listing) {
  std::string path = BenchDir() + "/doc.wp";
  const int64_t sent = WriteDocument(path, static_cast<int>(state.range(0)));
  std::vector<std::string> command = {FILTERHOST_PATH, "import", WP51TRANS_PATH, path};
  if (listing) command.insert(command.begin() + 2, "--listing");
  int64_t characters = 0;
  for (auto _ : state) {
    if (!benchsupport::RunQuietly(command)) {
      state.SkipWithError("filterhost import failed");
      break;
    }
    characters += sent;
  }
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}
void BM_FilterhostImport(benchmark::State& state) { WholeProcess(state, false); }
void BM_FilterhostImportListing(benchmark::State& state) { WholeProcess(state, true); }
BENCHMARK(BM_FilterhostImport)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterhostImportListing)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
