// DIB and BMP-file helpers: header packing, colour counts, reading the
// headers of real BMP files made by netpbm and ImageMagick, refusing bad
// layouts, row flipping and the largest work buffer.
#include "picture/model/dib.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "picture/model/stream.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"

namespace {

using testsupport::PutLE16;
using testsupport::PutLE32;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Restores an unlimited memory budget however the test ends.
struct MemoryBudget {
  // The limit is set relative to the memory already in use, so bytes is what may still be
  // allocated from here on, whatever earlier code holds.
  explicit MemoryBudget(size_t bytes) { StandInSetMemoryLimit(StandInMemoryInUse() + bytes); }
  ~MemoryBudget() { StandInSetMemoryLimit(SIZE_MAX); }
};

// ---- packing -------------------------------------------------------------

TEST(DibHeaderPacking, FileAndInfoHeadersPackLittleEndianInFileOrder) {
  // The bytes within each number differ, so a swapped byte or two exchanged fields cannot still
  // match the expected array.
  const BitmapFileHeader file{BMP_FILE_TYPE, 0x11223344, 0x5566, 0x7788, 0x99AABBCC};
  uint8_t fileBytes[BMP_FILE_HEADER_SIZE];
  PutBitmapFileHeader(file, fileBytes);
  const std::vector<uint8_t> expectedFile{'B', 'M', 0x44, 0x33, 0x22, 0x11, 0x66, 0x55,
                                          0x88, 0x77, 0xCC, 0xBB, 0xAA, 0x99};
  EXPECT_EQ(std::vector<uint8_t>(fileBytes, fileBytes + 14), expectedFile);
  BitmapFileHeader fileBack{};
  // Reading the same bytes back checks the getter against the array just verified, not merely
  // against the putter.
  GetBitmapFileHeader(fileBack, fileBytes);
  EXPECT_EQ(fileBack.bfType, file.bfType);
  EXPECT_EQ(fileBack.bfSize, file.bfSize);
  EXPECT_EQ(fileBack.bfReserved1, file.bfReserved1);
  EXPECT_EQ(fileBack.bfReserved2, file.bfReserved2);
  EXPECT_EQ(fileBack.bfOffBits, file.bfOffBits);

  // The height needs more than 16 bits: -70000 is 0xFFFEEE90, stored as 90 EE FE FF. A field cut
  // to 16 bits or read without its sign would show here.
  const BitmapInfoHeader info{40, -3, -70000, 1, 24, 2, 0x01020304, -1, 2835, 300, 0x0A0B0C0D};
  uint8_t infoBytes[BMP_INFO_HEADER_SIZE];
  PutBitmapInfoHeader(info, infoBytes);
  const std::vector<uint8_t> expectedInfo{
      40,   0,    0,    0,     // biSize
      0xFD, 0xFF, 0xFF, 0xFF,  // biWidth -3
      0x90, 0xEE, 0xFE, 0xFF,  // biHeight -70000
      1,    0,    24,   0,     // planes, bit count
      2,    0,    0,    0,     // compression
      4,    3,    2,    1,     // size image
      0xFF, 0xFF, 0xFF, 0xFF,  // x pels -1
      0x13, 0x0B, 0,    0,     // y pels 2835
      0x2C, 1,    0,    0,     // colours used 300
      0x0D, 0x0C, 0x0B, 0x0A,  // colours important
  };
  EXPECT_EQ(std::vector<uint8_t>(infoBytes, infoBytes + 40), expectedInfo);
  BitmapInfoHeader infoBack{};
  GetBitmapInfoHeader(infoBack, infoBytes);
  EXPECT_EQ(infoBack.biSize, 40u);
  EXPECT_EQ(infoBack.biWidth, -3);
  EXPECT_EQ(infoBack.biHeight, -70000);
  EXPECT_EQ(infoBack.biPlanes, 1);
  EXPECT_EQ(infoBack.biBitCount, 24);
  EXPECT_EQ(infoBack.biCompression, 2u);
  EXPECT_EQ(infoBack.biSizeImage, 0x01020304u);
  EXPECT_EQ(infoBack.biXPelsPerMeter, -1);
  EXPECT_EQ(infoBack.biYPelsPerMeter, 2835);
  EXPECT_EQ(infoBack.biClrUsed, 300u);
  EXPECT_EQ(infoBack.biClrImportant, 0x0A0B0C0Du);
}

TEST(DibHeaderPacking, CoreHeaderAndColourTable) {
  // Width and height take two bytes each in this header. 0xFFFF has to come back as 65535; a
  // signed field would give -1.
  const uint8_t coreBytes[BMP_CORE_HEADER_SIZE] = {12, 0, 0, 0, 0x34, 0x12, 0xFF, 0xFF, 1, 0, 8, 0};
  BitmapCoreHeader core{};
  GetBitmapCoreHeader(core, coreBytes);
  EXPECT_EQ(core.bcSize, 12u);
  EXPECT_EQ(core.bcWidth, 0x1234);
  EXPECT_EQ(core.bcHeight, 0xFFFF);
  EXPECT_EQ(core.bcPlanes, 1);
  EXPECT_EQ(core.bcBitCount, 8);

  const RgbQuad table[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  uint8_t bytes[16] = {};
  bytes[12] = 0xEE;  // beyond the count: untouched
  // Three entries of four bytes fill bytes 0 to 11, so the marker at 12 is the first byte a loop
  // running one entry too far would hit.
  PutColorTable(table, bytes, 3);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 13),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xEE}));
  RgbQuad back[3] = {};
  // Asks for two of the three entries, so that the third shows whether the count is obeyed.
  GetColorTable(back, bytes, 2);
  EXPECT_EQ(back[1].rgbBlue, 5);
  EXPECT_EQ(back[1].rgbGreen, 6);
  EXPECT_EQ(back[1].rgbRed, 7);
  EXPECT_EQ(back[1].rgbReserved, 8);
  EXPECT_EQ(back[2].rgbBlue, 0);  // not copied
}

