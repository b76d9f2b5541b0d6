// word6trans as the host loads it: its four entries, LibMain's answer, and
// Match's test of a file's first word.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "hostif/document_blocks.h"
#include "kernel/kernel.h"
#include "module/module.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace {

typedef int32_t(__attribute__((cdecl)) * LibMainProc)(HINSTANCE instance, uint32_t unused);

class Word6Module : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((testsupport::BuildDir() + "/lib/word6trans.so").c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

TEST_F(Word6Module, ExportsItsFourEntries) {
  for (const char* name : {"Match", "Import", "Export", "LibMain"}) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  auto libMain = reinterpret_cast<LibMainProc>(GetProcAddress(module_, "LibMain"));
  ASSERT_NE(libMain, nullptr);
  EXPECT_EQ(libMain(module_, 0), 1);
}

TEST_F(Word6Module, MatchKnowsWordFilesAndCompoundFiles) {
  auto match = reinterpret_cast<DocumentMatchProc>(GetProcAddress(module_, "Match"));
  ASSERT_NE(match, nullptr);
  testsupport::TempDir dir;
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t answer;
  } cases[] = {
      {{0xDC, 0xA5, 0x65, 0x00}, 1},  // a Word 6 file header
      {{0xD0, 0xCF, 0x11, 0xE0}, 1},  // a compound file
      {{0xA5, 0xDC}, 0},              // the other byte order
      {{0xDC}, 0},                    // too short
      {{}, 0},
  };
  for (const Case& c : cases) {
    std::string path = dir.File("probe.bin");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
    HFILE file = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    _llseek(file, 1, 0);  // Match reads from the start wherever the file stands
    EXPECT_EQ(match(static_cast<uint32_t>(file), 0, 0), c.answer) << c.bytes.size();
    _lclose(file);
  }
  EXPECT_EQ(match(0x7FF0, 0, 0), 0);  // no such handle
}

}  // namespace
