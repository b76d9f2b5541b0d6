// The built host program, `filterhost`, run on the built wmffilter module
// as a person runs it: its exit code and what it printed.
#pragma once

#include <string>
#include <vector>

#include "testsupport/private_tmpdir.h"

namespace testsupport {

// The build tree ($BUILD_DIR, else the current directory), the host program
// and the module in it.
std::string BuildDir();
std::string Filterhost();
std::string Wmffilter();

struct HostRun {
  int exitCode = -1;  // -1 when it could not run or was killed
  std::string out;
  std::string err;
};

// Runs filterhost with the arguments. Its output is collected through
// pipes, so nothing is written under TMPDIR, which a test may point
// elsewhere (or nowhere) while it runs.
HostRun RunFilterhost(const std::vector<std::string>& args);

// Whether the text holds the line whole.
bool HasLine(const std::string& text, const std::string& line);

// A filterhost run that must fail: its arguments, its exit code and what
// its message on stderr holds.
struct HostFailure {
  std::vector<std::string> args;
  int exitCode;
  std::string message;
};

// Runs every failure: each exits with its code, says why, and leaves
// neither `output` nor anything in `tmp`. Then, with TMPDIR pointing at a
// directory that does not exist, the conversion `convert` fails with the
// converter's own ERR_TEMP_FILE and leaves no output either.
void ExpectFailuresSayWhy(const std::vector<HostFailure>& failures, const std::vector<std::string>& convert,
                          const std::string& output, const PrivateTmpdir& tmp);

}  // namespace testsupport
