// The converter's entry points called as the host and library callers call
// them: the option text, the source and destination forms of ZRNSavePICT,
// the progress split, and Import with its block, temporary file and frame.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "hostif/graphics_blocks.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/entry_points.h"
#include "picture/entry/options.h"
#include "picture/entry/pict_to_wmf.h"
#include "picture/model/stream.h"
#include "picture/tests/support/memory_blocks.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;
using ts::AddressOf;
using ts::PointerOf;
using ts::ZeroOptions;

namespace {

constexpr size_t kPreamble = 512;

// A drawing of a few shapes and a line of text in an unlisted face.
std::vector<uint8_t> DrawingWmf(bool placeable, int rectangles = 6) {
  ts::WmfBuilder wmf;
  wmf.placeable = placeable;
  wmf.frame = {-100, -50, 1000, 800, 1440};
  if (!placeable) {
    ts::AddWords(wmf, 0x020B, {0, 0});      // SetWindowOrg
    ts::AddWords(wmf, 0x020C, {800, 1000});  // SetWindowExt
  }
  ts::AddCreatePen(wmf, 0, 3, 0x000000);
  ts::AddSelectObject(wmf, 0);
  ts::AddCreateBrush(wmf, 0, 0x0000FF, 0);
  ts::AddSelectObject(wmf, 1);
  ts::AddCreateFont(wmf, -40, 0, 0, 700, 0, 0, 0, "Quendral Sans");
  ts::AddSelectObject(wmf, 2);
  for (int i = 0; i < rectangles; ++i) {
    const int x = 10 + 60 * (i % 12), y = 10 + 60 * (i / 12);
    ts::AddWords(wmf, i % 2 ? 0x0418 : 0x041B, {y + 50, x + 50, y, x});  // Ellipse, Rectangle
  }
  ts::AddRecord(wmf, 0x0521, ts::Concat(ts::Concat(ts::Words({5}), ts::EvenText("Caf\xE9!")), ts::Words({400, 100})));
  return ts::BuildWmf(wmf);
}

// A picture as ZRNSavePICT writes it by default: the zero preamble, the
// version-2 header and the end opcode.
void ExpectPictWithPreamble(const std::vector<uint8_t>& pict) {
  ASSERT_GE(pict.size(), kPreamble + 56);
  EXPECT_EQ(std::vector<uint8_t>(pict.begin(), pict.begin() + kPreamble), std::vector<uint8_t>(kPreamble, 0));
  const uint8_t version[] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00};
  EXPECT_EQ(memcmp(pict.data() + kPreamble + 10, version, sizeof version), 0);
  EXPECT_EQ(pict[pict.size() - 2], 0x00);
  EXPECT_EQ(pict[pict.size() - 1], 0xFF);
}


struct MemoryResult {
  int16_t code = -1;
  std::vector<uint8_t> pict;
};

// Metafile bytes to PICT bytes, memory block to memory block.
MemoryResult SaveInMemory(const std::vector<uint8_t>& wmf, FilterOptions* options) {
  MemoryResult result;
  result.code = ts::ConvertMemoryBlocks(ZRNSavePICT, wmf, options, &result.pict);
  return result;
}

// ---- option text ------------------------------------------------------------

