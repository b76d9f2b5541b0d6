// The packed view of the host's import block and tab arrays: every field
// lands where the translator reads it, and packing back gives the host its
// own bytes with only the pads zeroed.
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>

#include "documents/wp51/entry/packed_blocks.h"

namespace {

TEST(Wp51BlockPacking, FieldsLandInThePackedViewAndComeBack) {
  uint8_t tabBytes[kWpTabArrayBytes];
  for (int i = 0; i < kWpTabArrayBytes; ++i) tabBytes[i] = static_cast<uint8_t>(0x40 + i);
  TabEntry* tabs = reinterpret_cast<TabEntry*>(tabBytes);
  ParagraphRecord paragraph = {};
  DocumentImportBlock host;
  uint8_t* hostBytes = reinterpret_cast<uint8_t*>(&host);
  for (size_t i = 0; i < sizeof(host); ++i) hostBytes[i] = static_cast<uint8_t>(i * 7 + 1);
  host.tabs = tabs;
  host.paragraph = &paragraph;
  host.alignment = 0x11223344;
  host.openSettingA = 0x55667788;
  host.storyKind = 5;
  host.columnGap = 0x01020304;
  host.openSettingB = 0x0A0B0C0D;
  const DocumentImportBlock original = host;

  WpImportView view;
  UnpackImportBlock(&host, &view);
  EXPECT_EQ(+view.alignment, 0x11223344);
  EXPECT_EQ(+view.openSettingA, 0x55667788);
  EXPECT_EQ(+view.storyKind, 5);
  EXPECT_EQ(+view.columnGap, 0x01020304);
  EXPECT_EQ(+view.openSettingB, 0x0A0B0C0D);
  EXPECT_TRUE(view.paragraph == &paragraph);
  EXPECT_EQ(view.colorIndex, original.colorIndex);
  // The tab array is packed in place: entry 3 starts at byte 21.
  WpTab third = GetPackedTab(view.tabs, 3);
  EXPECT_EQ(third.type, 0x40 + 24);
  EXPECT_EQ(third.leader, 0x40 + 25);
  EXPECT_EQ(third.decimal, 0x40 + 30);

  SetPackedTab(view.tabs, 19, WpTab{DOC_TAB_RIGHT, '.', -1, ','});
  view.charCount = 77;
  PackImportBlock(&view, &host);
  const uint8_t* before = reinterpret_cast<const uint8_t*>(&original);
  for (size_t i = 0; i < sizeof(host); ++i) {
    if (i == offsetof(DocumentImportBlock, pad59) || i == offsetof(DocumentImportBlock, pad85)) {
      EXPECT_EQ(hostBytes[i], 0) << i;
    } else if (i < offsetof(DocumentImportBlock, charCount) || i >= offsetof(DocumentImportBlock, charCount) + 4) {
      EXPECT_EQ(hostBytes[i], before[i]) << i;
    }
  }
  EXPECT_EQ(+host.charCount, 77);
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(tabs[i].tabType, 0x40 + 8 * i) << i;
    EXPECT_EQ(tabs[i].decimalChar, 0x40 + 8 * i + 6) << i;
    EXPECT_EQ(tabs[i].pad7, 0) << i;
  }
  EXPECT_EQ(tabs[19].tabType, DOC_TAB_RIGHT);
  EXPECT_EQ(+tabs[19].tabPosition, -1);
  EXPECT_EQ(tabs[19].decimalChar, ',');
  EXPECT_EQ(tabs[19].pad7, 0);
}

}  // namespace
