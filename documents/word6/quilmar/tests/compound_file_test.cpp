// The compound-file reader and the quilmar program on compound files that
// libgsf builds at test time: every stream comes back byte for byte, from
// the mini stream and from ordinary sectors, and damaged files are refused.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "documents/word6/quilmar/compound_file.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

class GsfCompound : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::FindTool("gsf").empty()) GTEST_SKIP() << "'gsf' (libgsf-bin) is not installed";
    ASSERT_FALSE(dir_.path().empty());
  }

  // A compound file holding one stream per (name, size), made by gsf.
  std::string Build(const std::vector<std::pair<std::string, size_t>>& streams) {
    std::vector<std::string> argv = {"gsf", "createole", dir_.File("compound.ole")};
    uint32_t seed = 1;
    for (const auto& [name, size] : streams) {
      std::string path = dir_.File(name);
      EXPECT_TRUE(WriteFileBytes(path, Pattern(size, seed++)));
      argv.push_back(path);
    }
    testsupport::ToolRun run = testsupport::RunTool(argv);
    EXPECT_TRUE(run.ok()) << run.errors;
    return dir_.File("compound.ole");
  }

  testsupport::TempDir dir_;
};

TEST_F(GsfCompound, EveryStreamComesBackByteForByte) {
  // Below the 4096-byte cutoff streams live in the mini stream; a large one
  // takes enough FAT sectors to need the table's extension (DIFAT).
  std::vector<std::pair<std::string, size_t>> streams = {
      {"WordDocument", 6000}, {"Small", 100}, {"Empty", 0}, {"Edge", 4096}, {"JustBelow", 4095}, {"Big", 8u << 20},
  };
  std::string compound = Build(streams);
  std::vector<uint8_t> file = ReadFileBytes(compound);
  ASSERT_FALSE(file.empty());
  for (const auto& [name, size] : streams) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> stream;
    ASSERT_EQ(ReadCompoundStream(file.data(), file.size(), name, stream), CompoundResult::kOk);
    EXPECT_EQ(stream, ReadFileBytes(dir_.File(name)));
  }
  std::vector<uint8_t> stream;
  EXPECT_EQ(ReadCompoundStream(file.data(), file.size(), "wordDOCUMENT", stream), CompoundResult::kOk);
  EXPECT_EQ(stream.size(), 6000u);
  EXPECT_EQ(ReadCompoundStream(file.data(), file.size(), "Missing", stream), CompoundResult::kNoSuchStream);
}

TEST_F(GsfCompound, DamagedFilesAreRefusedNotFollowed) {
  std::string compound = Build({{"WordDocument", 9000}, {"Small", 300}});
  const std::vector<uint8_t> good = ReadFileBytes(compound);
  ASSERT_GT(good.size(), 1536u);
  std::vector<uint8_t> stream;
  struct Case {
    const char* what;
    size_t size;                                  // the file cut to this size (0: whole)
    std::vector<std::pair<size_t, uint8_t>> set;  // bytes changed
    CompoundResult result;
  } cases[] = {
      {"no signature", 0, {{0, 0}}, CompoundResult::kNotCompound},
      {"header only", 512, {}, CompoundResult::kDamaged},
      {"cut short", 1024, {}, CompoundResult::kDamaged},
      {"odd sector size", 0, {{0x1E, 10}}, CompoundResult::kDamaged},
      {"more FAT sectors than the file", 0, {{0x2C, 0xFF}, {0x2D, 0xFF}}, CompoundResult::kDamaged},
      {"directory outside the file", 0, {{0x30, 0xFF}, {0x31, 0xFF}, {0x32, 0}}, CompoundResult::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    if (c.size != 0) bytes.resize(c.size);
    for (const auto& [at, value] : c.set) bytes[at] = value;
    EXPECT_EQ(ReadCompoundStream(bytes.data(), bytes.size(), "WordDocument", stream), c.result);
  }
  // Every FAT entry pointing at sector 0: each chain loops, and ends.
  std::vector<uint8_t> looping = good;
  uint32_t fatSector = looping[0x4C] | (looping[0x4D] << 8);
  size_t fat = (fatSector + 1) * 512;
  for (size_t i = 0; i < 512; i += 4) looping[fat + i] = looping[fat + i + 1] = looping[fat + i + 2] = looping[fat + i + 3] = 0;
  EXPECT_EQ(ReadCompoundStream(looping.data(), looping.size(), "WordDocument", stream), CompoundResult::kDamaged);
}

// The program: writes the stream to "__xls.$$$" in the current directory,
// takes the stream's name after the last '|', and never writes through a
// file or link already there.
TEST_F(GsfCompound, ProgramWritesTheStreamBesideItsCaller) {
  std::string compound = Build({{"WordDocument", 5000}});
  std::string odd = dir_.File("a |b \"c\".doc");
  ASSERT_EQ(rename(compound.c_str(), odd.c_str()), 0);
  std::string helper = testsupport::BuildDir() + "/lib/quilmar.dll";
  char absolute[PATH_MAX];
  ASSERT_NE(realpath(helper.c_str(), absolute), nullptr);
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);

  testsupport::ToolRun run = testsupport::RunTool({absolute, odd + "|WordDocument"});
  EXPECT_TRUE(run.ok()) << run.errors;
  EXPECT_EQ(ReadFileBytes(dir_.File("__xls.$$$")), ReadFileBytes(dir_.File("WordDocument")));

  // Already there: refused, and the file is left as it was.
  run = testsupport::RunTool({absolute, odd, "WordDocument"});
  EXPECT_FALSE(run.ok());
  unlink(dir_.File("__xls.$$$").c_str());
  std::string target = dir_.File("target");
  ASSERT_TRUE(WriteFileBytes(target, {'x'}));
  ASSERT_EQ(symlink(target.c_str(), dir_.File("__xls.$$$").c_str()), 0);
  run = testsupport::RunTool({absolute, odd + "|WordDocument"});
  EXPECT_FALSE(run.ok());
  EXPECT_EQ(ReadFileBytes(target), std::vector<uint8_t>{'x'});
  unlink(dir_.File("__xls.$$$").c_str());

  // No such stream, no such file, no stream named: a failure and no output.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {absolute, odd + "|Nothing"}, {absolute, dir_.File("missing") + "|WordDocument"}, {absolute, odd}}) {
    run = testsupport::RunTool(args);
    EXPECT_FALSE(run.ok());
    EXPECT_FALSE(testsupport::FileExists(dir_.File("__xls.$$$")));
  }
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
}

}  // namespace
