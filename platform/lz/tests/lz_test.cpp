// SZDD expansion against files compressed by Debian's mscompress, and
// hand-built files for what mscompress cannot make (empty and tiny files,
// damaged data).
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lz/lz.h"
#include "lz/szdd_decoder.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Runs SZDD and plain files through the LZ calls and compares the resulting bytes or error codes.
// Szdd builds a file by hand from a header length and raw data items, Sample makes repeatable
// input for the external mscompress program, and ExpandFile reads a file to its end or its first
// error. The tests that use mscompress need it on the PATH and stop at an assertion without it;
// they look for its output beside the original, under the same name with an underscore added.
std::vector<uint8_t> Szdd(uint32_t length, std::vector<uint8_t> data, uint8_t mode = 'A') {
  std::vector<uint8_t> file = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, mode, 0,
                               static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Everything LZRead gives for a file, or the first error code.
struct Expanded {
  // Zero, or a negative LZERROR_ code; after a failed read, bytes still holds what the earlier
  // chunks gave.
  int error = 0;
  std::vector<uint8_t> bytes;
};

// The chunk size decides where each LZRead stops, so a small one makes the decoder pause inside a
// back-reference and resume it on the next call. It must be above zero, because a read of 0 bytes
// is taken for the end of the file.
Expanded ExpandFile(const std::string& path, int chunk = 1000) {
  Expanded result;
  OFSTRUCT info;
  std::string name = path;
  int file = LZOpenFileA(name.data(), &info, OF_READ);
  // No LZClose is needed here: LZOpenFileA closes the file itself before it returns an error for
  // one it had opened.
  if (file < 0) {
    result.error = file;
    return result;
  }
  std::vector<char> buffer(static_cast<size_t>(chunk));
  for (;;) {
    int got = LZRead(file, buffer.data(), chunk);
    // Leaves the loop, not the function, so that the handle is still closed.
    if (got < 0) {
      result.error = got;
      break;
    }
    if (got == 0) break;
    result.bytes.insert(result.bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  LZClose(file);
  return result;
}

// The same size and seed give the same bytes on every run, as the sequence of mt19937 is fixed by
// the C++ standard.
std::vector<uint8_t> Sample(size_t size, unsigned seed) {
  // Text-like runs with repeats, so the compressor makes back-references.
  std::mt19937 random(seed);
  const std::string words[] = {"Varnok ", "Dorvel ", "SETUP.INF ", "\r\n", "\x00\x01\xff", "disk "};
  std::vector<uint8_t> bytes;
  while (bytes.size() < size) {
    if (random() % 5 == 0) {
      bytes.push_back(static_cast<uint8_t>(random()));
    } else {
      const std::string& word = words[random() % 6];
      bytes.insert(bytes.end(), word.begin(), word.end());
    }
  }
  // The last word can run past the wanted size; the surplus is cut off.
  bytes.resize(size);
  return bytes;
}

TEST(SzddExpansion, EqualsTheOriginalOfMscompressedFiles) {
  TempDir dir;
  // The decoder writes its window from position 4080, so 16 bytes fill it to the last slot and the
  // 17th lands in slot 0. The sizes 4095 to 4097 lie around one full turn of the window, and 70001
  // needs the third byte of the header's length field.
  for (size_t size : {16u, 17u, 100u, 4095u, 4096u, 4097u, 20000u, 70001u}) {
    SCOPED_TRACE(size);
    std::string original = dir.File("F" + std::to_string(size) + ".BIN");
    std::vector<uint8_t> bytes = Sample(size, static_cast<unsigned>(size));
    ASSERT_TRUE(WriteFileBytes(original, bytes));
    ASSERT_EQ(system(("mscompress '" + original + "' 2>/dev/null").c_str()), 0);
    std::vector<uint8_t> compressed = ReadFileBytes(original + "_");
    ASSERT_GE(compressed.size(), 14u);
    ASSERT_EQ(std::string(compressed.begin(), compressed.begin() + 4), "SZDD");
    // A chunk of 1 returns after each byte, so the whole decoder state has to survive between
    // calls.
    for (int chunk : {1, 7, 4096}) {
      Expanded got = ExpandFile(original + "_", chunk);
      EXPECT_EQ(got.error, 0);
      EXPECT_EQ(got.bytes, bytes) << "chunk " << chunk;
    }
  }
}

// A header length that disagrees with the data, either way, is damage: the
// expansion fails rather than handing out a shortened file.
TEST(SzddExpansion, LengthThatDisagreesWithTheDataIsDamage) {
  TempDir dir;
  std::string original = dir.File("FONT.TTF");
  std::vector<uint8_t> bytes = Sample(20000, 3);
  ASSERT_TRUE(WriteFileBytes(original, bytes));
  ASSERT_EQ(system(("mscompress '" + original + "' 2>/dev/null").c_str()), 0);
  const std::vector<uint8_t> compressed = ReadFileBytes(original + "_");
  ASSERT_GE(compressed.size(), 14u);
  // A change of -20000 makes the length 0 with data still following. The other negative changes
  // leave items over at the promised end, and the positive ones run out of data before it.
  for (long change : {-20000L, -1000L, -1L, 1L, 1000L}) {
    SCOPED_TRACE(change);
    std::vector<uint8_t> damaged = compressed;
    uint32_t length = static_cast<uint32_t>(static_cast<long>(bytes.size()) + change);
    // Bytes 10 to 13 hold the length, lowest byte first: 19999 is 0x4E1F and is stored as 1F 4E 00
    // 00.
    for (int i = 0; i < 4; ++i) damaged[10 + i] = static_cast<uint8_t>(length >> (8 * i));
    ASSERT_TRUE(WriteFileBytes(dir.File("D.TT_"), damaged));
    EXPECT_EQ(ExpandFile(dir.File("D.TT_")).error, LZERROR_READ);
  }
  std::vector<uint8_t> trailing = compressed;
  // The length is right this time; the extra byte is found when the decoder asks for more input
  // after byte 20000.
  trailing.push_back(0);
  ASSERT_TRUE(WriteFileBytes(dir.File("T.TT_"), trailing));
  EXPECT_EQ(ExpandFile(dir.File("T.TT_")).error, LZERROR_READ);
}

// The rows can be read by hand. Flag byte 0x07 has its three lowest bits set, so three literals
// follow. In the overlapping row, 0x01 means one literal, stored at 0xFF0, and then a reference:
// F0 F2 gives position 0xFF0 and length 2 + 3 = 5, so the copy reads bytes it has just written.
// With a promised length of 3 the same data stops with 3 bytes of the copy left, which is an
// error.
TEST(SzddExpansion, HandBuiltFiles) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // The code from opening or reading; the expanded text is compared only when this is 0.
    int error;
    std::string expanded;
  } cases[] = {
      {"empty", Szdd(0, {}), 0, ""},
      {"literals", Szdd(3, {0x07, 'a', 'b', 'c'}), 0, "abc"},
      // A literal, then 5 bytes from the window position just written.
      {"overlapping reference", Szdd(6, {0x01, 'a', 0xF0, 0xF2}), 0, "aaaaaa"},
      // The window starts filled with spaces.
      {"reference to the fresh window", Szdd(4, {0x01, 'x', 0x00, 0x00}), 0, "x   "},
      // Data past the promised length: the length or the data is damaged.
      {"longer data", Szdd(2, {0x07, 'a', 'b', 'c'}), LZERROR_READ, ""},
      {"length zero with data", Szdd(0, {0x07, 'a', 'b', 'c'}), LZERROR_READ, ""},
      {"reference past the length", Szdd(3, {0x01, 'a', 0xF0, 0xF2}), LZERROR_READ, ""},
      // Flag bits the last flag byte does not use are no data.
      {"unused flag bits", Szdd(1, {0xFF, 'a'}), 0, "a"},
      {"cut data", Szdd(10, {0x07, 'a', 'b', 'c'}), LZERROR_READ, ""},
      {"cut reference", Szdd(5, {0x00, 0x00}), LZERROR_READ, ""},
      {"unknown algorithm", Szdd(3, {0x07, 'a', 'b', 'c'}, 'B'), LZERROR_UNKNOWNALG, ""},
      // The signature, then the file ends inside the header: damaged, not
      // a plain file to install as it is.
      {"header cut after the signature", {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0}, LZERROR_READ, ""},
      {"signature alone", {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33}, LZERROR_READ, ""},
      {"signature cut", {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27}, 0, "SZDD\x88\xF0\x27"},
      {"plain file", {'S', 'Z', 'D', 'X', 'p', 'l', 'a', 'i', 'n'}, 0, "SZDXplain"},
      {"short plain file", {'S', 'Z'}, 0, "SZ"},
      {"empty plain file", {}, 0, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(dir.File("X.BI_"), c.file));
    Expanded got = ExpandFile(dir.File("X.BI_"));
    EXPECT_EQ(got.error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(std::string(got.bytes.begin(), got.bytes.end()), c.expanded);
    }
  }
  OFSTRUCT info;
  char missing[] = "/nonexistent/X.BI_";
  EXPECT_EQ(LZOpenFileA(missing, &info, OF_READ), LZERROR_BADINHANDLE);
}

TEST(SzddExpansion, SeekAndCopyFromAnyPosition) {
  TempDir dir;
  std::vector<uint8_t> bytes = Sample(9000, 7);
  ASSERT_TRUE(WriteFileBytes(dir.File("S.DAT"), bytes));
  ASSERT_EQ(system(("mscompress '" + dir.File("S.DAT") + "' 2>/dev/null").c_str()), 0);
  for (const char* name : {"S.DAT_", "S.DAT"}) {  // compressed, then plain
    SCOPED_TRACE(name);
    OFSTRUCT info;
    std::string path = dir.File(name);
    int file = LZOpenFileA(path.data(), &info, OF_READ);
    ASSERT_GE(file, 0);
    char buffer[16];
    // In the compressed file this expands and drops 5000 bytes, in pieces of 4096 and 904; in the
    // plain file it is an ordinary seek.
    EXPECT_EQ(LZSeek(file, 5000, 0), 5000);
    ASSERT_EQ(LZRead(file, buffer, 16), 16);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 16),
              std::vector<uint8_t>(bytes.begin() + 5000, bytes.begin() + 5016));
    EXPECT_EQ(LZSeek(file, -16, 1), 5000);  // back: expanded again from the start
    ASSERT_EQ(LZRead(file, buffer, 4), 4);
    EXPECT_EQ(buffer[0], static_cast<char>(bytes[5000]));
    // 9000 - 10 = 8990, which lies ahead of the current position 5004, so the decoder goes on
    // without a restart.
    EXPECT_EQ(LZSeek(file, -10, 2), 8990);
    // LZCopy begins at the current position, so only a return to 0 lets it write all 9000 bytes.
    EXPECT_EQ(LZSeek(file, 0, 0), 0);

    HFILE out = _lcreat(dir.File("S.OUT").c_str(), 0);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(LZCopy(file, out), 9000);
    _lclose(out);
    LZClose(file);
    EXPECT_EQ(ReadFileBytes(dir.File("S.OUT")), bytes);
  }
  OFSTRUCT info;
  std::string path = dir.File("S.DAT_");
  int file = LZOpenFileA(path.data(), &info, OF_READ);
  // Position 9000, the end itself, would be accepted; 9001 is the first one refused.
  EXPECT_EQ(LZSeek(file, 9001, 0), LZERROR_BADVALUE);
  EXPECT_EQ(LZSeek(file, -1, 0), LZERROR_BADVALUE);
  // The refused seeks moved nothing, so there are bytes to copy and it is the write that fails.
  EXPECT_EQ(LZCopy(file, 0x7000), LZERROR_WRITE);  // not an open handle
  LZClose(file);
}

// With these modes LZOpenFileA returns OpenFile's handle before it looks for a header. No
// expansion is recorded for it, so _lwrite can use the handle directly.
TEST(SzddExpansion, CreateModeOpensAPlainDestination) {
  TempDir dir;
  OFSTRUCT info;
  std::string path = dir.File("NEW.DLL");
  int file = LZOpenFileA(path.data(), &info, OF_CREATE | OF_WRITE);
  ASSERT_GE(file, 0);
  EXPECT_EQ(_lwrite(file, "new", 3), 3u);
  LZClose(file);
  EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
}

}  // namespace
