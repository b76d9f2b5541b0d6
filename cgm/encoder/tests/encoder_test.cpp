// The element encoder: command headers, parameter encodings, the metafile
// header, the font list and its reserve, cell arrays and long lists.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "cgm/encoder/element_directory.h"
#include "cgm/encoder/element_stream.h"
#include "cgm/encoder/element_writers.h"
#include "cgm/encoder/file_io.h"
#include "cgm/encoder/font_list.h"
#include "cgm/encoder/metafile_header.h"
#include "cgm/tests/support/encoder_file.h"
#include "testsupport/temp_dir.h"

namespace {

using cgmtest::CgmElement;
using cgmtest::CgmWalk;
using cgmtest::EncoderFile;
using cgmtest::WalkElements;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t count) {
  return {bytes.begin(), bytes.begin() + std::min(count, bytes.size())};
}

TEST(CgmElementDirectory, FindsKeysIgnoringCaseAndKeepsTheOldSpellings) {
  ElementRow rows[kElementRows] = {};
  FillElementDirectory(rows);
  struct Case {
    const char* key;
    int elementClass, elementId;
  } cases[] = {
      {"BEGIN METAFILE", 0, 1},       {"polyline", 4, 1},           {"Ellipse", 4, 17},
      {"AUZILIARY COLOUR", 3, 3},     {"CHARACTER cbANSION FACTOR", 5, 12},
      {"CIRCULAR ARC CENTRE CLCOSE", 4, 16},
      {"CHARACTER SET INDEX", 5, 19}, {"ALTERNATE CHARACTER SET INDEX", 5, 21},
      {"INTERIOR STYLE", 5, 22},      {"ASPECT SOURCE FLAGS", 5, 35}, {"APPLICATION DATA", 7, 2},
      {"FONT LIST", 1, 13},           {"BACKGROUND COLOUR", 2, 7},
  };
  for (const Case& c : cases) {
    const ElementRow* row = FindElement(rows, c.key);
    ASSERT_NE(row, nullptr) << c.key;
    EXPECT_EQ(row->elementClass, c.elementClass) << c.key;
    EXPECT_EQ(row->elementId, c.elementId) << c.key;
  }
  EXPECT_EQ(FindElement(rows, "AUXILIARY COLOUR"), nullptr);
  EXPECT_EQ(FindElement(rows, "FILL BUNDLE INDEX"), nullptr);
  // Rows 1 to 89 hold the elements; the last row ends every search.
  EXPECT_STREQ(rows[88].key, "APPLICATION DATA");
  EXPECT_EQ(rows[kElementRows - 1].key[0], '\0');
}

TEST(CgmElementHeaders, ShortLongAndPartitionedForms) {
  testsupport::TempDir dir;
  struct Case {
    int32_t length;
    std::vector<uint8_t> header;  // the bytes before the parameters
  } cases[] = {
      {30, Bytes({0x40, 0x3E})},                            // POLYLINE, one word
      {31, Bytes({0x40, 0x3F, 0x00, 0x1F})},                // long form
      {32767, Bytes({0x40, 0x3F, 0x7F, 0xFF})},             // the longest single partition
      {32768, Bytes({0x40, 0x3F, 0xFF, 0xFE})},             // two partitions: 32766 with more to follow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EncoderFile file(dir.File("h.bin"));
    ElementOut out(file.context());
    ASSERT_EQ(out.Begin("POLYLINE", c.length), 0);
    const std::vector<uint8_t> fill(c.length, 0x11);
    ASSERT_EQ(out.Bytes(fill.data(), c.length), 0);
    ASSERT_EQ(out.End(), 0);
    const auto bytes = file.Close();
    EXPECT_EQ(Prefix(bytes, c.header.size()), c.header);
    const CgmWalk walk = WalkElements(bytes);
    ASSERT_TRUE(walk.ok) << walk.error;
    ASSERT_EQ(walk.elements.size(), 1u);
    EXPECT_EQ(walk.elements[0].parameters, fill);
    EXPECT_EQ(walk.elements[0].partitions, c.length > 32767 ? 2 : 1);
    // An odd list gets one pad byte.
    EXPECT_EQ(bytes.size() % 2, 0u);
  }
}

