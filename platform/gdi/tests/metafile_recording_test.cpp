// Memory metafiles: what the recording context writes for each call, the
// deep copies StretchDIBits makes, the closed metafile's bytes and handle,
// and the calls refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/gdi.h"

namespace {

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | static_cast<uint32_t>(Le16(b, at + 2)) << 16; }

std::vector<uint8_t> BytesOf(HMETAFILE metafile) {
  std::vector<uint8_t> bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
  EXPECT_EQ(GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
  return bytes;
}

// A 3 x 2 DIB of 8 bits with two colours.
struct SmallDib {
  SmallDib() {
    std::memset(&info, 0, sizeof info);
    info.header.biSize = 40;
    info.header.biWidth = 3;
    info.header.biHeight = 2;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 2;
    info.colours[0] = RGBQUAD{1, 2, 3, 0};
    info.colours[1] = RGBQUAD{4, 5, 6, 0};
    for (int i = 0; i < 8; ++i) bits[i] = static_cast<uint8_t>(i);
  }
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info;
  uint8_t bits[8];
};

TEST(MemoryMetafile, RecordsEveryCallAsMetafileRecords) {
  HDC dc = CreateMetaFileA(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  SmallDib dib;
  EXPECT_NE(StretchDIBits(dc, 5, 6, 3, 2, 0, 0, 3, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
  // The caller's buffers are its own again at once.
  std::memset(dib.bits, 0xEE, sizeof dib.bits);
  dib.info.colours[1] = RGBQUAD{9, 9, 9, 0};
  dib.info.header.biWidth = 77;
  HMETAFILE metafile = CloseMetaFile(dc);
  ASSERT_NE(metafile, nullptr);
  const std::vector<uint8_t> b = BytesOf(metafile);

  // Header: a memory metafile of version 3, its size in words, its largest record.
  ASSERT_GE(b.size(), 18u);
  EXPECT_EQ(Le16(b, 0), 1);
  EXPECT_EQ(Le16(b, 2), 9);
  EXPECT_EQ(Le16(b, 4), 0x0300);
  EXPECT_EQ(Le32(b, 6) * 2, b.size());
  EXPECT_EQ(Le16(b, 10), 0);

  size_t at = 18;
  // SetStretchBltMode(COLORONCOLOR).
  EXPECT_EQ(Le32(b, at), 5u);
  EXPECT_EQ(Le16(b, at + 4), 0x0107);
  EXPECT_EQ(Le16(b, at + 6), COLORONCOLOR);
  at += 10;
  // StretchDIBits: rop, usage, source and destination backwards, then the DIB.
  const uint32_t dibBytes = 40 + 2 * 4 + 8;
  const uint32_t words = 3 + (22 + dibBytes) / 2;
  EXPECT_EQ(Le32(b, at), words);
  EXPECT_EQ(Le16(b, at + 4), 0x0F43);
  EXPECT_EQ(Le32(b, at + 6), SRCCOPY);
  EXPECT_EQ(Le16(b, at + 10), DIB_RGB_COLORS);
  const uint16_t coordinates[8] = {2, 3, 0, 0, 2, 3, 6, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Le16(b, at + 12 + 2 * i), coordinates[i]) << i;
  const size_t header = at + 28;
  EXPECT_EQ(Le32(b, header), 40u);
  EXPECT_EQ(Le32(b, header + 4), 3u);
  EXPECT_EQ(Le32(b, header + 8), 2u);
  EXPECT_EQ(Le16(b, header + 14), 8);
  EXPECT_EQ(Le32(b, header + 32), 2u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + header + 40, b.begin() + header + 48),
            (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + header + 48, b.begin() + header + 56),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Le32(b, 12), words);
  at += 2 * words;
  // The end record closes it.
  EXPECT_EQ(Le32(b, at), 3u);
  EXPECT_EQ(Le16(b, at + 4), 0);
  EXPECT_EQ(at + 6, b.size());
  EXPECT_TRUE(DeleteMetaFile(metafile));
}

// SetMapMode on a metafile context is kept as a record for whoever plays
// the metafile; when the record finds no memory the call fails and the
// context keeps its mode.
TEST(MemoryMetafile, MapModesAreRecordedAndAFailedRecordChangesNothing) {
  HDC dc = CreateMetaFileA(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(SetMapMode(dc, MM_LOENGLISH), MM_TEXT);
  EXPECT_EQ(SetMapMode(dc, 99), 0) << "no such mode: nothing recorded";

  // Fill the recording's room, then leave no memory for more.
  StandInSetMemoryLimit(StandInMemoryInUse());
  int recorded = 1;
  int mode = MM_LOENGLISH;
  bool refused = false;
  for (int i = 0; i < 2000 && !refused; ++i) {
    const int next = mode == MM_TEXT ? MM_TWIPS : MM_TEXT;
    const int previous = SetMapMode(dc, next);
    if (previous == 0) {
      refused = true;
      EXPECT_EQ(GetMapMode(dc), mode) << "a failed record leaves the mode";
    } else {
      EXPECT_EQ(previous, mode);
      mode = next;
      ++recorded;
    }
  }
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_TRUE(refused);

  HMETAFILE metafile = CloseMetaFile(dc);
  ASSERT_NE(metafile, nullptr);
  const std::vector<uint8_t> b = BytesOf(metafile);
  ASSERT_EQ(b.size(), 18u + 8u * recorded + 6u);
  // The first record: size 4 words, function 0x0103, the mode.
  EXPECT_EQ(Le32(b, 18), 4u);
  EXPECT_EQ(Le16(b, 22), 0x0103);
  EXPECT_EQ(Le16(b, 24), MM_LOENGLISH);
  EXPECT_EQ(Le16(b, 32), MM_TEXT);
  EXPECT_EQ(Le16(b, 40), MM_TWIPS);
  DeleteMetaFile(metafile);
}

// The end record needs room too: when none is left and memory is short,
// CloseMetaFile fails, and the context and its records are gone all the same.
TEST(MemoryMetafile, CloseWithoutRoomForTheEndFailsAndFreesTheRecording) {
  const int contexts = StandInLiveDeviceContexts();
  const int metafiles = StandInLiveMetafiles();
  const size_t memory = StandInMemoryInUse();
  HDC dc = CreateMetaFileA(nullptr);
  ASSERT_NE(dc, nullptr);
  // The first room holds 4096 bytes: the 18-byte header, a 10-byte record
  // and 508 records of 8 leave 4, short of the end record's 6.
  StandInSetMemoryLimit(StandInMemoryInUse());
  ASSERT_NE(SetStretchBltMode(dc, COLORONCOLOR), 0);
  for (int i = 0; i < 508; ++i) ASSERT_NE(SetMapMode(dc, i % 2 == 0 ? MM_TWIPS : MM_TEXT), 0) << i;
  EXPECT_EQ(CloseMetaFile(dc), nullptr);
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(StandInLiveDeviceContexts(), contexts);
  EXPECT_EQ(StandInLiveMetafiles(), metafiles);
  EXPECT_EQ(StandInMemoryInUse(), memory);
}

TEST(MemoryMetafile, RunLengthBitsAreCopiedAsTheHeaderSizesThem) {
  HDC dc = CreateMetaFileA(nullptr);
  SmallDib dib;
  dib.info.header.biCompression = BI_RLE8;
  dib.info.header.biSizeImage = 5;  // odd: the record is padded to whole words
  const uint8_t rle[5] = {3, 1, 0, 0, 0};
  EXPECT_NE(StretchDIBits(dc, 0, 0, 3, 2, 0, 0, 3, 2, rle, dib.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
  HMETAFILE metafile = CloseMetaFile(dc);
  const std::vector<uint8_t> b = BytesOf(metafile);
  const size_t bits = 18 + 6 + 22 + 40 + 8;
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + bits, b.begin() + bits + 5), std::vector<uint8_t>(rle, rle + 5));
  EXPECT_EQ(Le32(b, 18), 3u + (22 + 53 + 1) / 2);
  DeleteMetaFile(metafile);
}

TEST(MemoryMetafile, RefusedCalls) {
  HDC dc = CreateMetaFileA(nullptr);
  SmallDib dib;
  struct Case {
    const char* name;
    void (*change)(SmallDib&);
    int x;
  } const kCases[] = {
      {"core header", [](SmallDib& d) { d.info.header.biSize = 12; }, 0},
      {"bit count 3", [](SmallDib& d) { d.info.header.biBitCount = 3; }, 0},
      {"bit fields", [](SmallDib& d) { d.info.header.biCompression = 3; }, 0},
      {"RLE8 of 4 bits", [](SmallDib& d) { d.info.header.biCompression = BI_RLE8; d.info.header.biBitCount = 4; }, 0},
      {"300 colours", [](SmallDib& d) { d.info.header.biClrUsed = 300; }, 0},
      {"no width", [](SmallDib& d) { d.info.header.biWidth = 0; }, 0},
      {"bits past 2 GB", [](SmallDib& d) { d.info.header.biWidth = 60000; d.info.header.biHeight = 60000; }, 0},
      {"destination past 16 bits", [](SmallDib&) {}, 40000},
  };
  for (const Case& c : kCases) {
    SmallDib changed;
    c.change(changed);
    EXPECT_EQ(StretchDIBits(dc, c.x, 0, 3, 2, 0, 0, 3, 2, changed.bits, changed.bmi(), DIB_RGB_COLORS, SRCCOPY), 0)
        << c.name;
  }
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 3, 2, 0, 0, 3, 2, nullptr, dib.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
  HMETAFILE metafile = CloseMetaFile(dc);
  // Nothing but the header and the end record.
  EXPECT_EQ(GetMetaFileBitsEx(metafile, 0, nullptr), 24u);
  DeleteMetaFile(metafile);

  // Only memory metafiles; only metafile contexts record.
  EXPECT_EQ(CreateMetaFileA("file.wmf"), nullptr);
  HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(StretchDIBits(ic, 0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(CloseMetaFile(ic), nullptr);
  DeleteDC(ic);
}

TEST(MemoryMetafile, HandlesLiveUntilDeleted) {
  const int before = StandInLiveMetafiles();
  const int contexts = StandInLiveDeviceContexts();
  HDC dc = CreateMetaFileA(nullptr);
  EXPECT_EQ(StandInLiveDeviceContexts(), contexts + 1);
  HMETAFILE metafile = CloseMetaFile(dc);
  EXPECT_EQ(StandInLiveDeviceContexts(), contexts);
  EXPECT_EQ(CloseMetaFile(dc), nullptr) << "a closed context is gone";
  EXPECT_EQ(StandInLiveMetafiles(), before + 1);
  uint8_t small[10];
  EXPECT_EQ(GetMetaFileBitsEx(metafile, sizeof small, small), 0u) << "a buffer too small gets nothing";
  EXPECT_TRUE(DeleteMetaFile(metafile));
  EXPECT_FALSE(DeleteMetaFile(metafile));
  EXPECT_EQ(GetMetaFileBitsEx(metafile, 0, nullptr), 0u);
  EXPECT_EQ(StandInLiveMetafiles(), before);
}

TEST(MemoryMetafile, ShortMemoryFailsTheCallNotTheRecording) {
  HDC dc = CreateMetaFileA(nullptr);
  std::vector<uint8_t> bits(400 * 400, 1);
  SmallDib dib;
  dib.info.header.biWidth = 400;
  dib.info.header.biHeight = 400;
  StandInSetMemoryLimit(StandInMemoryInUse() + 1000);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 400, 400, 0, 0, 400, 400, bits.data(), dib.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(CreateMetaFileA(nullptr), nullptr);
  StandInSetMemoryLimit(SIZE_MAX);
  HMETAFILE metafile = CloseMetaFile(dc);
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(GetMetaFileBitsEx(metafile, 0, nullptr), 24u);
  DeleteMetaFile(metafile);
}

}  // namespace
