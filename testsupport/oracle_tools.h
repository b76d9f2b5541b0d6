// Running independent command-line tools (netpbm, ImageMagick, libwmf,
// LibreOffice, ...) from tests, to make inputs or to read outputs back.
// A test whose tool is not installed is skipped, never failed.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The full path of a program found on PATH, or "" when it is absent.
std::string FindTool(const std::string& name);

struct ToolRun {
  int status = -1;     // exit status; -1 when it could not run or was killed
  std::string errors;  // what it wrote to stderr
  bool ok() const { return status == 0; }
};

// Runs argv[0] (looked up on PATH) with the arguments that follow. stdin
// comes from stdinPath and stdout goes to stdoutPath when they are given,
// else /dev/null; stderr is collected.
ToolRun RunTool(const std::vector<std::string>& argv, const std::string& stdinPath = "",
                const std::string& stdoutPath = "");

// Runs the program as RunTool does, stdin from /dev/null, and collects what
// it writes to stdout into *output (stderr into the result's errors).
ToolRun RunToolCollecting(const std::vector<std::string>& argv, std::string* output);

}  // namespace testsupport

// Skips the current test when a program is not on PATH. Use in a TEST body
// or a fixture's SetUp.
#define SKIP_WITHOUT_TOOL(name)                                            \
  do {                                                                     \
    if (::testsupport::FindTool(name).empty()) {                           \
      GTEST_SKIP() << "'" << (name) << "' is not installed";               \
    }                                                                      \
  } while (0)

// Runs a tool and fails the current test (fatally) when it does not exit 0.
#define ASSERT_TOOL_RUNS(...)                                              \
  do {                                                                     \
    const ::testsupport::ToolRun run_ = ::testsupport::RunTool(__VA_ARGS__); \
    ASSERT_TRUE(run_.ok()) << "exit " << run_.status << ": " << run_.errors; \
  } while (0)
