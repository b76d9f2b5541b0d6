// Device contexts, the screen's format, objects and map modes.
#include <gtest/gtest.h>

#include <memory>

#include "gdi/gdi.h"
#include "gdi/gdi_objects.h"

namespace {

TEST(GdiScreen, DeviceCapsFollowTheScreenFormatTestsSet) {
  HDC ic = CreateICA("display", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(ic, PLANES), 1);
  // The context already exists here, so the new format must show through it without a new
  // CreateICA; 8 bits on 1 plane give 1 << 8 = 256 colours.
  StandInSetScreenFormat(8, 1);
  StandInSetScreenDpi(120);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 120);
  EXPECT_EQ(GetDeviceCaps(ic, NUMCOLORS), 256);
  // The screen format outlives this test, and the mapping cases below count on 96 dpi.
  StandInSetScreenFormat(24, 1);
  StandInSetScreenDpi(96);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
  EXPECT_TRUE(DeleteDC(ic));
  EXPECT_FALSE(DeleteDC(ic));  // a stale handle is refused, not followed
  EXPECT_EQ(CreateICA("PRINTER", nullptr, nullptr, nullptr), nullptr);
}

TEST(GdiMapping, LPtoDPScalesByTheMapModeAtTheScreenResolution) {
  HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  // One inch is 1440 twips, 100 LOENGLISH units or 2540 HIMETRIC units, so each x comes to 96
  // pixels at 96 dpi.
  struct Case {
    int mode;
    POINT in, out;
  } cases[] = {
      {MM_TEXT, {1440, 720}, {1440, 720}},
      {MM_TWIPS, {1440, 720}, {96, -48}},   // y up
      {MM_LOENGLISH, {100, -50}, {96, 48}},
      {MM_HIMETRIC, {2540, 0}, {96, 0}},
      {MM_ANISOTROPIC, {7, 9}, {7, 9}},
  };
  for (const Case& c : cases) {
    SetMapMode(ic, c.mode);
    POINT p = c.in;
    ASSERT_TRUE(LPtoDP(ic, &p, 1));
    EXPECT_EQ(p.x, c.out.x) << c.mode;
    EXPECT_EQ(p.y, c.out.y) << c.mode;
  }
  // A refused mode leaves the current one in place, which is the last of the cases above.
  EXPECT_EQ(SetMapMode(ic, 99), 0);
  EXPECT_EQ(GetMapMode(ic), MM_ANISOTROPIC);
  DeleteDC(ic);
}

TEST(GdiObjects, SelectedObjectsCannotBeDeletedAndStockOnesNever) {
  auto font = std::make_unique<wingdi::FontObject>();
  HGDIOBJ handle = wingdi::RegisterGdiObject(std::move(font));
  // Counted after registering, so the one deletion below gives live - 1; stock fonts made on first
  // use are not counted.
  const int live = StandInLiveGdiObjects();
  HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  HGDIOBJ old = SelectObject(ic, handle);
  EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
  EXPECT_FALSE(DeleteObject(handle));
  // Putting the stock font back releases the handle, as DeleteObject refuses a font while a
  // context holds it.
  EXPECT_EQ(SelectObject(ic, old), handle);
  EXPECT_TRUE(DeleteObject(handle));
  EXPECT_FALSE(DeleteObject(handle));
  EXPECT_FALSE(DeleteObject(GetStockObject(SYSTEM_FONT)));
  EXPECT_EQ(StandInLiveGdiObjects(), live - 1);
  // Handle numbers only go up, so the erased one cannot name a newer object.
  EXPECT_EQ(SelectObject(ic, handle), nullptr);
  DeleteDC(ic);
}

}  // namespace