TEST(ParsePictOptions, SwitchesOfTheOptionText) {
  struct Case {
    const char* text;
    uint16_t start, end;  // progress words before
    uint32_t flags;       // after
    uint16_t startAfter, endAfter;
  };
  const Case cases[] = {
      {"", 0, 0, 0, 0, 0},
      {"-p", 0, 0, OPT_P, 0, 0},
      {"/w", 0, 0, OPT_P, 0, 0},
      {"-W", 0, 0, OPT_P, 0, 0},
      {"-v", 0, 0, 0, 0, 100},
      {"/V", 0, 0, 0, 0, 100},
      {"-v", 10, 0, 0, 10, 0},   // a range the caller set stays
      {"-v", 0, 40, 0, 0, 40},
      {"   -h -x /q", 0, 0, 0, 0, 0},
      {"p w v", 0, 0, 0, 0, 0},  // letters outside switches are skipped
      {"-", 0, 0, 0, 0, 0},      // a switch character at the end ends the parse
      {"-v -", 0, 0, 0, 0, 100},
      {"--p", 0, 0, 0, 0, 0},    // '-' is the letter of the first switch
      {"-hp-w", 0, 0, OPT_P, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FilterOptions options = ZeroOptions();
    strcpy(options.optionText, c.text);
    options.progressStart = c.start;
    options.progressEnd = c.end;
    EXPECT_EQ(ParsePictOptions(&options), 0);
    EXPECT_EQ(options.flags, c.flags);
    EXPECT_EQ(options.progressStart, c.startAfter);
    EXPECT_EQ(options.progressEnd, c.endAfter);
  }
  EXPECT_EQ(ParsePictOptions(nullptr), 0);
}

TEST(ParsePictOptions, NeverReadsPastTheField) {
  // A record on the heap whose text fills the field without a terminator,
  // ending in a switch character: the sanitizer sees any read beyond it.
  auto* options = static_cast<FilterOptions*>(malloc(sizeof(FilterOptions)));
  memset(options, 0, sizeof *options);
  memset(options->optionText, 'x', sizeof options->optionText);
  memcpy(options->optionText, "-p", 2);
  options->optionText[sizeof options->optionText - 1] = '-';
  EXPECT_EQ(ParsePictOptions(options), 0);
  EXPECT_EQ(options->flags, static_cast<uint32_t>(OPT_P));
  free(options);
}

// ---- ZRNSavePICT ----------------------------------------------------------------

// A destination block longer than the result comes back with the result's
// length, in both directions: writing starts the block empty, as it
// truncates a file, so none of the old bytes are handed back.
TEST(MemoryDestinations, ALongerBlockComesBackHoldingTheResultAlone) {
  ts::PrivateTmpdir tmp;
  FilterOptions options = ZeroOptions();
  std::vector<uint8_t> pict, pictIntoStale;
  ASSERT_EQ(ts::ConvertMemoryBlocks(ZRNSavePICT, DrawingWmf(true), &options, &pict), 0);
  ASSERT_EQ(ts::ConvertMemoryBlocks(ZRNSavePICT, DrawingWmf(true), &options, &pictIntoStale, SIZE_MAX, 100000), 0);
  ASSERT_LT(pict.size(), 100000u);
  EXPECT_EQ(pictIntoStale, pict);

  std::vector<uint8_t> wmf, wmfIntoStale;
  ASSERT_EQ(ts::ConvertMemoryBlocks(ConvertPictToWmf, pict, &options, &wmf), 0);
  ASSERT_EQ(ts::ConvertMemoryBlocks(ConvertPictToWmf, pict, &options, &wmfIntoStale, SIZE_MAX, 100000), 0);
  ASSERT_LT(wmf.size(), 100000u);
  EXPECT_EQ(wmfIntoStale, wmf);
}

TEST(ZRNSavePICT, EverySourceAndDestinationFormGivesTheSamePicture) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::vector<uint8_t> wmf = DrawingWmf(true);
  MemoryResult memory = SaveInMemory(wmf, nullptr);
  ASSERT_EQ(memory.code, 0);
  ExpectPictWithPreamble(memory.pict);

  // Paths: the destination must exist; a longer old file loses its tail.
  const std::string source = dir.File("in.wmf"), destination = dir.File("out.pct");
  ASSERT_TRUE(ts::WriteFileBytes(source, wmf));
  ASSERT_TRUE(ts::WriteFileBytes(destination, std::vector<uint8_t>(memory.pict.size() + 1000, 0xEE)));
  EXPECT_EQ(ZRNSavePICT(source.c_str(), destination.c_str(), nullptr), 0);
  EXPECT_EQ(ts::ReadFileBytes(destination), memory.pict);
  EXPECT_EQ(ZRNExportFilter(source.c_str(), destination.c_str(), nullptr), 0);
  EXPECT_EQ(ts::ReadFileBytes(destination), memory.pict);

  // Handles with start offsets: the input after 100 bytes of something
  // else, the output after 64 bytes that stay.
  std::vector<uint8_t> written;
  EXPECT_EQ(ts::ConvertBetweenHandles(ZRNSavePICT, wmf, dir, &written), 0);
  std::vector<uint8_t> expected(64 + memory.pict.size(), 0x33);
  std::copy(memory.pict.begin(), memory.pict.end(), expected.begin() + 64);
  EXPECT_EQ(written, expected);

  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

TEST(ZRNSavePICT, BadSpecsEndTheConversionBeforeAnythingIsOpened) {
  ts::TempDir dir;
  const std::string source = dir.File("in.wmf"), kept = dir.File("kept.pct");
  ASSERT_TRUE(ts::WriteFileBytes(source, DrawingWmf(false)));
  const std::vector<uint8_t> keep = {'k', 'e', 'e', 'p'};
  ASSERT_TRUE(ts::WriteFileBytes(kept, keep));
  const uint8_t unknownTag[16] = {0, 'x'};

  struct Case {
    const char* what;
    const void* source;
    const void* destination;
    int16_t code;
  };
  const Case cases[] = {
      {"(0,'x') source", unknownTag, kept.c_str(), ERR_OPEN_INPUT},
      {"no source", nullptr, kept.c_str(), ERR_OPEN_INPUT},
      {"(0,'x') destination", source.c_str(), unknownTag, ERR_OPEN_OUTPUT},
      {"no destination", source.c_str(), nullptr, ERR_OPEN_OUTPUT},
      {"both bad", unknownTag, unknownTag, ERR_OPEN_INPUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ZRNSavePICT(c.source, c.destination, nullptr), c.code);
    // Opening the destination would have emptied it.
    EXPECT_EQ(ts::ReadFileBytes(kept), keep);
  }
}

TEST(ZRNSavePICT, ADestinationThatDoesNotExistIsNotCreated) {
  ts::TempDir dir;
  const std::string source = dir.File("in.wmf"), missing = dir.File("missing.pct");
  ASSERT_TRUE(ts::WriteFileBytes(source, DrawingWmf(false)));
  EXPECT_EQ(ZRNSavePICT(source.c_str(), missing.c_str(), nullptr), ERR_OPEN_OUTPUT);
  EXPECT_FALSE(ts::FileExists(missing));
  EXPECT_EQ(ZRNSavePICT(dir.File("missing.wmf").c_str(), source.c_str(), nullptr), ERR_OPEN_INPUT);
}

TEST(ZRNSavePICT, NothingOfOneConversionShowsInTheNext) {
  const std::vector<uint8_t> first = DrawingWmf(true), second = DrawingWmf(false, 30);
  MemoryResult a = SaveInMemory(first, nullptr);
  MemoryResult b = SaveInMemory(second, nullptr);
  MemoryResult again = SaveInMemory(first, nullptr);
  ASSERT_EQ(a.code, 0);
  ASSERT_EQ(b.code, 0);
  EXPECT_NE(a.pict, b.pict);
  EXPECT_EQ(again.pict, a.pict);
}

TEST(ZRNSavePICT, NoPreambleWhenTheOptionsAskForNone) {
  const std::vector<uint8_t> wmf = DrawingWmf(true);
  MemoryResult with = SaveInMemory(wmf, nullptr);
  FilterOptions options = ZeroOptions();
  options.flags = OPT_NO_PICT_PREAMBLE;
  MemoryResult without = SaveInMemory(wmf, &options);
  ASSERT_EQ(without.code, 0);
  ASSERT_GT(with.pict.size(), kPreamble);
  EXPECT_EQ(without.pict, std::vector<uint8_t>(with.pict.begin() + kPreamble, with.pict.end()));
}

// ---- progress ----------------------------------------------------------------

std::vector<uint32_t> gProgress;
int16_t gAnswer = 0;
uint32_t gAnswerFrom = 0;  // the hook answers gAnswer once the value passes this

int16_t __attribute__((stdcall)) ProgressHook(uint32_t value) {
  gProgress.push_back(value);
  return value >= gAnswerFrom ? gAnswer : 0;
}

FilterOptions ProgressOptions(const char* text, int16_t answer, uint32_t answerFrom) {
  gProgress.clear();
  gAnswer = answer;
  gAnswerFrom = answerFrom;
  FilterOptions options = ZeroOptions();
  options.progressHook = AddressOf(reinterpret_cast<const void*>(&ProgressHook));
  strcpy(options.optionText, text);
  return options;
}

TEST(ZRNSavePICTProgress, ReadingTakesTheFirstHalfWritingTheSecondThenOneFinalCall) {
  FilterOptions options = ProgressOptions("-v", 0, 0);
  MemoryResult result = SaveInMemory(DrawingWmf(true, 40), &options);
  ASSERT_EQ(result.code, 0);
  ASSERT_GE(gProgress.size(), 4u);
  for (size_t i = 1; i < gProgress.size(); ++i) EXPECT_LE(gProgress[i - 1], gProgress[i]) << "call " << i;
  auto count = [](auto predicate) {
    size_t n = 0;
    for (uint32_t v : gProgress) n += predicate(v);
    return n;
  };
  EXPECT_GT(count([](uint32_t v) { return v > 0 && v < 50; }), 0u) << "reading reports below the midpoint";
  EXPECT_GT(count([](uint32_t v) { return v == 50; }), 0u);
  EXPECT_GT(count([](uint32_t v) { return v > 50 && v < 100; }), 0u) << "writing reports above it";
  EXPECT_EQ(count([](uint32_t v) { return v == 100; }), 1u);
  EXPECT_EQ(gProgress.back(), 100u);
  // The caller's record keeps the writer's half.
  EXPECT_EQ(options.progressStart, 50);
  EXPECT_EQ(options.progressEnd, 100);
}

TEST(ZRNSavePICTProgress, AHookAnswerStopsTheConversionWithoutTheFinalCall) {
  // Stopped while reading: the record keeps the reader's end, the midpoint.
  FilterOptions reading = ProgressOptions("-v", 7, 0);
  EXPECT_EQ(SaveInMemory(DrawingWmf(true, 40), &reading).code, 7);
  EXPECT_EQ(gProgress.size(), 1u);
  EXPECT_EQ(reading.progressStart, 0);
  EXPECT_EQ(reading.progressEnd, 50);

  // Stopped while writing.
  FilterOptions writing = ProgressOptions("-v", 7, 51);
  EXPECT_EQ(SaveInMemory(DrawingWmf(true, 40), &writing).code, 7);
  ASSERT_FALSE(gProgress.empty());
  EXPECT_GT(gProgress.back(), 50u);
  EXPECT_LT(gProgress.back(), 100u);
  EXPECT_EQ(writing.progressStart, 50);
  EXPECT_EQ(writing.progressEnd, 100);
}

TEST(ZRNSavePICTProgress, ACallersRangeIsSplitAtItsMidpoint) {
  FilterOptions options = ProgressOptions("", 0, 0);
  options.progressStart = 20;
  options.progressEnd = 61;  // midpoint 20 + 41 / 2 = 40
  ASSERT_EQ(SaveInMemory(DrawingWmf(true, 40), &options).code, 0);
  EXPECT_EQ(options.progressStart, 40);
  EXPECT_EQ(options.progressEnd, 61);
  ASSERT_FALSE(gProgress.empty());
  EXPECT_GE(gProgress.front(), 20u);
  EXPECT_EQ(gProgress.back(), 61u);
}

// ---- Import ------------------------------------------------------------------------

// A block whose every byte is a canary, with the given selector and path.
GraphicsImportBlock CanaryBlock(int16_t selector, const std::string& path) {
  GraphicsImportBlock block;
  memset(&block, 0xA5, sizeof block);
  block.selector = selector;
  memcpy(block.sourcePath, path.c_str(), path.size() + 1);
  block.hostFileHandle = -1;
  return block;
}

// The packed block's frame and resolution, read out as values.
std::array<int32_t, 5> FrameOf(const GraphicsImportBlock& block) {
  return {block.frameLeft, block.frameTop, block.frameRight, block.frameBottom, block.unitsPerInch};
}

std::vector<uint8_t> BytesOf(const GraphicsImportBlock& block) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&block);
  return std::vector<uint8_t>(p, p + sizeof block);
}

