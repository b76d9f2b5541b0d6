// PackBits: the encoder's exact bytes, round trips over rows of every
// shape, the chunk rule, and a decoder that stays inside its buffers on
// truncated or hostile input (exact-size heap buffers, so the sanitizer
// sees any stray access).
#include "picture/model/packbits.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& row) {
  Bytes out(static_cast<size_t>(PackBitsMaxSize(static_cast<int32_t>(row.size()))));
  int32_t n = PackBitsEncodeRow(row.data(), out.data(), static_cast<int32_t>(row.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Decodes from a heap copy of exactly the packed bytes into a heap buffer of
// exactly `length` bytes; returns the source bytes used.
int32_t DecodeExact(const Bytes& packed, int32_t length, Bytes* out) {
  std::unique_ptr<uint8_t[]> source(new uint8_t[packed.size() + (packed.empty() ? 1 : 0)]);
  std::copy(packed.begin(), packed.end(), source.get());
  std::unique_ptr<uint8_t[]> destination(new uint8_t[length > 0 ? length : 1]);
  int32_t used = PackBitsDecode(source.get(), static_cast<int32_t>(packed.size()), destination.get(), length);
  out->assign(destination.get(), destination.get() + (length > 0 ? length : 0));
  return used;
}

TEST(PackBitsEncode, GivesTheKnownBytes) {
  struct Case {
    Bytes row;
    Bytes packed;
  };
  const Case cases[] = {
      {{0x41, 0x41, 0x41, 0x42}, {0xFE, 0x41, 0x00, 0x42}},
      {{0x41, 0x41, 0x42, 0x42}, {0xFF, 0x41, 0xFF, 0x42}},
      {{0x41, 0x41, 0x42}, {0x02, 0x41, 0x41, 0x42}},
      {{0x41, 0x42, 0x42, 0x42, 0x43}, {0x00, 0x41, 0xFE, 0x42, 0x00, 0x43}},
      {Bytes(200, 0x41), {0x82, 0x41, 0xB8, 0x41}},  // 127 and 73
      {{0x07}, {0x00, 0x07}},
      {{0x07, 0x07}, {0xFF, 0x07}},
      // A literal that takes in a pair stays one literal.
      {{0x01, 0x02, 0x02, 0x03}, {0x03, 0x01, 0x02, 0x02, 0x03}},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Encode(c.row)), Hex(c.packed)) << Hex(c.row);
}

TEST(PackBitsEncode, ScansRunsAndRefusesChunksOutOfRange) {
  const uint8_t bytes[] = {5, 5, 5, 6, 7, 7};
  uint8_t runs[6];
  ASSERT_EQ(PackBitsScanRun(6, bytes, runs), 3);
  EXPECT_EQ(runs[0], 3);
  EXPECT_EQ(runs[1], 1);
  EXPECT_EQ(runs[2], 2);

  uint8_t big[128] = {};
  uint8_t out[200];
  EXPECT_EQ(PackBitsScanRun(0, big, runs), 0);
  EXPECT_EQ(PackBitsEncodeChunk(big, out, 0), 0);
  EXPECT_EQ(PackBitsEncodeChunk(big, out, 128), 0);
  EXPECT_EQ(PackBitsEncodeChunk(big, out, 127), 2);
}

// Rows built to hit every state of the encoder, at lengths around the chunk
// size; each must come back exactly, within the size bound, with no 0x80
// header and no item crossing a 127-byte chunk.
TEST(PackBitsRoundTrip, EveryRowComesBackExactly) {
  std::mt19937 random(1234);
  auto make = [&](int kind, int length) {
    Bytes row(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
      switch (kind) {
        case 0: row[i] = static_cast<uint8_t>(random()); break;                    // literals
        case 1: row[i] = static_cast<uint8_t>(random() % 3); break;                // short runs
        case 2: row[i] = static_cast<uint8_t>((i / 2) & 1 ? 0xAA : 0x55); break;   // pairs
        case 3: row[i] = 0x80; break;                                              // one run
        case 4: row[i] = static_cast<uint8_t>(i % 2 ? 0 : 0x80); break;            // alternating
        case 5: row[i] = static_cast<uint8_t>((i / 3) % 2 ? i : 9); break;         // runs of 3 between literals
        default: row[i] = static_cast<uint8_t>(random() % 100 < 90 ? 0 : random()); break;
      }
    }
    return row;
  };
  const int lengths[] = {1, 2, 3, 4, 5, 126, 127, 128, 129, 253, 254, 255, 381, 1000, 16382};
  for (int kind = 0; kind <= 6; ++kind) {
    for (int length : lengths) {
      Bytes row = make(kind, length);
      Bytes packed = Encode(row);
      ASSERT_FALSE(packed.empty());
      EXPECT_LE(static_cast<int32_t>(packed.size()), PackBitsMaxSize(length));

      // Walk the items: headers, and where each one's output falls.
      size_t at = 0;
      int64_t produced = 0;
      while (at < packed.size()) {
        int8_t header = static_cast<int8_t>(packed[at]);
        ASSERT_NE(header, -128) << "kind " << kind << " length " << length;
        int64_t count = header >= 0 ? header + 1 : 1 - header;
        at += header >= 0 ? 1 + count : 2;
        EXPECT_EQ(produced / 127, (produced + count - 1) / 127) << "an item crosses a chunk";
        produced += count;
      }
      ASSERT_EQ(at, packed.size());
      ASSERT_EQ(produced, length);

      Bytes back;
      EXPECT_EQ(DecodeExact(packed, length, &back), static_cast<int32_t>(packed.size()));
      EXPECT_EQ(back, row) << "kind " << kind << " length " << length;
    }
  }
}

TEST(PackBitsDecode, KnownInputs) {
  Bytes out;
  // The no-op header is skipped: 3 source bytes give one byte.
  EXPECT_EQ(DecodeExact({0x80, 0x00, 0x41}, 1, &out), 3);
  EXPECT_EQ(out, Bytes({0x41}));
  // A repeat of 4 does not fit 2 bytes.
  EXPECT_EQ(DecodeExact({0xFD, 0x41}, 2, &out), 0);
  // Mixed items; trailing bytes after the row are left alone.
  EXPECT_EQ(DecodeExact({0x01, 0x10, 0x11, 0xFE, 0x22, 0x99, 0x99}, 5, &out), 5);
  EXPECT_EQ(out, Bytes({0x10, 0x11, 0x22, 0x22, 0x22}));
}

TEST(PackBitsDecode, StaysInsideTruncatedAndHostileInput) {
  const struct {
    const char* what;
    Bytes packed;
    int32_t length;
  } cases[] = {
      {"nothing at all", {}, 4},
      {"only no-ops", Bytes(300, 0x80), 4},
      {"literal cut short", {0x05, 0x01, 0x02}, 6},
      {"repeat without its byte", {0xFD}, 4},
      {"literal overfills", {0x07, 1, 2, 3, 4, 5, 6, 7, 8}, 4},
      {"repeat overfills", {0x81, 0x00}, 100},  // 128 bytes into 100
      {"runs out after a good item", {0xFE, 0x33}, 4},
  };
  for (const auto& c : cases) {
    Bytes out;
    EXPECT_EQ(DecodeExact(c.packed, c.length, &out), 0) << c.what;
  }
  // Random garbage never takes it outside its buffers.
  std::mt19937 random(99);
  for (int i = 0; i < 2000; ++i) {
    Bytes packed(random() % 40);
    for (uint8_t& b : packed) b = static_cast<uint8_t>(random());
    Bytes out;
    int32_t used = DecodeExact(packed, 1 + static_cast<int32_t>(random() % 64), &out);
    EXPECT_LE(used, static_cast<int32_t>(packed.size()));
  }
}

// netpbm's ppmtopict packs its rows independently of us: decoding them
// must give back the image it was made from.
TEST(PackBitsDecode, ReadsTheRowsOfPpmtopict) {
  SKIP_WITHOUT_TOOL("ppmtopict");
  testsupport::TempDir dir;
  std::mt19937 random(7);
  for (int width : {20, 300}) {
    const int height = 4;
    // Few colours with runs, so both items occur.
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x0A141E, 0xFFFFFF};
    std::vector<uint32_t> pixels;
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int i = 0; i < width * height; ++i) {
      uint32_t c = random() % 3 == 0 && !pixels.empty() ? pixels.back() : colours[random() % 5];
      pixels.push_back(c);
      ppm += static_cast<char>(c >> 16);
      ppm += static_cast<char>(c >> 8);
      ppm += static_cast<char>(c);
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("in.ppm"), Bytes(ppm.begin(), ppm.end())));
    ASSERT_TOOL_RUNS({"ppmtopict"}, dir.File("in.ppm"), dir.File("out.pict"));
    const Bytes pict = testsupport::ReadFileBytes(dir.File("out.pict"));

    // ppmtopict's fixed layout: preamble, 10-byte header, version, HeaderOp
    // and its 24 bytes, Clip with its 10-byte region, then PackBitsRect.
    size_t at = 512 + 10 + 4 + 2 + 24 + 2 + 10;
    auto word = [&]() {
      if (at + 2 > pict.size()) return -1;
      int v = (pict[at] << 8) | pict[at + 1];
      at += 2;
      return v;
    };
    ASSERT_EQ(word(), 0x0098);
    const int rowBytes = word() & 0x3FFF;
    at += 44;  // the rest of the PixMap
    at += 4;   // ctSeed
    const int ctFlags = word();
    const int ctSize = word();
    std::vector<uint32_t> table(256, 0);
    for (int i = 0; i <= ctSize; ++i) {
      int value = word(), r = word(), g = word(), b = word();
      int index = (ctFlags & 0x8000) ? i : value;
      table[index & 0xFF] = static_cast<uint32_t>(((r >> 8) << 16) | ((g >> 8) << 8) | (b >> 8));
    }
    at += 8 + 8 + 2;  // srcRect, dstRect, mode
    for (int y = 0; y < height; ++y) {
      const int count = rowBytes > 250 ? word() : pict[at++];
      ASSERT_LE(at + count, pict.size());
      Bytes packed(pict.begin() + static_cast<long>(at), pict.begin() + static_cast<long>(at + count));
      at += static_cast<size_t>(count);
      Bytes row;
      ASSERT_EQ(DecodeExact(packed, rowBytes, &row), count) << "row " << y;
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(table[row[x]], pixels[static_cast<size_t>(y) * width + x]) << "x " << x << " y " << y;
    }
  }
}

}  // namespace
