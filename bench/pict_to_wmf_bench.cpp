// PICT-to-metafile throughput of ZRNImportFilter, memory block to memory
// block, in megabytes (10^6 bytes) of PICT read per second. The picture is
// generated: a version-2 drawing that cycles through the opcodes business
// graphics are made of (colours and pen sizes; painted and framed
// rectangles, round rectangles, ovals, arcs and polygons with their Same
// forms; lines in all four forms; text with font, size and the relative
// forms) with a small packed 8-bit pixel map now and then.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/entry/entry_points.h"
#include "picture/model/stream.h"

namespace {

class PictBytes {
 public:
  void Byte(int value) { bytes_.push_back(static_cast<uint8_t>(value & 0xFF)); }
  void Word(int value) {
    Byte(value >> 8);
    Byte(value);
  }
  void Long(uint32_t value) {
    Word(static_cast<int>(value >> 16));
    Word(static_cast<int>(value & 0xFFFF));
  }
  void Rect(int top, int left, int bottom, int right) {
    Word(top);
    Word(left);
    Word(bottom);
    Word(right);
  }
  // Opcodes start on even offsets in a version-2 picture.
  void Pad() {
    if (bytes_.size() % 2 != 0) Byte(0);
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr int kWidth = 720, kHeight = 540;

void Text(PictBytes& p, const std::string& text) {
  p.Byte(static_cast<int>(text.size()));
  for (char c : text) p.Byte(c);
  p.Pad();
}

// A 64 x 32 PackBitsRect of 16 colours, rows packed as runs and literals.
void PixelMap(PictBytes& p, int top, int left) {
  const int w = 64, h = 32;
  p.Word(0x0098);
  p.Word(0x8000 | w);
  p.Rect(0, 0, h, w);
  p.Word(0);
  p.Word(0);
  p.Long(0);
  p.Long(0x480000);
  p.Long(0x480000);
  p.Word(0);
  p.Word(8);
  p.Word(1);
  p.Word(8);
  p.Long(0);
  p.Long(0);
  p.Long(0);
  p.Long(0);
  p.Word(0);
  p.Word(15);
  for (int i = 0; i < 16; ++i) {
    p.Word(i);
    p.Word(i * 4369);
    p.Word(65535 - i * 4369);
    p.Word((i * 9000) & 0xFFFF);
  }
  p.Rect(0, 0, h, w);
  p.Rect(top, left, top + h, left + w);
  p.Word(0);
  for (int y = 0; y < h; ++y) {
    // A run of 24 bytes, then 40 literal bytes.
    const int colour = y % 16;
    p.Byte(1 + 1 + 1 + 40);
    p.Byte(-23);
    p.Byte(colour);
    p.Byte(39);
    for (int x = 0; x < 40; ++x) p.Byte((x + y) % 16);
  }
  p.Pad();
}

std::vector<uint8_t> GeneratePicture(int groups) {
  PictBytes p;
  p.Word(0);  // picSize: read and ignored
  p.Rect(0, 0, kHeight, kWidth);
  p.Word(0x0011);
  p.Word(0x02FF);
  p.Word(0x0C00);  // HeaderOp
  p.Word(0xFFFE);
  p.Word(0);
  p.Long(0x480000);
  p.Long(0x480000);
  p.Rect(0, 0, kHeight, kWidth);
  p.Long(0);
  p.Word(0x0003);  // TxFont
  p.Word(3);
  p.Word(0x002C);  // font name: Helvetica is font 21
  p.Word(12);
  p.Word(21);
  Text(p, "Helvetica");
  for (int g = 0; g < groups; ++g) {
    const int x = (g * 37) % (kWidth - 200), y = (g * 53) % (kHeight - 150);
    const uint32_t colour = static_cast<uint32_t>(g) * 2654435761u;
    p.Word(0x001A);  // RGBFgColor
    p.Word(static_cast<int>(colour & 0xFFFF));
    p.Word(static_cast<int>((colour >> 8) & 0xFFFF));
    p.Word(static_cast<int>((colour >> 16) & 0xFFFF));
    p.Word(0x0007);  // PnSize
    p.Word(1 + g % 4);
    p.Word(1 + g % 4);
    p.Word(0x0031);  // PaintRect
    p.Rect(y, x, y + 40, x + 60);
    p.Word(0x0038);  // FrameSameRect
    p.Word(0x000B);  // OvalSize
    p.Word(12);
    p.Word(16);
    p.Word(0x0041);  // PaintRoundRect
    p.Rect(y + 10, x + 70, y + 60, x + 150);
    p.Word(0x0048);  // FrameSameRRect
    p.Word(0x0051);  // PaintOval
    p.Rect(y + 50, x + 10, y + 120, x + 90);
    p.Word(0x0058);  // FrameSameOval
    p.Word(0x0061);  // PaintArc
    p.Rect(y + 60, x + 100, y + 140, x + 180);
    p.Word((g * 30) % 360);
    p.Word(90);
    p.Word(0x0060);  // FrameArc
    p.Rect(y + 60, x + 100, y + 140, x + 180);
    p.Word(0);
    p.Word(270);
    const int points = 10;
    for (int op : {0x0071, 0x0070}) {  // PaintPoly, FramePoly
      p.Word(op);
      p.Word(10 + 4 * points);
      p.Rect(y, x, y + 100, x + 190);
      for (int i = 0; i < points; ++i) {
        p.Word(y + (i * 61) % 100);
        p.Word(x + (i * 97) % 190);
      }
    }
    p.Word(0x0020);  // Line
    p.Word(y + 130);
    p.Word(x);
    p.Word(y + 140);
    p.Word(x + 50);
    p.Word(0x0021);  // LineFrom
    p.Word(y + 120);
    p.Word(x + 120);
    p.Word(0x0022);  // ShortLine
    p.Word(y + 145);
    p.Word(x + 10);
    p.Byte(20);
    p.Byte(-5);
    p.Word(0x0023);  // ShortLineFrom
    p.Byte(30);
    p.Byte(7);
    p.Word(0x000D);  // TxSize
    p.Word(9 + g % 12);
    p.Word(0x0028);  // LongText
    p.Word(y + 30);
    p.Word(x + 5);
    Text(p, "Quarterly figures 1995");
    p.Word(0x0029);  // DHText
    p.Byte(40);
    Text(p, "Q3");
    if (g % 64 == 63) PixelMap(p, y, x);
  }
  p.Word(0x00FF);
  return std::move(p.bytes());
}

uint32_t AddressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
void* PointerOf(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

void BM_PictToWmf(benchmark::State& state) {
  const std::vector<uint8_t> pict = GeneratePicture(static_cast<int>(state.range(0)));
  MemoryBlockSpec source;
  memset(&source, 0, sizeof source);
  source.tag[1] = MEMORY_SPEC_TAG;
  void* input = RtMalloc(pict.size());
  if (input == nullptr) {
    state.SkipWithError("no memory for the picture");
    return;
  }
  memcpy(input, pict.data(), pict.size());
  source.data = AddressOf(input);
  source.length = static_cast<int32_t>(pict.size());

  int64_t wmfBytes = 0;
  for (auto _ : state) {
    MemoryBlockSpec destination;
    memset(&destination, 0, sizeof destination);
    destination.tag[1] = MEMORY_SPEC_TAG;
    // The source block is handed back at the end of every conversion.
    const int16_t result = ZRNImportFilter(&source, &destination, nullptr);
    wmfBytes = destination.length;
    RtFree(PointerOf(destination.data));
    if (result != 0) {
      state.SkipWithError("the conversion failed");
      break;
    }
  }
  RtFree(PointerOf(source.data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pict.size()));
  state.counters["input_size_MB"] = static_cast<double>(pict.size()) / 1e6;
  state.counters["wmf_size_MB"] = static_cast<double>(wmfBytes) / 1e6;
  state.counters["input_MB"] =
      benchmark::Counter(static_cast<double>(pict.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// About 0.5 MB and 16 MB of PICT.
BENCHMARK(BM_PictToWmf)->Arg(1800)->Arg(57000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
