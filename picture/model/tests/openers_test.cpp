// Opening the conversion's source and destination: paths of any length,
// memory blocks, and the codes for missing, unknown and unopenable specs.
#include "picture/model/openers.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "picture/model/stream.h"
#include "picture/tests/support/memory_blocks.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::FileExists;
using testsupport::MemorySpec;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Closes whatever the openers left open, so one test never sees another's.
class Openers : public ::testing::Test {
 protected:
  // The two stream pointers are globals and outlive a test. A test that closes a stream itself
  // must null its global, or this closes it a second time.
  void TearDown() override {
    if (gSourceStream != nullptr) StreamClose(gSourceStream);
    if (gDestStream != nullptr) StreamClose(gDestStream);
    gSourceStream = nullptr;
    gDestStream = nullptr;
  }

  // A path well past 80 characters, as Linux temporary directories give.
  std::string LongPath(const std::string& name) {
    std::string deep = dir_.path();
    for (int i = 0; i < 3; ++i) {
      // Each level adds 41 characters with its slash, so three add 123 and pass the check for more
      // than 120 whatever the temporary path is.
      deep += "/a-directory-name-of-forty-characters-xx" + std::to_string(i);
      // mkdir makes one level at a time, so it runs inside the loop. The result is ignored because
      // a second call in the same test finds the directories already there.
      mkdir(deep.c_str(), 0700);
    }
    const std::string path = deep + "/" + name;
    EXPECT_GT(path.size(), 120u);
    return path;
  }

  TempDir dir_;
};

TEST_F(Openers, NoSpecOrUnknownTagNamesNothing) {
  // A first byte of zero sets a tagged spec apart from a path, and the second byte is the tag.
  const uint8_t unknown[16] = {0, 'x'};
  const uint8_t handleForm[16] = {0, 'p'};  // only the entry points open these
  EXPECT_EQ(OpenInputStream(nullptr), ERR_NO_INPUT);
  EXPECT_EQ(OpenInputStream(unknown), ERR_NO_INPUT);
  EXPECT_EQ(OpenInputStream(handleForm), ERR_NO_INPUT);
  EXPECT_EQ(gSourceStream, nullptr);
  EXPECT_EQ(OpenOutputStream(nullptr), ERR_NO_OUTPUT);
  EXPECT_EQ(OpenOutputStream(unknown), ERR_NO_OUTPUT);
  EXPECT_EQ(OpenOutputStream(handleForm), ERR_NO_OUTPUT);
  EXPECT_EQ(gDestStream, nullptr);
}

TEST_F(Openers, MissingPathsDoNotOpenAndAreNotCreated) {
  const std::string missing = dir_.File("missing.bin");
  EXPECT_EQ(OpenInputStream(missing.c_str()), ERR_OPEN_INPUT);
  EXPECT_EQ(gSourceStream, nullptr);
  EXPECT_EQ(OpenOutputStream(missing.c_str()), ERR_OPEN_OUTPUT);
  EXPECT_EQ(gDestStream, nullptr);
  // An opener that created the file would leave it behind here, which the error code alone would
  // not show.
  EXPECT_FALSE(FileExists(missing));
}

TEST_F(Openers, AFailedOpenForgetsTheEarlierStream) {
  const std::string path = dir_.File("present.bin");
  ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3}));
  ASSERT_EQ(OpenInputStream(path.c_str()), 0);
  ASSERT_EQ(OpenOutputStream(path.c_str()), 0);
  // The globals are not reset after these closes, so the null checks below show that a failing
  // opener clears them itself.
  StreamClose(gSourceStream);
  StreamClose(gDestStream);
  // Both are closed now: whatever happens below, TearDown must not close them.
  struct Forget {
    // Runs when the test body ends, which is before TearDown looks at the globals.
    ~Forget() { gSourceStream = gDestStream = nullptr; }
  } forget;
  const std::string missing = dir_.File("missing.bin");
  EXPECT_EQ(OpenInputStream(missing.c_str()), ERR_OPEN_INPUT);
  EXPECT_EQ(gSourceStream, nullptr);
  EXPECT_EQ(OpenOutputStream(missing.c_str()), ERR_OPEN_OUTPUT);
  EXPECT_EQ(gDestStream, nullptr);
}

