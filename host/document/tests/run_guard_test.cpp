// A translator whose story never ends is stopped after more runs than its
// document can give: twice its bytes, and a million to spare, so no fixed
// count refuses a long document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

TEST(RunGuard, AnEndlessStoryIsStoppedAtABoundSetByTheSourcesLength) {
  const std::string endless = ts::BuildDir() + "/tests/host_fixture_endless_story.so";
  const struct {
    size_t sourceBytes;
    std::string runs;
  } cases[] = {{10, "1000020"}, {700000, "2400000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sourceBytes);
    ts::TempDir dir;
    const std::string source = dir.File("story.end"), output = dir.File("out.txt");
    ASSERT_TRUE(ts::WriteFileBytes(source, std::vector<uint8_t>(c.sourceBytes, 'x')));
    const ts::HostRun run = ts::RunFilterhost({"import", endless, source, output});
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.err, "filterhost: stopped the import after " + c.runs + " runs, more than a document of " +
                           std::to_string(c.sourceBytes) +
                           " bytes gives (2 x its bytes + 1000000): the translator does not end its story\n");
    EXPECT_EQ(ts::DirectoryEntries(dir.path()), std::vector<std::string>{"story.end"});
  }
}

}  // namespace
