// The test-only element walker, checked on real CGM files written by other
// programs before it judges anything of ours.
#include <gtest/gtest.h>

#include <string>

#include "cgm/tests/support/cgm_walker.h"
#include "testsupport/corpus.h"
#include "testsupport/temp_dir.h"

namespace {

using cgmtest::CgmWalk;
using cgmtest::WalkCgm;

struct CorpusCase {
  const char* file;
  int polylines;  // POLYLINE elements the corpus notes count
  int polygons;
};

TEST(CgmWalker, ReadsEveryCorpusFileWithTheNotedPrimitives) {
  const std::string dir = testsupport::CorpusDir("cgm");
  if (dir.empty()) GTEST_SKIP() << testsupport::NoCorpus("cgm");
  const CorpusCase cases[] = {
      {"cgm_1STPRIZE.CGM", 47, 1},     {"cgm_727PLANE.CGM", 58, 1},      {"cgm_3-5DISKS.CGM", 20, 4},
      {"cgm_AIR-TERM.CGM", 15, 7},     {"cgm_techdraw.cgm", 1213, 0},    {"cgm_items.cgm", 1536, 8},
      {"cgm_nav1.cgm", 434, 26},       {"cgm_col_nav.cgm", 2156, 45},    {"cgm_tool.cgm", 440, 27},
      {"tika_plotutils-bin-cgm-v3.cgm", 105, 0},
  };
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = testsupport::ReadFileBytes(dir + "/" + c.file);
    ASSERT_FALSE(bytes.empty());
    const CgmWalk walk = WalkCgm(bytes);
    ASSERT_TRUE(walk.ok) << walk.error;
    EXPECT_EQ(walk.Count(4, 1), static_cast<size_t>(c.polylines));
    EXPECT_EQ(walk.Count(4, 7), static_cast<size_t>(c.polygons));
    EXPECT_EQ(walk.Count(0, 3), 1u);
  }
}

TEST(CgmWalker, ReadsTheMetafileDescriptionOfTechdraw) {
  const std::string dir = testsupport::CorpusDir("cgm");
  if (dir.empty()) GTEST_SKIP() << testsupport::NoCorpus("cgm");
  const CgmWalk walk = WalkCgm(testsupport::ReadFileBytes(dir + "/cgm_techdraw.cgm"));
  ASSERT_TRUE(walk.ok) << walk.error;
  const auto descriptions = walk.Find(1, 2);
  ASSERT_EQ(descriptions.size(), 1u);
  EXPECT_EQ(descriptions[0]->StringAt(0), "ATA Spec 100 Level 1 Class 1 MIL-D-28003A/BASIC-1");
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(CgmWalker, FollowsLongFormPartitionsAndPadding) {
  // BEGIN METAFILE "AB" (3 bytes + pad), a POLYLINE in two partitions of
  // 4 and 4 bytes, END METAFILE.
  const auto bytes = Bytes({0x00, 0x23, 2, 'A', 'B', 0,                    // 0/1, length 3, pad
                            0x80, 0x3F, 0x80, 0x04, 0, 1, 0, 2,            // 4/1 long, more, 4 bytes
                            0x00, 0x04, 0, 3, 0, 4,                        // last, 4 bytes
                            0x00, 0x40});
  const CgmWalk walk = WalkCgm(bytes);
  ASSERT_TRUE(walk.ok) << walk.error;
  ASSERT_EQ(walk.elements.size(), 3u);
  EXPECT_EQ(walk.elements[0].StringAt(0), "AB");
  EXPECT_EQ(walk.elements[1].partitions, 2);
  EXPECT_EQ(walk.elements[1].Int(3), 4);
}

TEST(CgmWalker, RejectsBrokenFraming) {
  const std::vector<std::vector<uint8_t>> broken = {
      Bytes({0x00, 0x23, 2, 'A'}),                                // cut short
      Bytes({0x00, 0x20, 0x80, 0x3F, 0x80, 0x00, 0x00, 0x40}),    // empty partition with more
      Bytes({0x00, 0x20, 0x00, 0x40, 0x00, 0x20}),                // data after the end
      Bytes({0x00, 0x20, 0x00, 0xA0, 0x00, 0x40}),                // END PICTURE outside a picture
      Bytes({0x00, 0x20}),                                        // no END METAFILE
  };
  for (size_t i = 0; i < broken.size(); ++i) {
    EXPECT_FALSE(WalkCgm(broken[i]).ok) << "case " << i;
  }
}

}  // namespace
