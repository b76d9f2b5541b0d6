// Scalable font resources on a machine in a folder: made for a TrueType
// file that is there, refused as Windows refuses them, and added.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "machine/machine.h"

namespace {

// Each test gets a fresh temporary directory as the machine's root, with folders standing for
// C:\WINDOWS\SYSTEM, and an empty list of font resources. Root and list are global to the process,
// so the destructor resets both before it deletes the tree; otherwise a later test would start
// with this one's fonts.
class FontResources : public ::testing::Test {
 protected:
  FontResources() {
    char pattern[] = "/tmp/fontres-XXXXXX";
    root_ = mkdtemp(pattern) != nullptr ? pattern : "";
    mkdir((root_ + "/c").c_str(), 0777);
    mkdir((root_ + "/c/WINDOWS").c_str(), 0777);
    mkdir((root_ + "/c/WINDOWS/SYSTEM").c_str(), 0777);
    StandInSetMachineRoot(root_.c_str());
    StandInClearFontResources();
  }
  ~FontResources() override {
    StandInSetMachineRoot(nullptr);
    StandInClearFontResources();
    std::string command = "rm -rf '" + root_ + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }
  // Returns void because ASSERT_NE needs that. A failed assertion leaves only this helper, and the
  // calling test goes on.
  static void Write(const char* path, const char* text) {
    HFILE file = _lcreat(path, 0);
    ASSERT_NE(file, HFILE_ERROR);
    _lwrite(file, text, static_cast<UINT>(strlen(text)));
    _lclose(file);
  }
  std::string root_;
};

TEST_F(FontResources, MadeOnceForAFontThatIsThere) {
  Write("C:\\WINDOWS\\SYSTEM\\TT0037M_.TTF", "true type bytes");
  const char* system = "C:\\WINDOWS\\SYSTEM\\";
  EXPECT_TRUE(CreateScalableFontResourceA(0, "C:\\WINDOWS\\SYSTEM\\TT0037M_.FOT", "TT0037M_.TTF", system));
  struct stat info;
  EXPECT_EQ(stat((root_ + "/c/WINDOWS/SYSTEM/TT0037M_.FOT").c_str(), &info), 0);
  // As on Windows: an existing resource file or a missing font fails.
  EXPECT_FALSE(CreateScalableFontResourceA(0, "C:\\WINDOWS\\SYSTEM\\TT0037M_.FOT", "TT0037M_.TTF", system));
  // TT0038M_.TTF was never written, so the call must fail and, as the next check shows, leave no
  // .FOT file behind.
  EXPECT_FALSE(CreateScalableFontResourceA(0, "C:\\WINDOWS\\SYSTEM\\TT0038M_.FOT", "TT0038M_.TTF", system));
  EXPECT_NE(stat((root_ + "/c/WINDOWS/SYSTEM/TT0038M_.FOT").c_str(), &info), 0);
  EXPECT_FALSE(CreateScalableFontResourceA(0, nullptr, "TT0037M_.TTF", system));

  // A bare name is found in the system directory; a missing one adds none.
  EXPECT_EQ(AddFontResourceA("TT0037M_.FOT"), 1);
  EXPECT_EQ(AddFontResourceA("TT0038M_.FOT"), 0);
  EXPECT_EQ(AddFontResourceA(""), 0);
  // The refused names must not be counted, so one entry remains, kept under its full path although
  // it was added by its bare name.
  ASSERT_EQ(StandInFontResourceCount(), 1);
  EXPECT_STREQ(StandInFontResource(0), "C:\\WINDOWS\\SYSTEM\\TT0037M_.FOT");
  EXPECT_STREQ(StandInFontResource(1), "");
}

TEST(PaintColours, BrushesAndTextSettings) {
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  ASSERT_NE(blue, nullptr);
  // Counted while the brush is alive, so deleting it must lower the count by exactly one.
  int live = StandInLiveGdiObjects();
  EXPECT_TRUE(DeleteObject(blue));
  EXPECT_EQ(StandInLiveGdiObjects(), live - 1);
  HDC screen = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  // SetTextColor returns the previous colour: first the new context's black, then the blue just
  // set. RGB keeps red in the low byte, so RGB(0, 0, 255) reads back as 0x00FF0000.
  EXPECT_EQ(SetTextColor(screen, RGB(0, 0, 255)), 0u);
  EXPECT_EQ(SetTextColor(screen, 0), 0x00FF0000u);
  // SetBkMode also returns the previous value, 2 (opaque) on a new context. An unknown mode or a
  // null context gives 0.
  EXPECT_EQ(SetBkMode(screen, 1), 2);
  EXPECT_EQ(SetBkMode(screen, 7), 0);
  EXPECT_EQ(SetBkMode(nullptr, 1), 0);
  DeleteDC(screen);
}

}  // namespace