// ---- colour counts -------------------------------------------------------

TEST(DibColorCount, ByColoursUsedElseByBitCount) {
  struct Case {
    uint16_t bitCount;
    uint32_t clrUsed;
    uint16_t expected;
  };
  // A non-zero colours-used value wins over the depth, even at 24 bits, which has no default
  // table. With zero, depths 1, 4 and 8 give 2 to the power of the depth and the others listed
  // give 0. 0x10014 keeps its low half, 0x14, which is 20.
  const Case cases[] = {
      {1, 0, 2},    {4, 0, 16},  {8, 0, 256},        {24, 0, 0},
      {16, 0, 0},   {32, 0, 0},  {2, 0, 0},          {8, 20, 20},
      {24, 5, 5},   {1, 1, 1},   {8, 0x10014, 20},  // the low 16 bits
  };
  for (const Case& c : cases) {
    BitmapInfoHeader info{};
    info.biSize = 40;
    info.biBitCount = c.bitCount;
    info.biClrUsed = c.clrUsed;
    EXPECT_EQ(DibColorCount(info), c.expected) << c.bitCount << " bits, " << c.clrUsed << " used";
    // The same header goes through the global as well, since the two functions must agree on every
    // row of the table.
    CurrentDib.infoHeader = info;
    EXPECT_EQ(CurrentDibColorCount(), c.expected);
  }
  // A core header has no colours-used field, so the bit count alone decides.
  const std::pair<uint16_t, uint16_t> coreCases[] = {{1, 2}, {4, 16}, {8, 256}, {24, 0}};
  for (const auto& [bits, expected] : coreCases) {
    const BitmapCoreHeader core{12, 3, 2, 1, bits};
    EXPECT_EQ(DibColorCount(core), expected) << bits << " bits";
  }
}

// ---- ReadBmpHeaders on files made by independent tools --------------------

struct Rgb {
  uint8_t r, g, b;
  // Lets the pixel loop compare whole colours in one assertion.
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width;
  int height;
  std::vector<Rgb> pixels;  // top row first
  // Unchecked: x and y must lie inside the picture.
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The pure red, green and blue pixels expose exchanged channels. Three pixels also make a 24-bit
// row of 9 bytes, which needs padding to 12.
Image SixColours() {
  return {3, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0x10, 0x20, 0x30}, {255, 255, 255}, {0, 0, 0}}};
}

// The formula makes rows differ from each other and from their mirror image. At 3x2 the top row is
// white, black, black and the second black, white, black, so flipped or reversed rows are noticed.
Image TwoColours(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back((x * 7 + y * 3) % 5 < 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
  return image;
}

// Red follows x and green follows y, so no two pixels are equal. At 37x5 the largest values are
// 216 and 160 and the smallest blue is 143, so nothing wraps; a width above 43 would overflow red.
Image ManyColours(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(Rgb{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 40),
                                 static_cast<uint8_t>(255 - x * 3 - y)});
  return image;
}

bool WritePpm(const std::string& path, const Image& image) {
  // The binary PPM header: magic, size and a largest sample of 255, which means one byte per
  // sample. The newline after 255 is the single separator before the raw pixels.
  const std::string head = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  for (const Rgb& p : image.pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b});
  return WriteFileBytes(path, bytes);
}

