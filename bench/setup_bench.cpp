// The setup's own work per file: SZDD expansion of a distribution file, in
// megabytes (10^6 bytes) expanded per second, and the sort of a file list
// by disk, in records per second.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "filelist/copy_records.h"
#include "lz/szdd_decoder.h"
#include "records/record_array.h"

namespace {

// Program-like bytes: repeated words among noise, as a distribution's
// executables and help files hold.
std::vector<uint8_t> Original(size_t size) {
  static const char* const kWords[] = {"Varnok ", "Dorvel ", "\x00\x00\x00\x00", "MOV EAX,", "\r\n"};
  std::vector<uint8_t> bytes;
  // A fixed seed gives the same bytes, and so the same compressed input, on every run.
  uint32_t seed = 12345;
  while (bytes.size() < size) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 4 == 0) {
      bytes.push_back(static_cast<uint8_t>(seed >> 24));
    } else {
      const char* word = kWords[(seed >> 20) % 5];
      // The third word is four zero bytes, for which strlen would give 0, so its length is stated
      // here.
      size_t length = (seed >> 20) % 5 == 2 ? 4 : strlen(word);
      bytes.insert(bytes.end(), word, word + length);
    }
  }
  // The last word may run past the requested size.
  bytes.resize(size);
  return bytes;
}

// A plain greedy LZSS writer for the SZDD data (the bench needs input with
// back-references; the distribution's own tool is not at hand here).
std::vector<uint8_t> Compress(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  uint8_t window[4096];
  memset(window, ' ', sizeof window);
  // SZDD starts with a window of 4096 spaces and writes its first byte at 4080. References hold
  // window positions, not distances, so pos must follow the decoder's own exactly.
  unsigned pos = 4096 - 16;
  size_t at = 0;
  while (at < in.size()) {
    // Reserves the flag byte for the next eight items; its bits are filled in as the items are
    // chosen.
    size_t flagAt = out.size();
    out.push_back(0);
    for (int item = 0; item < 8 && at < in.size(); ++item) {
      unsigned bestLength = 0, bestFrom = 0;
      // Looking back at most 256 bytes bounds the search, and never past the start of the input,
      // so the initial spaces are not referred to.
      for (unsigned back = 1; back <= 256 && back <= at; ++back) {
        unsigned from = (pos - back) & 4095, length = 0;
        while (length < 18 && at + length < in.size() && in[at + length - 0] == in[at + length - back]) ++length;
        // Only a longer match replaces the best, so among equals the nearest wins.
        if (length > bestLength) {
          bestLength = length;
          bestFrom = from;
        }
      }
      // A reference takes two bytes, so it pays from three bytes up, and lengths 3 to 18 fit four
      // bits as 0 to 15. Position 4080 (0xFF0) with length 5 is written as F0 F2.
      if (bestLength >= 3) {
        out.push_back(static_cast<uint8_t>(bestFrom));
        out.push_back(static_cast<uint8_t>(((bestFrom >> 4) & 0xF0) | (bestLength - 3)));
      } else {
        bestLength = 1;
        // A set bit marks a literal; a reference leaves its bit clear.
        out[flagAt] |= static_cast<uint8_t>(1 << item);
        out.push_back(in[at]);
      }
      for (unsigned i = 0; i < bestLength; ++i) {
        window[pos] = in[at++];
        pos = (pos + 1) & 4095;
      }
    }
  }
  return out;
}

void BM_SzddExpand(benchmark::State& state) {
  const std::vector<uint8_t> original = Original(static_cast<size_t>(state.range(0)));
  const std::vector<uint8_t> compressed = Compress(original);
  std::vector<uint8_t> expanded(original.size());
  for (auto _ : state) {
    // Every pass reads the compressed data from its start; the callback hands out what is left and
    // returns 0 at the end.
    size_t at = 0;
    winlz::SzddDecoder decoder(
        [&](uint8_t* buffer, size_t count) -> long {
          size_t n = compressed.size() - at < count ? compressed.size() - at : count;
          memcpy(buffer, compressed.data() + at, n);
          at += n;
          return static_cast<long>(n);
        },
        static_cast<uint32_t>(original.size()));
    long got = decoder.Read(expanded.data(), expanded.size());
    // The comparison is inside the timed loop, so its cost is part of the figure.
    if (got != static_cast<long>(original.size()) || expanded != original) state.SkipWithError("expansion differs");
    benchmark::DoNotOptimize(expanded.data());
  }
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(original.size()) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SzddExpand)->Arg(64 << 10)->Arg(1 << 20);

template <int (*Sort)(int)>
void BM_SortFileList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  int list = setup::AllocRecordArray();
  setup::InitRecordArray(list, sizeof(setup::FileRecord), 10);
  for (auto _ : state) {
    // Refilling the list is kept out of the timing. It is done for each pass because the sort
    // would otherwise be given its own sorted result.
    state.PauseTiming();
    setup::InitRecordArray(list, sizeof(setup::FileRecord), 10);
    setup::FileRecord record{};
    for (int i = 0; i < count; ++i) {
      // 7919 leaves 11 when divided by 12, so the disks run 1, 12, 11 down to 2 and repeat: 300
      // records give 25 for each disk, with many equal keys for the sorts to handle.
      record.diskNumber = (i * 7919) % 12 + 1;
      setup::AppendRecord(list, &record);
    }
    setup::SetRecordSortKey(list, 0, 2, 0, setup::KEY_TYPE_U16, 50);
    state.ResumeTiming();
    Sort(list);
  }
  setup::FreeRecordArray(list);
  state.counters["records/s"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_TEMPLATE(BM_SortFileList, setup::SortRecordsByU16)->Arg(300);
BENCHMARK_TEMPLATE(BM_SortFileList, setup::SortRecordsByU16Stable)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