TEST(CgmElementWriters, StringsWordsAndColours) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("w.bin"));
  ExportContext& c = file.context();
  ASSERT_EQ(WriteMetafileDescription(c, ""), 0);               // count 0 and a pad byte
  ASSERT_EQ(WriteLineColour(c, {0xFFFF, 0x8000, 0x00FF}), 0);  // high bytes, 0 to 255
  ASSERT_EQ(WriteLineWidth(c, 0x12345), 0);                     // low 16 bits
  ASSERT_EQ(WriteTransparency(c, 1), 0);
  const std::string longText(300, 'x');
  ASSERT_EQ(WriteText(c, 5, -6, longText.c_str(), 300), 0);
  const auto bytes = file.Close();
  EXPECT_EQ(Prefix(bytes, 4), Bytes({0x10, 0x41, 0x00, 0x00}));
  const CgmWalk walk = WalkElements(bytes);
  ASSERT_TRUE(walk.ok) << walk.error;
  ASSERT_EQ(walk.elements.size(), 5u);
  EXPECT_EQ(walk.elements[1].parameters, Bytes({0, 0xFF, 0, 0x80, 0, 0x00}));
  EXPECT_EQ(walk.elements[2].Int(0), 0x2345);
  const CgmElement& text = walk.elements[4];
  EXPECT_EQ(text.Int(0), 5);
  EXPECT_EQ(text.Int(1), -6);
  EXPECT_EQ(text.Int(2), 1);
  EXPECT_EQ(text.parameters[6], 255);  // the long string form
  EXPECT_EQ(text.StringAt(6), longText);
}

TEST(CgmElementWriters, ColourAndPatternTablesAreBigEndianDirectColours) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("t.bin"));
  const HostColour entries[2] = {{0x1200, 0x3400, 0x5600}, {0xFFFF, 0, 0x0100}};
  ASSERT_EQ(WriteColourTable(file.context(), entries, 2), 0);
  ASSERT_EQ(WriteColourTable(file.context(), entries, 0), 0);  // nothing
  const uint8_t pattern[8] = {0x80, 0, 0, 0, 0, 0, 0, 0x01};
  ASSERT_EQ(WritePatternTable(file.context(), 13, pattern, {0xFF00, 0, 0}, {0, 0, 0xFF00}), 0);
  const CgmWalk walk = WalkElements(file.Close());
  ASSERT_TRUE(walk.ok) << walk.error;
  ASSERT_EQ(walk.elements.size(), 2u);
  EXPECT_EQ(walk.elements[0].parameters, Bytes({0, 0, 0, 0x12, 0, 0x34, 0, 0x56, 0, 0xFF, 0, 0, 0, 0x01}));
  const CgmElement& table = walk.elements[1];
  ASSERT_EQ(table.parameters.size(), 8u + 8 * 8 * 3);
  EXPECT_EQ(table.Int(0), 13);
  EXPECT_EQ(table.Int(3), 8);  // 8 bits a component
  const uint8_t* cells = table.parameters.data() + 8;
  EXPECT_EQ(Bytes({cells[0], cells[1], cells[2]}), Bytes({0xFF, 0, 0}));      // set: foreground
  EXPECT_EQ(Bytes({cells[3], cells[4], cells[5]}), Bytes({0, 0, 0xFF}));      // clear: background
  EXPECT_EQ(Bytes({cells[189], cells[190], cells[191]}), Bytes({0xFF, 0, 0}));  // last row, last cell
}

TEST(CgmCharacterOrientation, VectorsByAngle) {
  struct Case {
    int32_t degrees;
    int32_t vectors[4];
  } cases[] = {
      {0, {0, 100, 100, 0}},     {90, {-100, 0, 0, 100}},  {180, {0, -100, -100, 0}}, {270, {100, 0, 0, -100}},
      {-90, {100, 0, 0, -100}},  {360, {0, 100, 100, 0}},  {359, {100, 5728, 5728, -100}},  {45, {-99, 100, 100, 99}},
      {30, {-57, 100, 100, 57}}, {-450, {100, 0, 0, -100}},
  };
  for (const Case& c : cases) {
    int32_t v[4];
    CharacterOrientationVectors(c.degrees, v);
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), std::vector<int32_t>(c.vectors, c.vectors + 4)) << c.degrees;
  }
}

int32_t PresetNameBytes() {
  char table[kFontSlots * kFontSlotSize];
  FillFontTable(table);
  int32_t n = 0;
  for (int slot = 0; slot < kFontPresets; ++slot) n += static_cast<int32_t>(strlen(table + slot * kFontSlotSize)) + 1;
  return n;
}