// The colour of pixel x of a DIB row, through CurrentDib's colour table.
Rgb DibPixel(const uint8_t* row, int x) {
  const uint16_t bits = CurrentDib.infoHeader.biBitCount;
  // 24-bit pixels have no table and are stored blue first, hence the reversed offsets.
  if (bits == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
  const int bit = x * bits;
  // Pixels are packed from the high bit down. At 4 bits, x = 1 starts at bit 4, so byte 0 is
  // shifted by 8 - 4 - 4 = 0 and masked with 15, giving the low nibble. This holds for depths 1, 4
  // and 8, where a pixel does not cross a byte boundary.
  const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
  const RgbQuad& entry = CurrentDib.colourTable[index];
  return {entry.rgbRed, entry.rgbGreen, entry.rgbBlue};
}

// One tool run and the values CurrentDib must hold after it. The stride is rowBytes rounded up to
// a multiple of four, as in 111 and 112.
struct ToolCase {
  const char* label;
  Image (*make)();
  std::vector<std::string> command;  // "IN" is the input file, "OUT" in an argument the output
  bool toStdout;                     // netpbm writes the BMP to stdout
  bool core;
  uint16_t bitCount;
  uint16_t colourCount;
  uint16_t rowBytes;
  uint16_t stride;
};

// GoogleTest finds this overload by argument lookup and prints the label instead of a dump of the
// struct's bytes.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.label; }

class ReadBmpHeadersFromTools : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ReadBmpHeadersFromTools, FillsCurrentDibAndStopsAtThePixelRows) {
  const ToolCase& c = GetParam();
  SKIP_WITHOUT_TOOL(c.command[0]);
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string in = dir.File("in.ppm");
  const std::string out = dir.File("out.bmp");
  const Image image = c.make();
  ASSERT_TRUE(WritePpm(in, image));
  std::vector<std::string> argv;
  for (std::string arg : c.command) {
    if (arg == "IN") arg = in;
    // The output name is replaced inside the argument because ImageMagick takes a format prefix:
    // "BMP3:OUT" becomes "BMP3:" followed by the path.
    if (const size_t at = arg.find("OUT"); at != std::string::npos) arg.replace(at, 3, out);
    argv.push_back(arg);
  }
  ASSERT_TOOL_RUNS(argv, "", c.toStdout ? out : "");
  const std::vector<uint8_t> file = ReadFileBytes(out);
  // 26 is the 14-byte file header plus the 12-byte core header; a shorter or equal file has no
  // room for pixels.
  ASSERT_GT(file.size(), 26u);

  CurrentDib.colourCount = 999;  // stale state must not show through
  StreamPtr stream(StreamOpen(out.c_str(), "rb"));
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(ReadBmpHeaders(stream.get()), 0);

  const BitmapInfoHeader& info = CurrentDib.infoHeader;
  EXPECT_EQ(CurrentDib.hasCoreHeader, c.core);
  // For a file with an info header the core header must be zero, so a core image read earlier
  // leaves no trace.
  EXPECT_EQ(CurrentDib.coreHeader.bcSize, c.core ? 12u : 0u);
  // Expected for core files too: their fields are carried over into the info header, which callers
  // can then use for both kinds.
  EXPECT_EQ(info.biSize, 40u);
  EXPECT_EQ(info.biWidth, image.width);
  EXPECT_EQ(info.biHeight, image.height);
  EXPECT_EQ(info.biPlanes, 1);
  EXPECT_EQ(info.biBitCount, c.bitCount);
  EXPECT_EQ(CurrentDib.colourCount, c.colourCount);
  EXPECT_EQ(CurrentDib.rowBytes, c.rowBytes);
  EXPECT_EQ(CurrentDib.stride, c.stride);
  EXPECT_EQ(info.biSizeImage, static_cast<uint32_t>(image.height) * c.stride);
  // A core file has 14 + 12 bytes of headers and 3-byte entries, the other kind 14 + 40 and 4-byte
  // entries. With 256 colours that makes 794 and 1078.
  const uint32_t offBits = c.core ? 26u + 3u * c.colourCount : 54u + 4u * c.colourCount;
  EXPECT_EQ(CurrentDib.fileHeader.bfType, BMP_FILE_TYPE);
  EXPECT_EQ(CurrentDib.fileHeader.bfOffBits, offBits);
  EXPECT_EQ(CurrentDib.fileHeader.bfSize, offBits + info.biSizeImage);
  EXPECT_EQ(CurrentDib.fileHeader.bfSize, file.size()) << "the tool wrote exactly the rows";
  // The reader must leave the stream exactly at the first pixel row, because the read below starts
  // there without a seek.
  EXPECT_EQ(StreamTell(stream.get()), static_cast<int32_t>(offBits));

  // The rows that follow decode, bottom row first, to the picture the tool
  // was given: the table and the position are right.
  std::vector<uint8_t> rows(info.biSizeImage);
  ASSERT_EQ(StreamRead(rows.data(), 1, static_cast<int32_t>(rows.size()), stream.get()),
            static_cast<int32_t>(rows.size()));
  for (int r = 0; r < image.height; ++r) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb got = DibPixel(rows.data() + r * c.stride, x);
      // Rows are stored bottom up, so stored row 0 is the picture's row height - 1.
      const Rgb want = image.At(x, image.height - 1 - r);
      ASSERT_EQ(got, want) << "row " << r << " pixel " << x;
    }
  }
}

