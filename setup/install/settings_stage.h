// The settings files an install writes (the INI files, the registry,
// AUTOEXEC.BAT), each written once: every INI change goes into a staged
// copy beside its file, and the copies take their files' names at the end
// of the settings steps, one rename each. A stop at any point leaves each
// file as it was or as a complete install leaves it; the summary names
// those not written.
#pragma once

#include <string>
#include <vector>

namespace setup {

// How the summary names the machine's registry file.
constexpr char kRegistryFile[] = "REGISTRY.REG";

// Starts an install's record of its settings files: `planned` are those it
// will write (named as the summary gives them), none written yet; staged
// copies of an earlier attempt are dropped.
void PlanSettingsFiles(const std::vector<std::string>& planned);
// Marks a planned settings file written.
void SettingsFileWritten(const std::string& name);
// The planned settings files not written, in the plan's order.
std::vector<std::string> SettingsFilesNotWritten();

// The staged copy (a Windows path) that stands for the INI file `file` (a
// bare name is in the Windows directory) until the commit, made on the
// first call; empty when it cannot be made, `why` then saying why (a
// read-only file, one that is not a regular file, no space).
std::string StagedIniFile(const char* file, std::string& why);
// Renames every staged copy over its file; false when one could not be,
// `failure` then naming the first with the system's reason. Each copy that
// takes its name is marked written.
bool CommitStagedIniFiles(std::string& failure);

}  // namespace setup
