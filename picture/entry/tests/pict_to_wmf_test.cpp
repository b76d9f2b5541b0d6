// The PICT-to-metafile conversion driver as its callers use it: sources and
// destinations named by path, memory block or file handle, bad specs and
// pictures, the progress split with the caller's range left as it was, and
// no spooled bitmap file ("DD") left behind, whatever ends the conversion.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/entry_points.h"
#include "picture/entry/options.h"
#include "picture/entry/pict_to_wmf.h"
#include "picture/model/stream.h"
#include "picture/tests/support/memory_blocks.h"
#include "picture/tests/support/pict_builder.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/wmf_writer/wmf_writer.h"

namespace ts = testsupport;
using ts::AddressOf;
using ts::ZeroOptions;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr size_t kPreamble = 512;

// A small version-2 drawing: a painted rectangle, a framed oval, a line and
// a line of text.
Bytes Drawing(int preamble = 0) {
  ts::PictBuilder b(2);
  b.Frame(0, 0, 120, 200);
  b.Op(0x001A).Word(0xFFFF).Word(0).Word(0);  // RGBFgColor red
  b.Op(0x0031).Rect(10, 10, 60, 90);          // PaintRect
  b.Op(0x0050).Rect(20, 100, 100, 190);       // FrameOval
  b.Op(0x0020).Word(110).Word(10).Word(70).Word(180);  // Line
  b.Op(0x000D).Word(12);                      // TxSize
  b.Op(0x0028).Word(100).Word(20).Byte(5).Bytes({'H', 'e', 'l', 'l', 'o'}).Pad();  // LongText
  return b.Build(preamble, 0, true, preamble != 0);
}

// An 8-bit pixel map too large for memory: the reader spools it to a "DD"
// file, which the writer reads back.
Bytes SpooledPicture(bool end = true) {
  const int width = 300, height = 240;
  ts::PictBuilder b(2);
  b.Frame(0, 0, height, width);
  b.Op(0x0098).Word(0x8000 | width);
  b.Rect(0, 0, height, width);
  b.Word(0).Word(0).Long(0).Long(0x480000).Long(0x480000);  // pmVersion, packType, packSize, resolutions
  b.Word(0).Word(8).Word(1).Word(8).Long(0).Long(0).Long(0);  // chunky 8-bit
  b.Long(0).Word(0).Word(255);  // colour table of 256 greys
  for (int i = 0; i < 256; ++i) b.Word(i).Word(i * 257).Word(i * 257).Word(i * 257);
  b.Rect(0, 0, height, width).Rect(0, 0, height, width).Word(0);  // source, destination, srcCopy
  for (int y = 0; y < height; ++y) {
    // Literal PackBits runs of at most 128 bytes; a two-byte count per row.
    Bytes packed;
    for (int x = 0; x < width; x += 128) {
      const int n = std::min(128, width - x);
      packed.push_back(static_cast<uint8_t>(n - 1));
      for (int i = 0; i < n; ++i) packed.push_back(static_cast<uint8_t>((x + i + y) & 0xFF));
    }
    b.Word(static_cast<int>(packed.size())).Bytes(packed);
  }
  b.Pad();
  b.Op(0x0031).Rect(5, 5, 20, 20);  // PaintRect after the image
  return b.Build(0, 0, end);
}

// Runs a conversion memory block to memory block; the metafile, or empty.
struct MemoryRun {
  int16_t code = -1;
  Bytes wmf;
};

// With a budget, the heap may grow by only that much during the conversion.
MemoryRun ConvertInMemory(const Bytes& pict, FilterOptions* options, size_t budget = SIZE_MAX) {
  MemoryRun run;
  run.code = ts::ConvertMemoryBlocks(ConvertPictToWmf, pict, options, &run.wmf, budget);
  return run;
}

// The placeable key, then the standard header right behind it.
void ExpectPlaceableMetafile(const Bytes& wmf) {
  ASSERT_GE(wmf.size(), 22u + 18u + 6u);
  EXPECT_EQ(GetLE32(wmf.data()), 0x9AC6CDD7u);
  EXPECT_EQ(GetLE16(wmf.data() + 22), 1);
  EXPECT_EQ(GetLE16(wmf.data() + 24), 9);
  EXPECT_EQ(GetLE32(wmf.data() + 28), (wmf.size() - 22) / 2);  // file size in words
  // The end record closes the file.
  const Bytes end = {3, 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(end.begin(), end.end(), wmf.end() - 6));
}

class PictToWmfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Text takes the TrueType switch from WIN.INI: an empty one of our own.
    setenv("WINDIR", dir_.path().c_str(), 1);
    StandInSetVersion(WINDOWS_95_VERSION);
  }
  void TearDown() override {
    StandInSetMemoryLimit(SIZE_MAX);
    gHostBigEndian = 1;
  }
  ts::TempDir dir_;
};

