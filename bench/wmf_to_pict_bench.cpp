// Metafile-to-PICT throughput of ZRNSavePICT, memory block to memory block,
// in megabytes (10^6 bytes) of metafile read per second. The metafile is
// generated: a placeable drawing that cycles through the records business
// graphics are made of (pens, brushes and fonts created, selected and
// deleted; rectangles, ellipses, rounded rectangles, polygons, polylines,
// lines, arcs, pies and text).
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "common/bmp_info_header.h"
#include "common/byteorder.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/entry/entry_points.h"
#include "picture/model/stream.h"

namespace {

class MetafileBytes {
 public:
  void U16(uint32_t value) {
    bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  void U32(uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  // One record: size in words, function, parameter words.
  void Record(uint16_t function, const std::vector<int32_t>& words) {
    U32(static_cast<uint32_t>(3 + words.size()));
    U16(function);
    for (int32_t w : words) U16(static_cast<uint32_t>(w) & 0xFFFF);
    largest_ = std::max<uint32_t>(largest_, static_cast<uint32_t>(3 + words.size()));
  }
  std::vector<uint8_t> Finish(uint16_t objects) {
    Record(0x0000, {});
    std::vector<uint8_t> file;
    MetafileBytes head;
    // Placeable header: the drawing is 10000 x 7500 units at 1440 per inch.
    head.U32(0x9AC6CDD7u);
    head.U16(0);
    for (uint32_t v : {0u, 0u, 10000u, 7500u, 1440u}) head.U16(v);
    head.U32(0);
    uint16_t checksum = 0;
    for (size_t i = 0; i < head.bytes_.size(); i += 2)
      checksum ^= static_cast<uint16_t>(head.bytes_[i] | (head.bytes_[i + 1] << 8));
    head.U16(checksum);
    // Standard header.
    head.U16(1);
    head.U16(9);
    head.U16(0x0300);
    head.U32(static_cast<uint32_t>(9 + bytes_.size() / 2));
    head.U16(objects);
    head.U32(largest_);
    head.U16(0);
    file = head.bytes_;
    file.insert(file.end(), bytes_.begin(), bytes_.end());
    return file;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t largest_ = 3;
};

std::vector<uint8_t> GenerateMetafile(int groups) {
  MetafileBytes wmf;
  wmf.Record(0x020B, {0, 0});        // SetWindowOrg
  wmf.Record(0x020C, {7500, 10000});  // SetWindowExt
  const char face[] = "Arial";
  for (int g = 0; g < groups; ++g) {
    const int x = (g * 37) % 9000, y = (g * 53) % 6800;
    const uint32_t colour = static_cast<uint32_t>(g * 2654435761u) & 0xFFFFFF;
    // Objects 0, 1 and 2, deleted at the end of the group.
    wmf.Record(0x02FA, {g % 5, 1 + g % 20, 0, static_cast<int32_t>(colour & 0xFFFF), static_cast<int32_t>(colour >> 16)});
    wmf.Record(0x02FC, {g % 3 == 2 ? 2 : 0, static_cast<int32_t>(~colour & 0xFFFF), static_cast<int32_t>((~colour >> 16) & 0xFF), g % 6});
    std::vector<int32_t> font = {-(100 + g % 200), 0, 0, 0, 400 + 300 * (g % 2), 0, 0, 0, 0};
    for (size_t i = 0; i < sizeof face; i += 2) font.push_back(face[i] | ((i + 1 < sizeof face ? face[i + 1] : 0) << 8));
    wmf.Record(0x02FB, font);
    for (int object = 0; object < 3; ++object) wmf.Record(0x012D, {object});
    wmf.Record(0x041B, {y + 400, x + 600, y, x});                                // Rectangle
    wmf.Record(0x0418, {y + 500, x + 900, y + 100, x + 200});                    // Ellipse
    wmf.Record(0x061C, {60, 80, y + 450, x + 700, y + 50, x + 100});             // RoundRect
    std::vector<int32_t> polygon = {12};
    for (int i = 0; i < 12; ++i) {
      polygon.push_back(x + (i * 97) % 800);
      polygon.push_back(y + (i * 61) % 600);
    }
    wmf.Record(0x0324, polygon);                                                  // Polygon
    polygon[0] = 8;
    polygon.resize(17);
    wmf.Record(0x0325, polygon);                                                  // Polyline
    wmf.Record(0x0214, {y, x});                                                   // MoveTo
    wmf.Record(0x0213, {y + 300, x + 800});                                       // LineTo
    wmf.Record(0x0817, {y, x + 400, y + 300, x + 800, y + 600, x + 800, y, x});   // Arc
    wmf.Record(0x081A, {y + 600, x, y, x + 800, y + 600, x + 800, y, x});         // Pie
    wmf.Record(0x0209, {static_cast<int32_t>(colour & 0xFFFF), static_cast<int32_t>(colour >> 16)});  // SetTextColor
    const char text[] = "Quarterly figures 1995";  // 22 characters
    std::vector<int32_t> textOut = {22};
    for (int i = 0; i < 22; i += 2) textOut.push_back(text[i] | (text[i + 1] << 8));
    textOut.push_back(y + 200);
    textOut.push_back(x + 50);
    wmf.Record(0x0521, textOut);                                                  // TextOut
    for (int object = 0; object < 3; ++object) wmf.Record(0x01F0, {object});     // DeleteObject
  }
  return wmf.Finish(3);
}

// A metafile that keeps many objects alive at once: `pens` pens created one
// after the other, then each selected for a line, then every other one
// deleted and a brush created in its slot: the object table's lookups and
// its search for the first free slot dominate.
std::vector<uint8_t> GenerateObjectsMetafile(int pens) {
  MetafileBytes wmf;
  for (int i = 0; i < pens; ++i) wmf.Record(0x02FA, {0, 1, 0, i & 0xFFFF, 0});
  for (int i = 0; i < pens; ++i) {
    wmf.Record(0x012D, {i});
    wmf.Record(0x0213, {i % 7500, i % 10000});
  }
  for (int i = 0; i < pens; i += 2) wmf.Record(0x01F0, {i});
  for (int i = 0; i < pens; i += 2) wmf.Record(0x02FC, {0, i & 0xFFFF, 0, 0});
  return wmf.Finish(static_cast<uint16_t>(pens < 0xFFFF ? pens : 0xFFFF));
}

// One StretchDIBits of an image the reader spools to a file: a 24-bit image
// of 2000 x 2000 (12 MB), or a 4-bit RLE image of 2048 x 16387 whose data is
// only "end of bitmap". Drawn upright (a positive destination height), or
// with a negative height (the 24-bit image) or 0 (the RLE image), which
// spools its rows from the last, seeking back before each.
std::vector<uint8_t> GenerateSpooledMetafile(bool rle, bool bottomUp) {
  const int32_t width = rle ? 2048 : 2000, height = rle ? 16387 : 2000;
  const uint16_t bits = rle ? 4 : 24;
  const uint32_t colours = rle ? 16 : 0;
  const uint32_t stride = (static_cast<uint32_t>(width) * bits / 8 + 3) & ~3u;
  std::vector<uint8_t> image;
  if (rle) {
    image = {0, 1};  // end of bitmap: every pixel stays 0
  } else {
    image.resize(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 / 3);
  }
  BitmapInfoHeader info{};
  info.biSize = BMP_INFO_HEADER_SIZE;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = bits;
  info.biCompression = rle ? 2 : 0;
  info.biSizeImage = static_cast<uint32_t>(image.size());
  std::vector<uint8_t> bytes(BMP_INFO_HEADER_SIZE + 4 * colours);
  PutBitmapInfoHeader(info, bytes.data());
  for (uint32_t c = 0; c < colours; ++c) PutLE32(bytes.data() + BMP_INFO_HEADER_SIZE + 4 * c, c * 0x111111u);
  bytes.insert(bytes.end(), image.begin(), image.end());
  if (bytes.size() % 2 != 0) bytes.push_back(0);

  MetafileBytes wmf;
  wmf.Record(0x020B, {0, 0});
  wmf.Record(0x020C, {height, width});
  const int32_t destHeight = !bottomUp ? height : (rle ? 0 : -height);
  std::vector<int32_t> words = {0x0020, 0x00CC, 0, height, width, 0, 0, destHeight, width, bottomUp && !rle ? height : 0, 0};
  for (size_t i = 0; i < bytes.size(); i += 2) words.push_back(bytes[i] | (bytes[i + 1] << 8));
  wmf.Record(0x0F43, words);
  return wmf.Finish(0);
}

uint32_t AddressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
void* PointerOf(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

void ConvertRepeatedly(benchmark::State& state, const std::vector<uint8_t>& wmf) {
  MemoryBlockSpec source;
  memset(&source, 0, sizeof source);
  source.tag[1] = MEMORY_SPEC_TAG;
  void* input = RtMalloc(wmf.size());
  if (input == nullptr) {
    state.SkipWithError("no memory for the metafile");
    return;
  }
  memcpy(input, wmf.data(), wmf.size());
  source.data = AddressOf(input);
  source.length = static_cast<int32_t>(wmf.size());

  int64_t pictBytes = 0;
  for (auto _ : state) {
    MemoryBlockSpec destination;
    memset(&destination, 0, sizeof destination);
    destination.tag[1] = MEMORY_SPEC_TAG;
    // The source block is handed back at the end of every conversion.
    const int16_t result = ZRNSavePICT(&source, &destination, nullptr);
    pictBytes = destination.length;
    RtFree(PointerOf(destination.data));
    if (result != 0) {
      state.SkipWithError("the conversion failed");
      break;
    }
  }
  RtFree(PointerOf(source.data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wmf.size()));
  state.counters["input_size_MB"] = static_cast<double>(wmf.size()) / 1e6;
  state.counters["pict_size_MB"] = static_cast<double>(pictBytes) / 1e6;
  state.counters["input_MB"] = benchmark::Counter(static_cast<double>(wmf.size()) / 1e6,
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WmfToPict(benchmark::State& state) {
  ConvertRepeatedly(state, GenerateMetafile(static_cast<int>(state.range(0))));
}

void BM_WmfToPictManyObjects(benchmark::State& state) {
  ConvertRepeatedly(state, GenerateObjectsMetafile(static_cast<int>(state.range(0))));
}

// Arguments: RLE image (1) or 24-bit (0), drawn bottom-up (1) or upright (0).
void BM_WmfToPictSpooledImage(benchmark::State& state) {
  ConvertRepeatedly(state, GenerateSpooledMetafile(state.range(0) != 0, state.range(1) != 0));
}

// About 0.5 MB and 16 MB of metafile.
BENCHMARK(BM_WmfToPict)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);
// 40000 objects (about 1.3 MB): seconds while the table was walked as a list.
BENCHMARK(BM_WmfToPictManyObjects)->Arg(40000)->Unit(benchmark::kMillisecond);
// A bottom-up spool costs about what the same image upright costs: once a
// disk reservation a row, seconds.
BENCHMARK(BM_WmfToPictSpooledImage)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