Image Wide2() { return TwoColours(37, 5); }
Image Wide24() { return ManyColours(37, 5); }
Image Small2() { return TwoColours(3, 2); }
Image Twenty() { return ManyColours(5, 4); }

// The label becomes part of the test's name, so it has to be unique within the suite and made of
// letters, digits and underscores. The last two numbers of a case are row and stride: 37 pixels
// take 5 bytes at 1 bit, padded to 8.
INSTANTIATE_TEST_SUITE_P(
    Netpbm, ReadBmpHeadersFromTools,
    ::testing::Values(
        ToolCase{"bpp24_3x2", SixColours, {"ppmtobmp", "-bpp", "24", "IN"}, true, false, 24, 0, 9, 12},
        ToolCase{"bpp1_3x2", Small2, {"ppmtobmp", "-bpp", "1", "IN"}, true, false, 1, 2, 1, 4},
        ToolCase{"bpp4_3x2", SixColours, {"ppmtobmp", "-bpp", "4", "IN"}, true, false, 4, 16, 2, 4},
        ToolCase{"bpp8_3x2", SixColours, {"ppmtobmp", "-bpp", "8", "IN"}, true, false, 8, 256, 3, 4},
        ToolCase{"bpp1_37x5", Wide2, {"ppmtobmp", "-bpp", "1", "IN"}, true, false, 1, 2, 5, 8},
        ToolCase{"bpp24_37x5", Wide24, {"ppmtobmp", "-bpp", "24", "IN"}, true, false, 24, 0, 111, 112},
        ToolCase{"os2_bpp1", Wide2, {"ppmtobmp", "-os2", "-bpp", "1", "IN"}, true, true, 1, 2, 5, 8},
        ToolCase{"os2_bpp4", SixColours, {"ppmtobmp", "-os2", "-bpp", "4", "IN"}, true, true, 4, 16, 2, 4},
        ToolCase{"os2_bpp8", SixColours, {"ppmtobmp", "-os2", "-bpp", "8", "IN"}, true, true, 8, 256, 3, 4},
        ToolCase{"os2_bpp24", SixColours, {"ppmtobmp", "-os2", "-bpp", "24", "IN"}, true, true, 24, 0, 9, 12}),
    [](const auto& info) { return std::string(info.param.label); });