TEST_F(PictToWmfTest, EverySourceAndDestinationFormGivesTheSameMetafile) {
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const MemoryRun memory = ConvertInMemory(Drawing(), nullptr);
  ASSERT_EQ(memory.code, 0);
  ExpectPlaceableMetafile(memory.wmf);

  // A path source with the preamble; a destination path that exists and
  // holds more than the metafile loses its old tail.
  const std::string source = dir_.File("in.pct"), destination = dir_.File("out.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(source, Drawing(kPreamble)));
  ASSERT_TRUE(ts::WriteFileBytes(destination, Bytes(memory.wmf.size() + 1000, 0xEE)));
  EXPECT_EQ(ConvertPictToWmf(source.c_str(), destination.c_str(), nullptr), 0);
  EXPECT_EQ(ts::ReadFileBytes(destination), memory.wmf);
  // The library's entry is the same conversion.
  EXPECT_EQ(ZRNImportFilter(source.c_str(), destination.c_str(), nullptr), 0);
  EXPECT_EQ(ts::ReadFileBytes(destination), memory.wmf);

  // Handles with start offsets: the input after 100 bytes of something
  // else, the output after 64 bytes that stay.
  Bytes written;
  EXPECT_EQ(ts::ConvertBetweenHandles(ConvertPictToWmf, Drawing(), dir_, &written), 0);
  Bytes expected(64 + memory.wmf.size(), 0x33);
  std::copy(memory.wmf.begin(), memory.wmf.end(), expected.begin() + 64);
  EXPECT_EQ(written, expected);

  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

TEST_F(PictToWmfTest, OptionsNameThePreambleAndThePlaceableHeader) {
  // Found without the preamble: the caller's record keeps the bit.
  FilterOptions options = ZeroOptions();
  ASSERT_EQ(ConvertInMemory(Drawing(), &options).code, 0);
  EXPECT_EQ(options.flags, static_cast<uint32_t>(OPT_NO_PICT_PREAMBLE));
  options = ZeroOptions();
  ASSERT_EQ(ConvertInMemory(Drawing(kPreamble), &options).code, 0);
  EXPECT_EQ(options.flags, 0u);

  // "-w": no placeable header, the standard header at the start.
  options = ZeroOptions();
  strcpy(options.optionText, "-w");
  const MemoryRun bare = ConvertInMemory(Drawing(kPreamble), &options);
  ASSERT_EQ(bare.code, 0);
  EXPECT_EQ(options.flags, static_cast<uint32_t>(OPT_NO_PLACEABLE));
  ASSERT_GE(bare.wmf.size(), 18u);
  EXPECT_EQ(GetLE16(bare.wmf.data()), 1);
  EXPECT_EQ(GetLE32(bare.wmf.data() + 6), bare.wmf.size() / 2);
  // The placeable header's units per inch come from the record.
  options = ZeroOptions();
  options.wmfUnitsPerInch = 1440;
  const MemoryRun placeable = ConvertInMemory(Drawing(kPreamble), &options);
  ASSERT_EQ(placeable.code, 0);
  EXPECT_EQ(GetLE16(placeable.wmf.data() + 14), 1440);
}

TEST_F(PictToWmfTest, BadSpecsAndPicturesEndTheConversionWithTheirCode) {
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string good = dir_.File("good.pct"), notes = dir_.File("notes.pct"), cut = dir_.File("cut.pct");
  ASSERT_TRUE(ts::WriteFileBytes(good, Drawing(kPreamble)));
  ASSERT_TRUE(ts::WriteFileBytes(notes, Bytes(2000, 'n')));
  // Cut inside the LongText's characters.
  const Bytes drawing = Drawing(kPreamble);
  ASSERT_TRUE(ts::WriteFileBytes(cut, Bytes(drawing.begin(), drawing.end() - 6)));
  const std::string destination = dir_.File("out.wmf");
  const std::string missing = dir_.File("missing.pct"), absent = dir_.File("absent.wmf");
  const Bytes old = {'o', 'l', 'd'};

  const uint8_t unknownTag[] = {0, 'x', 0, 0};
  HandleSpec badHandle = {{0, HANDLE_SPEC_TAG}, -1, 0};
  struct Case {
    const char* what;
    const void* source;
    const void* destination;
    int16_t code;
  };
  const Case cases[] = {
      {"no source", nullptr, destination.c_str(), ERR_OPEN_INPUT},
      {"no destination", good.c_str(), nullptr, ERR_OPEN_OUTPUT},
      {"unknown source form", unknownTag, destination.c_str(), ERR_OPEN_INPUT},
      {"unknown destination form, before the source is opened", missing.c_str(), unknownTag, ERR_OPEN_OUTPUT},
      {"missing source file", missing.c_str(), destination.c_str(), ERR_OPEN_INPUT},
      {"bad source handle", &badHandle, destination.c_str(), ERR_OPEN_INPUT},
      {"no picture in the source", notes.c_str(), destination.c_str(), ERR_BAD_FORMAT},
      {"picture cut short", cut.c_str(), destination.c_str(), ERR_READ},
      {"destination that does not exist", good.c_str(), absent.c_str(), ERR_OPEN_OUTPUT},
      {"bad destination handle", good.c_str(), &badHandle, ERR_OPEN_OUTPUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ts::WriteFileBytes(destination, old));
    FilterOptions options = ZeroOptions();
    EXPECT_EQ(ConvertPictToWmf(c.source, c.destination, &options), c.code);
    // The destination is opened only once the picture has been read.
    EXPECT_EQ(ts::ReadFileBytes(destination), old);
    EXPECT_FALSE(ts::FileExists(absent));
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }

  // Memory sources that hold no picture.
  EXPECT_EQ(ConvertInMemory({}, nullptr).code, ERR_BAD_FORMAT);
  EXPECT_EQ(ConvertInMemory(Bytes(700, 0), nullptr).code, ERR_BAD_FORMAT);
}

// ---- progress ---------------------------------------------------------------

std::vector<uint32_t> gReports;
size_t gCancelFrom = SIZE_MAX;  // answer 77 from this report on (1-based)

int16_t __attribute__((stdcall)) RecordProgress(uint32_t value) {
  gReports.push_back(value & 0xFFFF);
  return gReports.size() >= gCancelFrom ? 77 : 0;
}

FilterOptions OptionsWithHook(const char* text, uint16_t start, uint16_t end) {
  FilterOptions options = ZeroOptions();
  options.progressHook = AddressOf(reinterpret_cast<void*>(&RecordProgress));
  strcpy(options.optionText, text);
  options.progressStart = start;
  options.progressEnd = end;
  return options;
}

TEST_F(PictToWmfTest, ProgressIsSplitAndTheCallersRangeStaysAsItWas) {
  struct Case {
    const char* text;
    uint16_t start, end;   // the caller's words
    uint32_t from, to;     // the range the run covers
  };
  const Case cases[] = {
      {"-v", 0, 0, 0, 100},     // "-v" asks for 0 to 100 when no range is set
      {"/V", 0, 0, 0, 100},
      {"", 200, 300, 200, 300},
      {"-v", 10, 30, 10, 30},   // a range the caller set stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
    gReports.clear();
    gCancelFrom = SIZE_MAX;
    FilterOptions options = OptionsWithHook(c.text, c.start, c.end);
    ASSERT_EQ(ConvertInMemory(SpooledPicture(), &options).code, 0);
    EXPECT_EQ(options.progressStart, c.start);
    EXPECT_EQ(options.progressEnd, c.end);

    const uint32_t middle = c.from + (c.to - c.from) / 2;
    ASSERT_GE(gReports.size(), 4u);
    // The writer's closing call and the driver's own, both with the end.
    EXPECT_EQ(gReports[gReports.size() - 1], c.to);
    EXPECT_EQ(gReports[gReports.size() - 2], c.to);
    EXPECT_TRUE(std::is_sorted(gReports.begin(), gReports.end()));
    EXPECT_GE(gReports.front(), c.from);
    // The reader reports up to the middle, the writer from it.
    const auto writerStart = std::find(gReports.begin(), gReports.end(), middle);
    ASSERT_NE(writerStart, gReports.end());
    EXPECT_GT(writerStart - gReports.begin(), 1);  // the reader reported on its way
  }
}

TEST_F(PictToWmfTest, ACancelStopsAtOnceAndLeavesNothingBehind) {
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  gReports.clear();
  gCancelFrom = SIZE_MAX;
  gWmfWriter.lastProgress = -1;
  FilterOptions full = OptionsWithHook("-v", 0, 0);
  ASSERT_EQ(ConvertInMemory(SpooledPicture(), &full).code, 0);
  const size_t reports = gReports.size();
  ASSERT_GT(reports, 4u);

  // A cancel at each report in turn, in the reader and in the writer; the
  // two closing calls' answers are not asked for.
  for (size_t k = 1; k + 2 <= reports; ++k) {
    SCOPED_TRACE(k);
    gReports.clear();
    gCancelFrom = k;
    // The writer does not repeat the value it reported last, even in the
    // conversion before: start each run afresh so the count is the same.
    gWmfWriter.lastProgress = -1;
    FilterOptions options = OptionsWithHook("-v", 0, 0);
    const MemoryRun run = ConvertInMemory(SpooledPicture(), &options);
    EXPECT_EQ(run.code, 77);
    EXPECT_EQ(gReports.size(), k) << "no report after the cancel";
    EXPECT_EQ(options.progressStart, 0);
    EXPECT_EQ(options.progressEnd, 0);
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
  gCancelFrom = SIZE_MAX;
}

// ---- spooled bitmaps ----------------------------------------------------------

TEST_F(PictToWmfTest, TheSpooledBitmapIsWrittenAndItsFileDeleted) {
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const MemoryRun run = ConvertInMemory(SpooledPicture(), nullptr);
  ASSERT_EQ(run.code, 0);
  ExpectPlaceableMetafile(run.wmf);
  // The image's 72000 bytes of rows are in the metafile.
  EXPECT_GT(run.wmf.size(), 72000u);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});

  // A spool directory named in the options is used instead.
  const std::string spool = dir_.path();
  FilterOptions options = ZeroOptions();
  strcpy(options.spoolDir, spool.c_str());
  EXPECT_EQ(ConvertInMemory(SpooledPicture(), &options).wmf, run.wmf);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  EXPECT_EQ(ts::DirectoryEntries(spool), std::vector<std::string>{});
}

TEST_F(PictToWmfTest, NoSpoolFileIsLeftAfterAnyFailure) {
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string source = dir_.File("spooled.pct");
  ASSERT_TRUE(ts::WriteFileBytes(source, SpooledPicture()));

  // The destination cannot be opened once the bitmap is spooled.
  EXPECT_EQ(ConvertPictToWmf(source.c_str(), dir_.File("absent.wmf").c_str(), nullptr), ERR_OPEN_OUTPUT);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});

  // The picture ends inside the image's rows.
  const Bytes whole = SpooledPicture();
  EXPECT_EQ(ConvertInMemory(Bytes(whole.begin(), whole.begin() + 40000), nullptr).code, ERR_READ);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});

  // Writing fails: a destination handle open for reading only. The stream
  // keeps what is written in its pages, so the refusal comes when they are
  // written back at the close: a conversion that went well otherwise.
  const std::string readOnly = dir_.File("read-only.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(readOnly, {}));
  const HFILE handle = _lopen(readOnly.c_str(), OF_READ);
  ASSERT_NE(handle, HFILE_ERROR);
  HandleSpec destination = {{0, HANDLE_SPEC_TAG}, handle, 0};
  EXPECT_EQ(ConvertPictToWmf(source.c_str(), &destination, nullptr), ERR_CLOSE);
  _lclose(handle);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});

  // Memory runs out at every stage of reading, spooling and writing the
  // image: whatever code ends the conversion, the file does not stay.
  int refused = 0;
  for (size_t budget = 0; budget <= 300000; budget += 4096) {
    SCOPED_TRACE(budget);
    const MemoryRun run = ConvertInMemory(whole, nullptr, budget);
    if (run.code != 0) ++refused;
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
  EXPECT_GT(refused, 0);
}