TEST_F(Openers, LongPathsOpenForReadingAndForUpdate) {
  const std::string source = LongPath("source.bin");
  const std::string dest = LongPath("dest.bin");
  ASSERT_TRUE(WriteFileBytes(source, {'s', 'o', 'u', 'r', 'c', 'e'}));
  ASSERT_TRUE(WriteFileBytes(dest, {'o', 'l', 'd', ' ', 'd', 'a', 't', 'a'}));

  ASSERT_EQ(OpenInputStream(source.c_str()), 0);
  ASSERT_NE(gSourceStream, nullptr);
  char read[8] = {};
  // Asks for 8 items of one byte where the file has 6, so the short count comes back. The two
  // bytes left zero end the string for the comparison.
  EXPECT_EQ(StreamRead(read, 1, 8, gSourceStream), 6);
  EXPECT_STREQ(read, "source");
  EXPECT_EQ(StreamWrite("x", 1, 1, gSourceStream), -1) << "the source is read-only";

  // The destination is opened for update: what was written can be read back.
  ASSERT_EQ(OpenOutputStream(dest.c_str()), 0);
  ASSERT_NE(gDestStream, nullptr);
  EXPECT_EQ(StreamWrite("new", 1, 3, gDestStream), 3);
  // Reads and writes share one position, so without going back to the start the read would begin
  // after "new".
  ASSERT_EQ(StreamSeek(gDestStream, 0, 0), 0);
  char back[4] = {};
  EXPECT_EQ(StreamRead(back, 1, 3, gDestStream), 3);
  EXPECT_STREQ(back, "new");
  EXPECT_EQ(StreamClose(gDestStream), 0);
  gDestStream = nullptr;
  // Read only after the close, when buffered pages must have reached the file.
  const std::vector<uint8_t> written = ReadFileBytes(dest);
  // Guards the three-byte range below. The test leaves open whether the rest of "old data"
  // survives.
  ASSERT_GE(written.size(), 3u);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 3), "new");
}

TEST_F(Openers, MemoryBlocksOpenAsMemoryStreams) {
  void* block = RtMalloc(5);
  ASSERT_NE(block, nullptr);
  memcpy(block, "hello", 5);
  MemoryBlockSpec source = MemorySpec(block, 5);
  ASSERT_EQ(OpenInputStream(&source), 0);
  ASSERT_NE(gSourceStream, nullptr);
  char read[6] = {};
  EXPECT_EQ(StreamRead(read, 1, 5, gSourceStream), 5);
  EXPECT_STREQ(read, "hello");
  EXPECT_EQ(StreamClose(gSourceStream), 0);
  gSourceStream = nullptr;
  ASSERT_NE(source.data, 0u) << "the block comes back to its owner";
  // Frees through the spec and not through `block`, because the spec names the block that is the
  // caller's after the close.
  RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(source.data)));

  // Starts with no block and length 0. The stream has to allocate one and, by the time it is
  // closed, store its address and length in the spec, so `dest` must outlive the stream.
  MemoryBlockSpec dest = MemorySpec(nullptr, 0);
  ASSERT_EQ(OpenOutputStream(&dest), 0);
  ASSERT_NE(gDestStream, nullptr);
  EXPECT_EQ(StreamWrite("written", 1, 7, gDestStream), 7);
  ASSERT_EQ(StreamSeek(gDestStream, 0, 0), 0);
  char back[8] = {};
  EXPECT_EQ(StreamRead(back, 1, 7, gDestStream), 7) << "opened for update";
  EXPECT_EQ(StreamClose(gDestStream), 0);
  gDestStream = nullptr;
  ASSERT_NE(dest.data, 0u);
  EXPECT_EQ(dest.length, 7);
  void* written = reinterpret_cast<void*>(static_cast<uintptr_t>(dest.data));
  EXPECT_EQ(memcmp(written, "written", 7), 0);
  // The block made for the output belongs to the caller, who frees it with RtFree.
  RtFree(written);
}

}  // namespace
