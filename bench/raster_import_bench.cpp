// Raster import throughput: PCX (8-bit, 24-bit, 24-bit reduced for a
// palette screen) and BMP (8-bit, 24-bit, RLE8) images of 1024 x 768,
// imported through the framework into a memory metafile, in megapixels per
// second. The files are made here, in a private directory.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "raster/bmp/bmp_reader.h"
#include "raster/pcx/pcx_reader.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

const RasterFilter kPcx = {"pcx", "bench", sizeof(PcxContext), false, RASTER_ERR_NO_MEMORY, ImportPcx};
const RasterFilter kBmp = {"bmp", "bench", sizeof(BmpContext), true, RASTER_ERR_LOCK, ImportBmp};

// A photograph-like picture: smooth gradients with flat areas, so that
// both run-length encodings find runs and literals.
void PixelAt(int x, int y, uint8_t rgb[3]) {
  // The picture is cut into tiles of 128 by 96 pixels, eight across and eight down, and a tile is
  // flat when its column and row numbers add up to a multiple of 3. The tile at x = 0, y = 0 is
  // flat; its neighbour at x = 128 gives 1 and holds a gradient.
  const bool flat = (x / 128 + y / 96) % 3 == 0;
  rgb[0] = flat ? 40 : static_cast<uint8_t>(x * 255 / kWidth);
  rgb[1] = flat ? 90 : static_cast<uint8_t>(y * 255 / kHeight);
  // The largest sum is 1023 + 767 = 1790, and 1790 / 8 = 223 still fits a byte.
  rgb[2] = flat ? 200 : static_cast<uint8_t>((x + y) / 8);
}

// Packs a pixel as three bits of red, three of green and two of blue. The flat colour 40, 90, 200
// gives 32 | 8 | 3 = 43. The palettes that PcxFile and BmpFile write unpack the same bits, so this
// layout and both palette loops must change together.
uint8_t IndexAt(int x, int y) {
  uint8_t rgb[3];
  PixelAt(x, y, rgb);
  return static_cast<uint8_t>((rgb[0] >> 5) << 5 | (rgb[1] >> 5) << 2 | rgb[2] >> 6);
}

// Low byte first, as both file formats store their numbers. The cast drops the higher bits, which
// lets Put32 pass its whole value for the low half.
void Put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}

// One PCX plane line, run-length encoded.
void PcxEncode(const std::vector<uint8_t>& line, std::vector<uint8_t>* out) {
  for (size_t i = 0; i < line.size();) {
    // A run stops at 63 because the count shares its byte with the two marker bits of 0xC0.
    size_t run = 1;
    while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
    // A single byte below 0xC0 stands for itself. From 0xC0 up it would be read as a count, so
    // even a run of one gets a count byte: five pixels of 40 become C5 28, a lone 200 becomes C1
    // C8.
    if (run > 1 || line[i] >= 0xC0) out->push_back(static_cast<uint8_t>(0xC0 | run));
    out->push_back(line[i]);
    i += run;
  }
}

std::vector<uint8_t> PcxFile(bool trueColour) {
  // The 128-byte header starts as zeros, so only the fields that matter here are set below.
  std::vector<uint8_t> file(128, 0);
  file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8;
  // The window's right and bottom edges are inclusive, hence 1023 and 767, while the bytes per
  // line at 66 are the full 1024.
  file[8] = (kWidth - 1) & 0xFF, file[9] = (kWidth - 1) >> 8;
  file[10] = (kHeight - 1) & 0xFF, file[11] = (kHeight - 1) >> 8;
  file[65] = trueColour ? 3 : 1;
  file[66] = kWidth & 0xFF, file[67] = kWidth >> 8;
  std::vector<uint8_t> line(kWidth);
  for (int y = 0; y < kHeight; ++y) {
    // A true-colour line is stored as a whole line of red, then green, then blue. Each is encoded
    // by a call of its own, so no run crosses from one plane into the next.
    for (int plane = 0; plane < (trueColour ? 3 : 1); ++plane) {
      for (int x = 0; x < kWidth; ++x) {
        uint8_t rgb[3];
        PixelAt(x, y, rgb);
        line[x] = trueColour ? rgb[plane] : IndexAt(x, y);
      }
      PcxEncode(line, &file);
    }
  }
  // An 8-bit file ends with the marker byte 12 and 256 red, green, blue triples; a reader finds
  // them by counting 769 bytes back from the end, so nothing may follow.
  if (!trueColour) {
    file.push_back(12);
    for (int i = 0; i < 256; ++i) {
      file.push_back(static_cast<uint8_t>(i & 0xE0));
      file.push_back(static_cast<uint8_t>((i & 0x1C) << 3));
      file.push_back(static_cast<uint8_t>((i & 3) << 6));
    }
  }
  return file;
}