// Accented Mac text, on Windows 95 with no TrueType entry in WIN.INI:
// the label asks for the ANSI character set, so LibreOffice reads the
// Mac 0x8E as the Windows 0xE9 it became. An OEM font would show it as
// a Greek theta.
TEST_F(PictToWmfTest, AccentedMacTextReadsAsItWasWritten) {
  SKIP_WITHOUT_TOOL("soffice");
  ts::PictBuilder b(2);
  b.Frame(0, 0, 100, 200);
  b.Op(0x000D).Word(24);  // TxSize
  b.Op(0x0028).Word(50).Word(10).Byte(4).Bytes({'C', 'a', 'f', 0x8E}).Pad();  // LongText "Cafe" with e acute
  const MemoryRun run = ConvertInMemory(b.Build(), nullptr);
  ASSERT_EQ(run.code, 0);
  const std::string wmf = dir_.File("cafe.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(wmf, run.wmf));
  const ts::ToolRun lo = ts::ConvertWithLibreOffice({wmf}, "svg", dir_.path(), dir_.File("profile"));
  ASSERT_TRUE(lo.ok()) << lo.errors;
  const Bytes svgBytes = ts::ReadFileBytes(dir_.File("cafe.svg"));
  ASSERT_FALSE(svgBytes.empty());
  const std::string svg(svgBytes.begin(), svgBytes.end());
  EXPECT_NE(svg.find("Caf\xC3\xA9"), std::string::npos);  // UTF-8 e acute
  EXPECT_EQ(svg.find("Caf\xCE\x98"), std::string::npos);  // UTF-8 theta
}

}  // namespace
