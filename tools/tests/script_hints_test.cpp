// The project's scripts, as a person first meets them: run without what
// they need they say how to get it, and the commands they print run as
// printed from the checkout's root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/document_text.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;
namespace fs = std::filesystem;

namespace {

TEST(ScriptHints, SideBySideWithoutABuildPrintsItsUsage) {
  ts::TempDir dir;
  // no-build is only named, never created, so the script meets a missing build directory.
  const ts::ToolRun run =
      ts::RunTool({"bash", ts::CheckoutFile("bench/side_by_side.sh"), dir.File("no-build")}, "", dir.File("out"));
  EXPECT_EQ(run.status, 2) << run.errors;
  EXPECT_NE(run.errors.find("no build directory " + dir.File("no-build")), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("usage: "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF"),
            std::string::npos)
      << run.errors;
  // The complaint and usage go to stderr alone; stdout stays empty.
  EXPECT_EQ(ts::ReadTextFile(dir.File("out")), "");
}

// make_demo.sh ends with the command that installs onto the machine it made.
TEST(ScriptHints, MakeDemoEndsWithACommandThatRuns) {
  SKIP_WITHOUT_TOOL("mscompress");
  ts::TempDir dir;
  std::error_code error;
  // build is a real folder whose bin links to this build's, so the printed build/bin/setupmain
  // resolves from the temporary folder. A failure here also makes the link below fail, which the
  // one check catches.
  fs::create_directory(dir.File("build"), error);
  fs::create_directory_symlink(ts::BuildDir() + "/bin", dir.File("build/bin"), error);
  ASSERT_FALSE(error) << error.message();
  const std::string machine = dir.File("machine");
  // bash -c hands the words after its script over as $0, $1 and $2 (folder, make_demo.sh,
  // machine), so these paths need no quoting of their own.
  const ts::ToolRun made =
      ts::RunTool({"bash", "-c", "cd \"$0\" && \"$1\" \"$2\"", dir.path(), ts::CheckoutFile("setup/demo/make_demo.sh"),
                   machine},
                  "", dir.File("made"));
  ASSERT_EQ(made.status, 0) << made.errors;
  const std::string said = ts::ReadTextFile(dir.File("made"));
  // The last line indented by two blanks holds the command; hint + 3 skips the newline and both
  // blanks, and the final newline is dropped below.
  const size_t hint = said.rfind("\n  ");
  ASSERT_NE(hint, std::string::npos) << said;
  std::string command = said.substr(hint + 3);
  if (!command.empty() && command.back() == '\n') command.pop_back();
  EXPECT_EQ(command.rfind("build/bin/setupmain --machine " + machine + " ", 0), 0u) << command;
  // The command is joined into the shell text, not passed as an argument, so bash parses it as if
  // typed.
  const ts::ToolRun installed = ts::RunTool({"bash", "-c", "cd \"$0\" && " + command, dir.path()}, "", dir.File("out"));
  EXPECT_EQ(installed.status, 0) << installed.errors << ts::ReadTextFile(dir.File("out"));
  EXPECT_TRUE(fs::is_directory(machine + "/c/DORVEL")) << ts::ReadTextFile(dir.File("out"));
}

}  // namespace