// The bytes that Import may write: resultCode, resultHandle, and (after a
// conversion) the frame and resolution.
bool ImportMayWrite(size_t offset, bool frame) {
  if (offset < 2) return true;
  if (offset >= offsetof(GraphicsImportBlock, resultHandle) && offset < offsetof(GraphicsImportBlock, selector))
    return true;
  return frame && offset >= offsetof(GraphicsImportBlock, frameLeft) &&
         offset < offsetof(GraphicsImportBlock, referenceDC);
}

void ExpectHostBytesKept(const GraphicsImportBlock& before, const GraphicsImportBlock& after, bool frame) {
  const std::vector<uint8_t> a = BytesOf(before), b = BytesOf(after);
  for (size_t i = 0; i < a.size(); ++i) {
    if (ImportMayWrite(i, frame)) continue;
    if (i == offsetof(GraphicsImportBlock, hostFileHandle) || i == offsetof(GraphicsImportBlock, hostFileHandle) + 1)
      continue;
    EXPECT_EQ(a[i], b[i]) << "byte " << i;
  }
}

// The picture handed back, copied out; the handle is freed.
std::vector<uint8_t> TakePicture(uint32_t handle) {
  HGLOBAL memory = PointerOf(handle);
  const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
  std::vector<uint8_t> picture;
  if (bytes != nullptr) picture.assign(bytes, bytes + GlobalSize(memory));
  GlobalUnlock(memory);
  EXPECT_EQ(GlobalFree(memory), nullptr);
  return picture;
}