TEST(CgmFontList, PresetsThenTheReserve) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("f.bin"));
  ASSERT_EQ(WriteFontList(file.context(), file.context().fontTable), 0);
  const int32_t n = PresetNameBytes();
  const int32_t reserveAt = file.context().fontListOffset;
  EXPECT_EQ(file.context().fontNamesEnd, reserveAt);
  const auto bytes = file.Close();
  const CgmWalk walk = WalkElements(bytes);
  ASSERT_TRUE(walk.ok) << walk.error;
  const CgmElement& list = walk.elements[0];
  EXPECT_EQ(static_cast<int32_t>(list.parameters.size()), n + 200);
  // The reserve starts right after "Monotype Sort", the last preset.
  EXPECT_EQ(std::string(bytes.begin() + reserveAt - 13, bytes.begin() + reserveAt), "Monotype Sort");
  size_t at = 0;
  for (int i = 0; i < kFontPresets; ++i) list.StringAt(at, &at);
  EXPECT_EQ(static_cast<int32_t>(at), n);
  EXPECT_EQ(std::vector<uint8_t>(list.parameters.begin() + n, list.parameters.end()), std::vector<uint8_t>(200, 0));
}

TEST(CgmFontList, FindOrAddFontFillsTheReserveAndFallsBackToTheFirstFont) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("g.bin"));
  ExportContext& c = file.context();
  ASSERT_EQ(WriteFontList(c, c.fontTable), 0);
  int32_t fileEnd = 0;
  FileTell(c, &fileEnd);
  int32_t index = 0;
  struct Lookup {
    const char* name;
    int32_t index;
  } lookups[] = {{"helv", 2}, {"MODERN", 10}, {"arial", 36}, {"", 1}};
  for (const Lookup& l : lookups) {
    ASSERT_EQ(FindOrAddFont(c, l.name, &index), 0);
    EXPECT_EQ(index, l.index) << l.name;
  }
  const int32_t reserve = c.fontListOffset;
  ASSERT_EQ(FindOrAddFont(c, "Ten Chars!", &index), 0);
  EXPECT_EQ(index, 40);
  EXPECT_EQ(c.fontNamesEnd, reserve + 11);
  ASSERT_EQ(FindOrAddFont(c, "ten chars!", &index), 0);
  EXPECT_EQ(index, 40);
  // A name of 40 characters cannot sit in a slot with its terminator.
  ASSERT_EQ(FindOrAddFont(c, std::string(40, 'L').c_str(), &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(c.fontNamesEnd, reserve + 11);
  // 189 bytes are left: names of 38 take 39 each; four fit (156), then 33 are left.
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(FindOrAddFont(c, (std::string(38, 'a' + k)).c_str(), &index), 0);
    EXPECT_EQ(index, 41 + k);
  }
  EXPECT_EQ(c.fontNamesEnd, reserve + 167);
  // 33 left: a name of 33 characters is one byte over, one of 32 fills it exactly.
  ASSERT_EQ(FindOrAddFont(c, std::string(33, 'y').c_str(), &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(c.fontNamesEnd, reserve + 167);
  ASSERT_EQ(FindOrAddFont(c, std::string(32, 'z').c_str(), &index), 0);
  EXPECT_EQ(index, 45);
  EXPECT_EQ(c.fontNamesEnd, reserve + 200);
  // Every lookup goes back to where the file ended.
  int32_t endAfter = 0;
  FileTell(c, &endAfter);
  EXPECT_EQ(endAfter, fileEnd);

  const auto bytes = file.Close();
  const CgmWalk walk = WalkElements(bytes);
  ASSERT_TRUE(walk.ok) << walk.error;
  const CgmElement& list = walk.elements[0];
  size_t at = 0;
  std::vector<std::string> names;
  while (at < list.parameters.size() && list.parameters[at] != 0) names.push_back(list.StringAt(at, &at));
  ASSERT_EQ(names.size(), 45u);
  EXPECT_EQ(names[39], "Ten Chars!");
  EXPECT_EQ(names[44], std::string(32, 'z'));
  EXPECT_EQ(at, list.parameters.size());
}

TEST(CgmFontList, AFullTableGivesTheFirstFont) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("full.bin"));
  ExportContext& c = file.context();
  ASSERT_EQ(WriteFontList(c, c.fontTable), 0);
  int32_t index = 0;
  for (int k = 0; k < 21; ++k) {
    ASSERT_EQ(FindOrAddFont(c, ("f" + std::to_string(k)).c_str(), &index), 0);
    EXPECT_EQ(index, 40 + k);
  }
  ASSERT_EQ(FindOrAddFont(c, "one more", &index), 0);
  EXPECT_EQ(index, 1);
}