// Twenty colours need more than 4 bits, so the 5x4 picture comes out at 8 bits with a 256-entry
// table and 5-byte rows padded to 8. Compression is turned off there because the test expects the
// file to end after exactly 4 x 8 pixel bytes.
INSTANTIATE_TEST_SUITE_P(
    ImageMagick, ReadBmpHeadersFromTools,
    ::testing::Values(
        ToolCase{"bmp3_24", SixColours, {"convert", "IN", "BMP3:OUT"}, false, false, 24, 0, 9, 12},
        // Two colours as a palette image: 1 bit with biClrUsed 2.
        ToolCase{"bmp3_palette1", Small2, {"convert", "IN", "-type", "palette", "BMP3:OUT"}, false, false, 1, 2, 1,
                 4},
        ToolCase{"bmp3_palette8",
                 Twenty,
                 {"convert", "IN", "-type", "palette", "-compress", "none", "BMP3:OUT"},
                 false,
                 false,
                 8,
                 256,
                 5,
                 8},
        ToolCase{"bmp2_core24", SixColours, {"convert", "IN", "BMP2:OUT"}, false, true, 24, 0, 9, 12}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- hand-built layouts --------------------------------------------------

// A BMP file built byte by byte, independently of the code under test.
struct HandBmp {
  // The defaults describe a valid file: 3x2 at 8 bits, 54 header bytes, a 1024-byte table and two
  // rows of 4, 1086 bytes in all. A test changes just the fields it is about.
  bool withFileHeader = true;
  uint32_t headerSize = 40;  // 40 info, 12 core, anything else
  int32_t width = 3;
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bitCount = 8;
  // Independent of tableEntries: a case that wants the table to match its stated count has to set
  // both.
  uint32_t clrUsed = 0;
  uint32_t sizeImage = 0;
  uint32_t tableEntries = 256;        // entries actually written
  int32_t offBitsSlack = 0;           // added to the true data offset
  int32_t pixelBytes = -1;            // bytes after the table; -1: height x stride
  std::optional<uint32_t> fileSize;   // bfSize; default the true length

  std::vector<uint8_t> Bytes() const {
    // Any size other than 12 is written with the 40-byte layout, so a case with an odd header size
    // still has well-formed fields behind it.
    const bool core = headerSize == 12;
    const uint32_t entrySize = core ? 3 : 4;
    const uint32_t offBits = 14 + (core ? 12 : 40) + entrySize * tableEntries + offBitsSlack;
    // Rounds the row's bits up to whole 32-bit units: 3 pixels of 8 bits give (24 + 31) / 32 = 1
    // unit, or 4 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(width) * bitCount + 31) / 32) * 4;
    // The product is unsigned. A height of -2 would turn 4 x -2 into 4294967288 bytes, so cases
    // with extreme sizes set pixelBytes themselves.
    const uint32_t pixels = pixelBytes >= 0 ? static_cast<uint32_t>(pixelBytes) : stride * height;
    std::vector<uint8_t> out;
    if (withFileHeader) {
      out.insert(out.end(), {'B', 'M'});
      PutLE32(out, fileSize.value_or(offBits + pixels));
      // One 32-bit zero covers both 16-bit reserved fields.
      PutLE32(out, 0);
      PutLE32(out, offBits);
    }
    PutLE32(out, headerSize);
    if (core) {
      PutLE16(out, static_cast<uint32_t>(width));
      PutLE16(out, static_cast<uint32_t>(height));
      PutLE16(out, planes);
      PutLE16(out, bitCount);
    } else {
      PutLE32(out, static_cast<uint32_t>(width));
      PutLE32(out, static_cast<uint32_t>(height));
      PutLE16(out, planes);
      PutLE16(out, bitCount);
      // Compression 0, plain uncompressed rows.
      PutLE32(out, 0);
      PutLE32(out, sizeImage);
      PutLE32(out, 2835);
      PutLE32(out, 2835);
      PutLE32(out, clrUsed);
      PutLE32(out, 0);
    }
    for (uint32_t i = 0; i < tableEntries; ++i) {
      // Entry i holds i, i + 1, i + 2 and, with an info header, i + 3, modulo 256. Entry 19
      // therefore reads back as blue 19, green 20, red 21, reserved 22, which shows a wrong offset
      // or channel order at once.
      out.insert(out.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 2)});
      if (!core) out.push_back(static_cast<uint8_t>(i + 3));
    }
    for (int32_t i = 0; i < offBitsSlack; ++i) out.push_back(0);
    out.resize(out.size() + pixels, 0x5A);
    return out;
  }
};

class ReadBmpHeadersHandBuilt : public ::testing::Test {
 protected:
  // Returns the reader's code, or -1 when the file could not be written or opened; position_ then
  // keeps its earlier value.
  int16_t Read(const std::vector<uint8_t>& bytes) {
    const std::string path = dir_.File("hand.bmp");
    if (!WriteFileBytes(path, bytes)) return -1;
    StreamPtr stream(StreamOpen(path.c_str(), "rb"));
    if (!stream) return -1;
    const int16_t result = ReadBmpHeaders(stream.get());
    // Taken before the stream closes on return, so a test can check where the reader stopped.
    position_ = StreamTell(stream.get());
    return result;
  }
  TempDir dir_;
  int32_t position_ = -1;
};

