// The attributes in force: written only when they change, what later
// objects draw with, and the pattern table's shared and exhausted indices.
#include <stdio.h>

#include <algorithm>

#include "cgm/converters/fill_patterns.h"
#include "cgm/converters/tests/converter_fixture.h"
#include "cgm/tests/support/encoder_file.h"
#include "testsupport/filterhost_run.h"

namespace {

using namespace cgmtest;
using namespace drawhost;

const uint8_t kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

using CgmAttributes = ConverterTest;

DrawingObject PennedRect(Colour pen, double width) {
  DrawingObject rect = MakeObject(OBJ_RECTANGLE, 10, 10, 60, 60, {}, false);
  AddAttribute(&rect, ATTR_PEN_PATTERN, PenRecord(1, pen));
  AddAttribute(&rect, ATTR_PEN_WIDTH, PenWidthRecord(width, width));
  AddAttribute(&rect, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 200, 0), kSolid));
  return rect;
}

TEST_F(CgmAttributes, WrittenOnlyWhenTheyChange) {
  const DrawingObject red = PennedRect(Rgb8(255, 0, 0), 3);
  const auto once = Run({red});
  const auto twice = Run({red, red});
  // The second rectangle draws with everything the first set.
  ASSERT_EQ(twice.size(), once.size() + 1);
  EXPECT_TRUE(Is(twice.back(), kRectangle));
  // A change writes that attribute alone.
  const auto changed = Run({red, PennedRect(Rgb8(0, 0, 255), 3)});
  const std::vector<CgmElement> after(changed.begin() + static_cast<long>(once.size()), changed.end());
  EXPECT_EQ(Codes(after), Sequence({kEdgeColour, kLineColour, kRectangle}));
  EXPECT_EQ(Ints(after[0]), std::vector<int>({0, 0, 255}));
}

// Point-list pairs write no attributes: they draw with the line colour and
// width the object before them left, however few of them it wrote.
TEST_F(CgmAttributes, PointPairsDrawWithThePenBeforeThem) {
  DrawingObject pairs = MakeObject(OBJ_POINT_LIST_PAIR, 0, 0, 100, 100,
                                   PointListPairData(false, false, {{0, 0}, {50, 50}}, {{10, 0}, {60, 50}}));
  const DrawingObject red = PennedRect(Rgb8(255, 0, 0), 3), blue = PennedRect(Rgb8(0, 0, 255), 5);
  const auto body = Run({red, blue, red, pairs});
  size_t drawn = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    if (!Is(body[i], kPolyline)) continue;
    ++drawn;
    EXPECT_EQ(InForce(i, kLineColour), std::vector<int>({255, 0, 0}));
    EXPECT_EQ(InForce(i, kLineWidth), std::vector<int>({3}));
  }
  EXPECT_EQ(drawn, 2u);
}

TEST(CgmPatternTable, SharedIndicesUntilTheLastThenNone) {
  testsupport::TempDir dir;
  EncoderFile file(dir.File("p.cgm"));
  ExportContext& c = file.context();
  c.nextPatternIndex = kLastPatternIndex - 1;
  const HostColour black = {0, 0, 0}, white = {0xFFFF, 0xFFFF, 0xFFFF}, red = {0xFFFF, 0, 0};
  const uint8_t stripes[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
  struct Step {
    const uint8_t* pattern;
    HostColour foreground;
    int32_t index;
    bool isNew;
  } steps[] = {
      {kChecker, black, kLastPatternIndex - 1, true},
      {kChecker, black, kLastPatternIndex - 1, false},
      {kChecker, red, kLastPatternIndex, true},  // another colour is another pattern
      {stripes, black, 0, false},                // none left
      {kChecker, red, kLastPatternIndex, false},
      {kChecker, black, kLastPatternIndex - 1, false},
  };
  for (const Step& s : steps) {
    const PatternSlot slot = FindOrAddPattern(c, s.pattern, s.foreground, white);
    EXPECT_EQ(slot.index, s.index);
    EXPECT_EQ(slot.isNew, s.isNew);
  }
  ReleasePatterns(c);
}

// A drawing of more distinct patterns than the 16-bit index holds: the
// rest are filled solid in their first colour, and the summary says so.
TEST(CgmPatternTable, PatternsPastTheIndexAreFilledSolid) {
  testsupport::TempDir dir;
  constexpr int kShapes = kLastPatternIndex - kFirstPatternIndex + 1 + 2;
  std::string text = "picture 0 0 400 400\n";
  for (int i = 0; i < kShapes; ++i) {
    char line[96];
    snprintf(line, sizeof line, "rect %d %d %d %d fill=pattern:#ff8000:%016X\n", i % 300, i % 290, i % 300 + 20,
             i % 290 + 20, i + 1);
    text += line;
  }
  const std::string description = dir.File("many.txt"), output = dir.File("many.cgm");
  ASSERT_TRUE(testsupport::WriteFileBytes(description, std::vector<uint8_t>(text.begin(), text.end())));
  const testsupport::HostRun run =
      testsupport::RunFilterhost({"export", testsupport::BuildDir() + "/lib/cgmexport.so", description, output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\nnote:         2 patterned shapes were filled solid in their pattern's first colour"),
            std::string::npos)
      << run.out.substr(run.out.size() > 400 ? run.out.size() - 400 : 0);
  const CgmWalk walk = WalkCgm(testsupport::ReadFileBytes(output));
  ASSERT_TRUE(walk.ok) << walk.error;
  int tables = 0, lowest = INT16_MAX, highest = 0;
  std::vector<int> interior, fill;
  for (const CgmElement& e : walk.elements) {
    if (e.elementClass == 5 && e.elementId == 32) {
      ++tables;
      lowest = std::min(lowest, static_cast<int>(e.Int(0)));
      highest = std::max(highest, static_cast<int>(e.Int(0)));
    } else if (e.elementClass == 5 && e.elementId == 22) {
      interior = {e.Int(0)};
    } else if (e.elementClass == 5 && e.elementId == 23) {
      fill = {e.Int(0), e.Int(1), e.Int(2)};
    }
  }
  EXPECT_EQ(tables, kShapes - 2);
  EXPECT_EQ(lowest, kFirstPatternIndex);
  EXPECT_EQ(highest, kLastPatternIndex);
  // The last shapes: solid, in the pattern's first colour.
  EXPECT_EQ(interior, std::vector<int>({1}));
  EXPECT_EQ(fill, std::vector<int>({255, 128, 0}));
}

}  // namespace
