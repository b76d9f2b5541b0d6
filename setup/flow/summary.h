// What the setup did, said in a few lines at its end: the outcome, the
// destination, the files installed and those the install lacks, and where
// the installer engine's log is.
#pragma once

#include <string>

namespace setup {

// The summary of a setup that ends with process status `status`.
std::string SetupSummary(int status);

}  // namespace setup