TEST_F(ReadBmpHeadersHandBuilt, BadLayoutsGiveTheirCodes) {
  struct Case {
    const char* label;
    HandBmp bmp;
    size_t keepBytes;  // the file cut to this length; kWhole: all of it
    int16_t expected;
  };
  // Starts from the valid default and applies one change, so a refusal can be traced to that
  // change alone.
  auto with = [](auto change) {
    HandBmp bmp;
    change(bmp);
    return bmp;
  };
  constexpr size_t kWhole = SIZE_MAX;
  const Case cases[] = {
      {"valid", HandBmp{}, kWhole, 0},
      {"V4 header size", with([](HandBmp& b) { b.headerSize = 108; }), kWhole, ERR_BAD_FORMAT},
      // Only the whole 32-bit size names a header, not its first byte.
      {"header size 0x80028", with([](HandBmp& b) { b.headerSize = 0x80028; }), kWhole, ERR_BAD_FORMAT},
      {"header size 0x100000C", with([](HandBmp& b) { b.headerSize = 0x100000C; }), kWhole, ERR_BAD_FORMAT},
      {"zero width", with([](HandBmp& b) { b.width = 0; }), kWhole, ERR_BMP_LAYOUT},
      {"zero height", with([](HandBmp& b) { b.height = 0; }), kWhole, ERR_BMP_LAYOUT},
      {"negative width", with([](HandBmp& b) {
         b.width = -3;
         // With width -3 the builder's stride wraps to 0 and no pixels would be written. The file
         // would then end after its table, which is refused with the same code and would hide the
         // check on the width.
         b.pixelBytes = 8;
       }), kWhole, ERR_BMP_LAYOUT},
      {"top-down", with([](HandBmp& b) {
         b.height = -2;
         b.pixelBytes = 8;
       }), kWhole, ERR_BMP_LAYOUT},
      {"gap after table", with([](HandBmp& b) { b.offBitsSlack = 4; }), kWhole, ERR_BMP_LAYOUT},
      {"ends after table", with([](HandBmp& b) { b.pixelBytes = 0; }), kWhole, ERR_BMP_LAYOUT},
      {"empty file", HandBmp{}, 0, ERR_READ},
      {"short file header", HandBmp{}, 13, ERR_READ},
      {"short info header", HandBmp{}, 14 + 20, ERR_READ},
      {"short colour table", HandBmp{}, 54 + 1023, ERR_READ},
      {"short core header", with([](HandBmp& b) { b.headerSize = 12; }), 14 + 11, ERR_READ},
      {"over 256 colours", with([](HandBmp& b) {
         b.bitCount = 24;
         b.clrUsed = 300;
         // The table really has 300 entries, so the file agrees with itself and only the count
         // beyond 256 is at fault.
         b.tableEntries = 300;
       }),
       kWhole, ERR_BMP_LAYOUT},
      {"over 2^bits colours", with([](HandBmp& b) {
         b.bitCount = 4;
         // One more than the 16 colours that 4 bits can address.
         b.clrUsed = 17;
         b.tableEntries = 17;
       }),
       kWhole, ERR_BMP_LAYOUT},
      {"colours used 0x10002", with([](HandBmp& b) {
         b.bitCount = 24;
         // The low 16 bits are 2, and exactly two entries follow. A reader that cut the count to
         // 16 bits would find a consistent file, so the refusal shows that the full value is
         // checked.
         b.clrUsed = 0x10002;
         b.tableEntries = 2;
       }),
       kWhole, ERR_BMP_LAYOUT},
      {"palette in a 24-bit file", with([](HandBmp& b) {
         b.bitCount = 24;
         // A 24-bit file may carry a palette its pixels do not use; 256 entries is the largest
         // table allowed.
         b.clrUsed = 256;
         b.tableEntries = 256;
       }),
       kWhole, 0},
      // A 1-bit row of 65532 bytes still fits the 16-bit stride, one more does not.
      {"widest 1-bit row", with([](HandBmp& b) {
         b.bitCount = 1;
         b.tableEntries = 2;
         b.width = 65532 * 8;
         // Four bytes instead of two rows of 65532 keep the file small. The case still expects
         // success, so the reader must not insist on complete pixel rows, only on data after the
         // table.
         b.pixelBytes = 4;
       }),
       kWhole, 0},
      {"1-bit row over 16 bits", with([](HandBmp& b) {
         b.bitCount = 1;
         b.tableEntries = 2;
         // One more pixel needs a 65533-byte row, which pads to 65536 and no longer fits in 16
         // bits.
         b.width = 65532 * 8 + 1;
         b.pixelBytes = 4;
       }),
       kWhole, ERR_BMP_LAYOUT},
      {"24-bit row over 16 bits", with([](HandBmp& b) {
         b.bitCount = 24;
         b.tableEntries = 0;
         // 30000 x 3 is 90000 bytes, past 65535.
         b.width = 30000;
         b.pixelBytes = 4;
       }),
       kWhole, ERR_BMP_LAYOUT},
      {"image over 31 bits", with([](HandBmp& b) {
         b.bitCount = 24;
         b.tableEntries = 0;
         b.width = 20000;
         // The row of 60000 bytes fits in 16 bits, but 40000 of them make 2400000000, above
         // 2147483647. The row check alone would let this through.
         b.height = 40000;
         b.pixelBytes = 4;
       }),
       kWhole, ERR_BMP_LAYOUT},
      {"planes over 16 bits", with([](HandBmp& b) {
         // Counted over all planes, a row is 3 x 8 x 30000 bits, or 90000 bytes.
         b.planes = 30000;
         b.pixelBytes = 4;
       }),
       kWhole, ERR_BMP_LAYOUT},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.bmp.Bytes();
    // The cut comes after building, so the headers still state the full size. A length of 54 +
    // 1023 ends one byte short of the table.
    if (c.keepBytes != kWhole) bytes.resize(c.keepBytes);
    EXPECT_EQ(Read(bytes), c.expected) << c.label;
  }
}

TEST_F(ReadBmpHeadersHandBuilt, SixteenBitRowsCountThreeBytesPerPixel) {
  HandBmp bmp;
  bmp.bitCount = 16;
  bmp.tableEntries = 0;
  bmp.pixelBytes = 16;
  ASSERT_EQ(Read(bmp.Bytes()), 0);
  EXPECT_EQ(CurrentDib.colourCount, 0);
  // Three pixels at three bytes give 9, padded to 12, and two rows give the image size of 24.
  EXPECT_EQ(CurrentDib.rowBytes, 9);
  EXPECT_EQ(CurrentDib.stride, 12);
  EXPECT_EQ(CurrentDib.infoHeader.biSizeImage, 24u);
}