TEST(Import, AnotherSelectorWritesOnlyTheResultCode) {
  GraphicsImportBlock block = CanaryBlock(2, "/nowhere.wmf");
  GraphicsImportBlock before = block;
  EXPECT_EQ(Import(&block), 0);
  EXPECT_EQ(block.resultCode, 0);
  before.resultCode = 0;
  EXPECT_EQ(BytesOf(block), BytesOf(before));
}

TEST(Import, APlaceableMetafileComesBackWithItsFrameAndResolution) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::vector<uint8_t> wmf = DrawingWmf(true);
  const std::string source = dir.File("placeable.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(source, wmf));

  GraphicsImportBlock block = CanaryBlock(1, source);
  block.hostFileHandle = static_cast<int16_t>(_lopen(source.c_str(), OF_READ));
  const GraphicsImportBlock before = block;
  EXPECT_EQ(Import(&block), 0);
  EXPECT_EQ(block.resultCode, 0);
  EXPECT_EQ(FrameOf(block), (std::array<int32_t, 5>{-100, -50, 1000, 800, 1440}));
  ExpectHostBytesKept(before, block, true);
  // The host's handle was closed.
  EXPECT_EQ(_lclose(before.hostFileHandle), HFILE_ERROR);

  // The picture is what ZRNSavePICT writes, without the preamble, and its
  // size word counts the bytes handed over.
  ASSERT_NE(+block.resultHandle, 0u);
  const std::vector<uint8_t> picture = TakePicture(block.resultHandle);
  MemoryResult memory = SaveInMemory(wmf, nullptr);
  ASSERT_EQ(memory.code, 0);
  EXPECT_EQ(picture, std::vector<uint8_t>(memory.pict.begin() + kPreamble, memory.pict.end()));
  ASSERT_GE(picture.size(), 2u);
  EXPECT_EQ((picture[0] << 8) | picture[1], static_cast<int>(picture.size() & 0xFFFF));
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

TEST(Import, AMetafileWithoutPlaceableHeaderGetsFiveZeros) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  const std::string source = dir.File("plain.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(source, DrawingWmf(false)));
  GraphicsImportBlock block = CanaryBlock(1, source);
  const GraphicsImportBlock before = block;
  EXPECT_EQ(Import(&block), 0);
  EXPECT_EQ(FrameOf(block), (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
  ExpectHostBytesKept(before, block, true);
  ASSERT_NE(+block.resultHandle, 0u);
  EXPECT_FALSE(TakePicture(block.resultHandle).empty());
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

TEST(Import, FailuresHandNothingOverAndLeaveNoTemporaryFile) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string notMetafile = dir.File("notes.wmf"), truncated = dir.File("cut.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(notMetafile, std::vector<uint8_t>(100, 'n')));
  std::vector<uint8_t> cut = DrawingWmf(true);
  cut.resize(60);
  ASSERT_TRUE(ts::WriteFileBytes(truncated, cut));

  // An empty path followed by bytes that read as a memory spec over a real
  // metafile: the host's bytes must never be taken for one.
  const std::vector<uint8_t> wmf = DrawingWmf(true);
  void* hostBlock = RtMalloc(wmf.size());
  memcpy(hostBlock, wmf.data(), wmf.size());
  MemoryBlockSpec spec;
  memset(&spec, 0, sizeof spec);
  spec.tag[1] = MEMORY_SPEC_TAG;
  spec.data = AddressOf(hostBlock);
  spec.length = static_cast<int32_t>(wmf.size());
  const std::string taggedLooking(reinterpret_cast<const char*>(&spec), sizeof spec);
  struct Case {
    const char* what;
    std::string path;
    int16_t code;
  };
  const Case cases[] = {
      {"empty path", "", ERR_OPEN_INPUT},
      {"empty path before tag-like bytes", taggedLooking, ERR_OPEN_INPUT},
      {"no such file", dir.File("missing.wmf"), ERR_OPEN_INPUT},
      {"not a metafile", notMetafile, ERR_NOT_METAFILE},
      {"metafile cut short", truncated, ERR_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsImportBlock block = CanaryBlock(1, "");
    memcpy(block.sourcePath, c.path.data(), c.path.size());
    block.sourcePath[c.path.size()] = '\0';
    const GraphicsImportBlock before = block;
    EXPECT_EQ(Import(&block), c.code);
    EXPECT_EQ(block.resultCode, c.code);
    EXPECT_EQ(+block.resultHandle, 0u);
    ExpectHostBytesKept(before, block, false);
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }

  RtFree(hostBlock);

  // A path that fills its field with no terminator is refused, not read on.
  GraphicsImportBlock unterminated = CanaryBlock(1, "");
  memset(unterminated.sourcePath, 'a', sizeof unterminated.sourcePath);
  EXPECT_EQ(Import(&unterminated), ERR_OPEN_INPUT);
  EXPECT_EQ(+unterminated.resultHandle, 0u);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

TEST(Import, NoMemoryForThePictureIs350AndNothingIsHandedOver) {
  // A large 24-bit image: the conversion spools it and needs little memory,
  // the picture handed over needs much more.
  ts::WmfBuilder wmf;
  wmf.placeable = true;
  wmf.frame = {0, 0, 720, 540, 72};
  const int width = 600, height = 500;
  std::vector<uint8_t> bits(width * 3 * height);
  uint32_t seed = 1;
  for (uint8_t& b : bits) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  ts::AddStretchDib(wmf, 0, 0, 700, 500, width, height, ts::PackedDib(width, height, 24, 0, {}, bits, 0));
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  const std::string source = dir.File("photo.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(source, ts::BuildWmf(wmf)));

  const size_t before = StandInMemoryInUse();
  StandInSetMemoryLimit(before + 300 * 1024);
  GraphicsImportBlock block = CanaryBlock(1, source);
  const int32_t result = Import(&block);
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(result, ERR_BAD_FORMAT);
  EXPECT_EQ(block.resultCode, ERR_BAD_FORMAT);
  EXPECT_EQ(+block.resultHandle, 0u);
  EXPECT_EQ(StandInMemoryInUse(), before);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

TEST(Import, NoTemporaryFileIsAFailureOfItsOwn) {
  ts::TempDir dir;
  const std::string source = dir.File("plain.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(source, DrawingWmf(false)));
  ts::PrivateTmpdir tmp;
  // A directory name too long for any file name in it, then none at all.
  std::string deep = tmp.path();
  while (deep.size() < MAX_PATH) {
    deep += "/" + std::string(60, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  for (const std::string& where : {deep, tmp.path() + "/absent"}) {
    SCOPED_TRACE(where);
    ts::PrivateTmpdir::Point(where);
    GraphicsImportBlock block = CanaryBlock(1, source);
    EXPECT_EQ(Import(&block), ERR_TEMP_FILE);
    EXPECT_EQ(+block.resultHandle, 0u);
  }
}

}  // namespace
