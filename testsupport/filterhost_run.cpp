/*
 * Runs the built host program and checks how it fails. Paths are worked out from the environment
 * at each call, and every run goes through RunFilterhost, which gathers exit code, output and
 * errors.
 */
#include "filterhost_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "oracle_tools.h"
#include "temp_dir.h"

namespace testsupport {

std::string BuildDir() {
  const char* dir = getenv("BUILD_DIR");
  return dir != nullptr ? dir : ".";
}

std::string Filterhost() { return BuildDir() + "/bin/filterhost"; }

std::string Wmffilter() { return BuildDir() + "/lib/wmffilter.so"; }

HostRun RunFilterhost(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {Filterhost()};
  argv.insert(argv.end(), args.begin(), args.end());
  HostRun host;
  const ToolRun run = RunToolCollecting(argv, &host.out);
  host.exitCode = run.status;
  host.err = run.errors;
  return host;
}

bool HasLine(const std::string& text, const std::string& line) {
  // The added newline lets the first line match like the others. The line must also end in a
  // newline, so an unfinished last line is not found.
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The run without a temporary directory comes last because TMPDIR is not pointed back here; a
// caller that goes on must do that itself.
void ExpectFailuresSayWhy(const std::vector<HostFailure>& failures, const std::vector<std::string>& convert,
                          const std::string& output, const PrivateTmpdir& tmp) {
  for (const HostFailure& f : failures) {
    SCOPED_TRACE(f.args.size() > 1 ? f.args[1] + " " + f.message : f.message);
    const HostRun run = RunFilterhost(f.args);
    EXPECT_EQ(run.exitCode, f.exitCode) << run.out << run.err;
    EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(output));
    // Checked after each run, so a leftover is reported under the failure that made it.
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }

  // No temporary directory: the converter's own code, by name.
  PrivateTmpdir::Point(tmp.path() + "/absent");
  const HostRun run = RunFilterhost(convert);
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_TRUE(HasLine(run.out, "result:       1 ERR_TEMP_FILE")) << run.out;
  EXPECT_FALSE(FileExists(output));
}

}  // namespace testsupport