TEST_F(ReadBmpHeadersHandBuilt, ColoursUsedBelowTheDepthReadsThatManyEntries) {
  HandBmp bmp;
  bmp.clrUsed = 20;
  // Must follow clrUsed, since the data offset is computed from the entries written: 54 + 20 x 4 =
  // 134.
  bmp.tableEntries = 20;
  bmp.sizeImage = 12345;  // replaced by height x stride
  ASSERT_EQ(Read(bmp.Bytes()), 0);
  EXPECT_EQ(CurrentDib.colourCount, 20);
  EXPECT_EQ(CurrentDib.colourTable[19].rgbBlue, 19);
  EXPECT_EQ(CurrentDib.colourTable[19].rgbRed, 21);
  EXPECT_EQ(CurrentDib.colourTable[19].rgbReserved, 22);
  EXPECT_EQ(CurrentDib.colourTable[20].rgbRed, 0);  // nothing left from an earlier image
  // Two rows of 4 bytes; the stated 12345 must not reach the file size checked next, 142 in all.
  EXPECT_EQ(CurrentDib.infoHeader.biSizeImage, 8u);
  EXPECT_EQ(CurrentDib.fileHeader.bfSize, 54u + 80u + 8u);
  EXPECT_EQ(position_, 54 + 80);
}

TEST_F(ReadBmpHeadersHandBuilt, CoreHeaderFileShorterThanAnInfoHeader) {
  // 1x1 at 1 bit: 14 + 12 + 6 + 4 = 36 bytes, less than a file and info header.
  HandBmp bmp;
  bmp.headerSize = 12;
  bmp.width = 1;
  bmp.height = 1;
  bmp.bitCount = 1;
  bmp.tableEntries = 2;
  // Guards the premise: if the builder's output grew to 54 bytes or more, the test would pass
  // without proving anything.
  ASSERT_EQ(bmp.Bytes().size(), 36u);
  ASSERT_EQ(Read(bmp.Bytes()), 0);
  EXPECT_TRUE(CurrentDib.hasCoreHeader);
  EXPECT_EQ(CurrentDib.colourTable[1].rgbBlue, 1);
  // A core table entry has three bytes, so the fourth field has no source and must be zero.
  EXPECT_EQ(CurrentDib.colourTable[1].rgbReserved, 0);
  EXPECT_EQ(position_, 32);
}

TEST_F(ReadBmpHeadersHandBuilt, CoreHeaderWidthAndHeightAreUnsigned) {
  HandBmp bmp;
  bmp.headerSize = 12;
  bmp.bitCount = 1;
  bmp.tableEntries = 2;
  // Read as a signed 16-bit number, 40000 would be -25536 and be refused as a negative width.
  bmp.width = 40000;
  bmp.height = 3;
  ASSERT_EQ(Read(bmp.Bytes()), 0);
  EXPECT_EQ(CurrentDib.infoHeader.biWidth, 40000);
  EXPECT_EQ(CurrentDib.rowBytes, 5000);
  // 40000 pixels at 1 bit fill 5000 bytes, already a multiple of four, so the stride equals the
  // row length.
  EXPECT_EQ(CurrentDib.infoHeader.biSizeImage, 3u * 5000u);
}

TEST_F(ReadBmpHeadersHandBuilt, HeaderlessDibs) {
  // Starting with the info header, the file header is made up.
  HandBmp bare;
  bare.withFileHeader = false;
  // Two rows of 4 bytes. The made-up file size is built from this field, so it has to be set for
  // the pixels to count as present.
  bare.sizeImage = 8;
  ASSERT_EQ(Read(bare.Bytes()), 0);
  EXPECT_EQ(CurrentDib.fileHeader.bfType, BMP_FILE_TYPE);
  EXPECT_EQ(CurrentDib.fileHeader.bfOffBits, 54u + 1024u);
  EXPECT_EQ(CurrentDib.fileHeader.bfSize, 54u + 1024u + 8u);
  // The stream position lacks the 14 bytes of the absent file header, while bfOffBits counts them:
  // 1064 against 1078.
  EXPECT_EQ(position_, 40 + 1024);

  // Without an image size the made-up file ends at the colour table.
  bare.sizeImage = 0;
  EXPECT_EQ(Read(bare.Bytes()), ERR_BMP_LAYOUT);

  // A bare core header never matches the made-up info-header offset.
  HandBmp bareCore;
  bareCore.withFileHeader = false;
  bareCore.headerSize = 12;
  EXPECT_EQ(Read(bareCore.Bytes()), ERR_BMP_LAYOUT);
}