std::vector<uint8_t> BmpFile(int bits, bool rle) {
  const uint32_t colours = bits == 8 ? 256 : 0;
  std::vector<uint8_t> data;
  const uint32_t stride = DibStride(static_cast<uint32_t>(bits), kWidth);
  for (int row = 0; row < kHeight; ++row) {
    // Rows are stored bottom-up, which the positive height in the header declares: the first row
    // written is y = 767.
    const int y = kHeight - 1 - row;
    std::vector<uint8_t> line(stride, 0);
    for (int x = 0; x < kWidth; ++x) {
      if (bits == 8) {
        line[x] = IndexAt(x, y);
      } else {
        uint8_t rgb[3];
        PixelAt(x, y, rgb);
        // BMP pixels are stored blue, green, red.
        line[3 * x] = rgb[2], line[3 * x + 1] = rgb[1], line[3 * x + 2] = rgb[0];
      }
    }
    if (!rle) {
      data.insert(data.end(), line.begin(), line.end());
      continue;
    }
    // Encoded runs only: every pixel as part of a run of up to 255.
    for (int x = 0; x < kWidth;) {
      int run = 1;
      while (x + run < kWidth && run < 255 && line[x + run] == line[x]) ++run;
      data.push_back(static_cast<uint8_t>(run));
      data.push_back(line[x]);
      x += run;
    }
    // 0 0 ends a line and 0 1 ends the bitmap; the last row gets only the second.
    data.push_back(0), data.push_back(row + 1 < kHeight ? 0 : 1);
  }
  std::vector<uint8_t> file = {'B', 'M'};
  // The pixels follow the 14-byte file header, the 40-byte info header and the colour table:
  // offset 1078 for 8 bits, 54 for 24.
  const uint32_t offset = 14 + 40 + colours * 4;
  Put32(&file, offset + static_cast<uint32_t>(data.size()));
  Put32(&file, 0);
  Put32(&file, offset);
  Put32(&file, 40), Put32(&file, kWidth), Put32(&file, kHeight);
  Put16(&file, 1), Put16(&file, static_cast<uint32_t>(bits));
  // Compression 1 is RLE8, which needs the size of the data stated; an uncompressed image may
  // leave it 0.
  Put32(&file, rle ? 1 : 0), Put32(&file, rle ? static_cast<uint32_t>(data.size()) : 0);
  Put32(&file, 3780), Put32(&file, 3780), Put32(&file, 0), Put32(&file, 0);
  // Entries are blue, green, red and a zero byte, the reverse of the PCX palette's order.
  for (uint32_t i = 0; i < colours; ++i) {
    file.push_back(static_cast<uint8_t>((i & 3) << 6));
    file.push_back(static_cast<uint8_t>((i & 0x1C) << 3));
    file.push_back(static_cast<uint8_t>(i & 0xE0));
    file.push_back(0);
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// The files, written once into a directory removed at exit.
const std::string& Directory() {
  // The initialiser runs once, on the first call; mkdtemp puts the real name into the string in
  // place.
  static std::string dir = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/raster-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return pattern;
  }();
  return dir;
}

std::vector<std::string>& Written() {
  static std::vector<std::string> files;
  return files;
}

// Records each finished file in Written, since main can only remove the directory once every file
// in it is gone. A file that cannot be written in full ends the program rather than being
// measured.
std::string WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
  const std::string path = Directory() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
  fclose(f);
  Written().push_back(path);
  return path;
}

void RunImport(benchmark::State& state, const RasterFilter& filter, const std::string& path, int screenBits) {
  // The screen format outlives this call, so it is put back to 24 bits after the loop. A failed
  // import leaves by break, not return, and still gets there.
  StandInSetScreenFormat(screenBits, 1);
  for (auto _ : state) {
    GraphicsImportBlock block;
    memset(&block, 0, sizeof block);
    strcpy(block.sourcePath, path.c_str());
    ImportRaster(&block, filter);
    if (block.resultCode != 0) {
      state.SkipWithError("the import failed");
      break;
    }
    // Each pass frees its own metafile, inside the timed loop, so that results do not pile up over
    // the iterations.
    DeleteMetaFile(reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(block.resultHandle)));
  }
  StandInSetScreenFormat(24, 1);
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

void BM_PcxEightBit(benchmark::State& state) {
  // The library may call a benchmark several times while it settles the iteration count; the
  // static path has the file made only once.
  static const std::string path = WriteFile("eight.pcx", PcxFile(false));
  RunImport(state, kPcx, path, 24);
}
void BM_PcxTrueColour(benchmark::State& state) {
  static const std::string path = WriteFile("true.pcx", PcxFile(true));
  RunImport(state, kPcx, path, 24);
}
void BM_PcxTrueColourOnPaletteScreen(benchmark::State& state) {
  static const std::string path = WriteFile("reduced.pcx", PcxFile(true));
  RunImport(state, kPcx, path, 8);
}
void BM_BmpEightBit(benchmark::State& state) {
  static const std::string path = WriteFile("eight.bmp", BmpFile(8, false));
  RunImport(state, kBmp, path, 24);
}
void BM_BmpTrueColour(benchmark::State& state) {
  static const std::string path = WriteFile("true.bmp", BmpFile(24, false));
  RunImport(state, kBmp, path, 24);
}
void BM_BmpRle8(benchmark::State& state) {
  static const std::string path = WriteFile("rle8.bmp", BmpFile(8, true));
  RunImport(state, kBmp, path, 24);
}

BENCHMARK(BM_PcxEightBit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxTrueColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxTrueColourOnPaletteScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpEightBit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpTrueColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpRle8)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN because the files must be removed after the last
// benchmark. If none ran, Directory() makes the directory here and rmdir removes it at once.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& path : Written()) unlink(path.c_str());
  rmdir(Directory().c_str());
  return 0;
}