struct CellCase {
  int32_t rows, rowBytes;
  std::vector<int32_t> bandRows;          // the rows of each CELL ARRAY
  std::vector<uint16_t> partitionWords;  // the first element's partition words, flag included
};

// Reads the partition words of the file's first element.
std::vector<uint16_t> PartitionWords(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> words;
  size_t at = 0;
  const uint16_t header = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  at = 2;
  if ((header & 31) != 31) return {static_cast<uint16_t>(header & 31)};
  for (;;) {
    const uint16_t word = static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
    words.push_back(word);
    at += 2 + (word & 0x7FFF);
    if (!(word & 0x8000)) return words;
  }
}

// An image is written as bands of whole rows, each CELL ARRAY one
// partition, stacked from the image's top (y 2) to its bottom (y 402);
// only a row longer than a partition leaves a partitioned element.
TEST(CgmCellArray, ImagesAreBandsOfWholeRowsInOnePartitionEach) {
  testsupport::TempDir dir;
  const CellCase cases[] = {
      {2, 4, {2}, {28}},
      {1000, 40, {818, 182}, {32740}},  // 20 + 818 x 40 bytes: the most whole rows a partition holds
      {3000, 14, {2339, 661}, {32766}},
      {1, 40000, {1}, {0x8000 | 32766, 40020 - 32766}},  // one row longer than a partition
      {3, 40000, {3}, {0x8000 | 32766, 0x8000 | 32766, 0x8000 | 32766, 120020 - 3 * 32766}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.rowBytes);
    EncoderFile file(dir.File("cells.bin"));
    std::vector<uint8_t> rows(static_cast<size_t>(c.rows) * c.rowBytes);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7 + i / c.rowBytes);
    const int32_t corners[4] = {1, 2, 3, 402};
    ASSERT_EQ(WriteCellArray(file.context(), corners, c.rowBytes / 3, c.rows, 8, rows.data(), c.rowBytes), 0);
    const auto bytes = file.Close();
    EXPECT_EQ(PartitionWords(bytes), c.partitionWords);
    const CgmWalk walk = WalkElements(bytes);
    ASSERT_TRUE(walk.ok) << walk.error;
    ASSERT_EQ(walk.elements.size(), c.bandRows.size());
    std::vector<uint8_t> joined;
    int32_t rowsBefore = 0, bandTop = 2;
    for (size_t k = 0; k < walk.elements.size(); ++k) {
      const CgmElement& cells = walk.elements[k];
      EXPECT_EQ(cells.Int(0), 1);
      EXPECT_EQ(cells.Int(1), bandTop);  // P = (left, the band's top)
      EXPECT_EQ(cells.Int(2), 3);
      rowsBefore += c.bandRows[k];
      // Q = (right, the band's bottom): its share of the 400 units down.
      EXPECT_EQ(cells.Int(3), 2 + static_cast<int>(lround(400.0 * rowsBefore / c.rows)));
      EXPECT_EQ(cells.Int(4), 3);  // R = (right, top)
      EXPECT_EQ(cells.Int(5), bandTop);
      EXPECT_EQ(cells.Int(7), c.bandRows[k]);
      EXPECT_EQ(cells.Int(9), 1);  // packed list
      bandTop = cells.Int(3);
      joined.insert(joined.end(), cells.parameters.begin() + 20, cells.parameters.end());
    }
    EXPECT_EQ(joined, rows);
  }
}

TEST(CgmCellArray, NoRowsWriteNothing) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("none.bin"));
  const int32_t corners[4] = {0, 0, 1, 1};
  EXPECT_EQ(WriteCellArray(file.context(), corners, 4, 0, 8, nullptr, 12), 0);
  EXPECT_TRUE(file.Close().empty());
}

// A line of more points than one partition holds is written as POLYLINEs
// of at most 8191 points that share their end points: LibreOffice draws a
// partitioned list wrongly and drops what follows it.
TEST(CgmLongLists, APolylineOfTenThousandPointsIsCutIntoPiecesSharingTheirEnds) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("long.bin"));
  std::vector<CgmPoint> points;
  for (int i = 0; i < 10000; ++i) points.push_back({i, -i});
  ASSERT_EQ(WritePolyline(file.context(), points.data(), 10000), 0);
  const auto bytes = file.Close();
  EXPECT_EQ(PartitionWords(bytes), (std::vector<uint16_t>{32764}));
  const CgmWalk walk = WalkElements(bytes);
  ASSERT_TRUE(walk.ok) << walk.error;
  ASSERT_EQ(walk.elements.size(), 2u);
  const CgmElement& first = walk.elements[0];
  const CgmElement& second = walk.elements[1];
  EXPECT_EQ(first.partitions, 1);
  EXPECT_EQ(second.partitions, 1);
  ASSERT_EQ(first.Words(), 2 * 8191);
  ASSERT_EQ(second.Words(), 2 * (10000 - 8190));
  EXPECT_EQ(first.Int(2 * 8190), 8190);
  EXPECT_EQ(second.Int(0), 8190);  // the first piece's last point
  EXPECT_EQ(second.Int(1), -8190);
  EXPECT_EQ(second.Int(second.Words() - 2), 9999);
}