TEST(ReadBmpHeadersHeaderless, NetpbmFileWithoutItsFileHeader) {
  SKIP_WITHOUT_TOOL("ppmtobmp");
  TempDir dir;
  const std::string in = dir.File("in.ppm");
  const std::string bmp = dir.File("out.bmp");
  ASSERT_TRUE(WritePpm(in, SixColours()));
  ASSERT_TOOL_RUNS({"ppmtobmp", "-bpp", "8", in}, "", bmp);
  std::vector<uint8_t> dib = ReadFileBytes(bmp);
  // Requires at least one pixel byte after the headers and the 256-entry table before the first 14
  // bytes are dropped.
  ASSERT_GT(dib.size(), 14u + 40u + 1024u);
  dib.erase(dib.begin(), dib.begin() + 14);
  const std::string bare = dir.File("bare.dib");

  struct Case {
    uint32_t sizeImage;
    int16_t expected;
  };
  for (const Case& c : {Case{0, ERR_BMP_LAYOUT}, Case{8, 0}}) {
    // With the file header gone, biSizeImage starts at byte 20, low byte first. Only this byte
    // takes the value, so a case must stay below 256; 8 is two rows of 4.
    dib[20] = static_cast<uint8_t>(c.sizeImage);
    dib[21] = dib[22] = dib[23] = 0;
    ASSERT_TRUE(WriteFileBytes(bare, dib));
    StreamPtr stream(StreamOpen(bare.c_str(), "rb"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadBmpHeaders(stream.get()), c.expected) << "biSizeImage " << c.sizeImage;
    if (c.expected == 0) {
      EXPECT_EQ(CurrentDib.infoHeader.biBitCount, 8);
      EXPECT_EQ(CurrentDib.colourCount, 256);
      EXPECT_EQ(StreamTell(stream.get()), 40 + 1024);
    }
  }
}

// ---- FlipDibRows ---------------------------------------------------------

std::vector<uint8_t> NumberedRows(int count, int length) {
  // The row number goes into the high nibble and the column into the low one. Rows longer than 16
  // bytes share values, but for the row counts used here any two rows still differ at every
  // column.
  std::vector<uint8_t> rows;
  for (int r = 0; r < count; ++r)
    for (int i = 0; i < length; ++i) rows.push_back(static_cast<uint8_t>(r * 16 + i));
  return rows;
}

TEST(FlipDibRows, ReversesRowsAndLeavesAnOddMiddleRow) {
  // Covers an odd count with a middle row, an even count without one, and two counts with nothing
  // to swap. An empty vector may hand over a null pointer, which must be accepted when there are
  // no rows.
  for (int count : {5, 4, 1, 0}) {
    std::vector<uint8_t> rows = NumberedRows(count, 3);
    ASSERT_EQ(FlipDibRows(rows.data(), count, 3), 0);
    EXPECT_EQ(rows, [&] {
      std::vector<uint8_t> want;
      for (int r = count - 1; r >= 0; --r)
        for (int i = 0; i < 3; ++i) want.push_back(static_cast<uint8_t>(r * 16 + i));
      return want;
    }()) << count << " rows";
  }
}

TEST(FlipDibRows, NoScratchRowLeavesTheRowsAlone) {
  std::vector<uint8_t> rows = NumberedRows(4, 64);
  const std::vector<uint8_t> before = rows;
  // 16 bytes is less than the 64-byte row, so the scratch row cannot be allocated.
  MemoryBudget budget(16);
  EXPECT_EQ(FlipDibRows(rows.data(), 4, 64), ERR_NO_MEMORY);
  // The allocation has to come before the first swap, or a failure would leave the rows half
  // reversed.
  EXPECT_EQ(rows, before);
}

// ---- AllocLargestBuffer --------------------------------------------------

TEST(AllocLargestBuffer, StepsDownBy4096UntilMemoryAllows) {
  int32_t size = -1;
  {
    // The sizes tried are 32767, 28671, 24575, 20479 and 16383; the last is the first to fit in
    // 20000 bytes.
    MemoryBudget budget(20000);
    uint8_t* buffer = AllocLargestBuffer(&size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 16383);
    // Touches the last byte, since size has to be the usable length of the block.
    buffer[size - 1] = 1;
    RtFree(buffer);
  }
  {
    // The smallest positive step is 32767 - 7 x 4096 = 4095, still over 4000, so the search runs
    // out.
    MemoryBudget budget(4000);
    EXPECT_EQ(AllocLargestBuffer(&size), nullptr);
    // Must be reset on failure, as size still holds 16383 from the block above.
    EXPECT_EQ(size, 0);
  }
  // Both budgets have ended with their scopes, so the first and largest request succeeds.
  uint8_t* buffer = AllocLargestBuffer(&size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 32767);
  RtFree(buffer);
}

}  // namespace