TEST(CgmMetafileHeader, OpeningBytesAndSequence) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("header.bin"));
  ExportContext& c = file.context();
  c.pictureRight = 640;
  c.pictureBottom = 480;
  ASSERT_EQ(WriteMetafileHeader(c, "CGMFILE"), 0);
  ASSERT_EQ(WriteMetafileTrailer(c), 0);
  const auto bytes = file.Close();
  std::vector<uint8_t> expected = Bytes({0x00, 0x28, 7, 'C', 'G', 'M', 'F', 'I', 'L', 'E',  // BEGIN METAFILE
                                         0x10, 0x22, 0x00, 0x01,                            // METAFILE VERSION 1
                                         0x10, 0x5F, 0x00, 0x1F, 30});                      // DESCRIPTION, 31 bytes
  expected.insert(expected.end(), kMetafileDescription, kMetafileDescription + 30);
  const std::vector<uint8_t> rest = Bytes({0x00,                                      // pad
                                           0x10, 0x62, 0x00, 0x00,                    // VDC TYPE integer
                                           0x10, 0x82, 0x00, 0x10,                    // INTEGER PRECISION 16
                                           0x10, 0xA6, 0x00, 0x01, 0x00, 0x10, 0x00, 0x10,  // REAL PRECISION
                                           0x10, 0xC2, 0x00, 0x10,                    // INDEX PRECISION
                                           0x11, 0x02, 0x00, 0x10,                    // COLOUR INDEX PRECISION
                                           0x10, 0xE2, 0x00, 0x10,                    // COLOUR PRECISION
                                           0x11, 0x4C, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255,
                                           0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01});
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Prefix(bytes, expected.size()), expected);

  const CgmWalk walk = cgmtest::WalkCgm(bytes);
  ASSERT_TRUE(walk.ok) << walk.error;
  const std::vector<std::pair<int, int>> sequence = {
      {0, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 8}, {1, 7}, {1, 10}, {1, 11}, {1, 13}, {0, 3},
      {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {0, 4}, {5, 11}, {5, 22}, {5, 30}, {3, 3}, {0, 5}, {0, 2}};
  ASSERT_EQ(walk.elements.size(), sequence.size());
  for (size_t i = 0; i < sequence.size(); ++i) {
    EXPECT_EQ(std::make_pair(walk.elements[i].elementClass, walk.elements[i].elementId), sequence[i]) << i;
  }
  EXPECT_EQ(walk.elements[2].StringAt(0), kMetafileDescription);
  EXPECT_EQ(walk.elements[12].StringAt(0), "CGMFILE");
  // Line, marker and edge sizes are all absolute: MARKER SIZE is then a
  // VDC value, the two bytes the point converter writes, not a real.
  for (size_t i : {15u, 16u, 17u}) EXPECT_EQ(walk.elements[i].parameters, Bytes({0, 0})) << i;
  const CgmElement& extent = walk.elements[18];
  EXPECT_EQ(extent.parameters, Bytes({0, 0, 0, 0, 0x02, 0x80, 0x01, 0xE0}));
  // The background and the auxiliary colour are white in the extent's
  // scale; the background comes before the picture body opens.
  EXPECT_EQ(walk.elements[19].parameters, Bytes({0, 255, 0, 255, 0, 255}));
  EXPECT_EQ(walk.elements[24].parameters, Bytes({0, 255, 0, 255, 0, 255}));
}

TEST(CgmFilePrimitives, AShortWriteIsReported) {
  if (!testsupport::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EncoderFile file("/dev/full");
  // Elements are buffered: the short write shows when they reach the file.
  EXPECT_EQ(WriteLineWidth(file.context(), 3), CGM_OK);
  EXPECT_EQ(FileFlush(file.context()), CGM_SHORT_WRITE);
  EXPECT_EQ(WriteMetafileHeader(file.context(), "X"), CGM_SHORT_WRITE);
}

}  // namespace
