// Every command the README prints runs as printed, from the checkout's root,
// on the shipped samples: each line of an indented or fenced block runs in a
// scratch copy of the root whose build/bin and build/lib are this build's,
// so outputs land in the scratch folder and the checkout stays as it was.
// Blocks that hold no commands are named below (a fenced block marked
// `text`, and the setup's response lines).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

struct Command {
  std::string file;
  int line;
  std::string text;
  bool firstOfBlock;
};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Blocks of lines that are not commands, by their first line: the response
// file's lines (which setupmain --help lists the same; the setup's tests
// compare them).
bool StartsATextBlock(const Command& command) { return StartsWith(command.text, "TYPE 2|3|4|6 "); }

// Drops the blocks that hold no commands.
std::vector<Command> CommandsOnly(const std::vector<Command>& lines) {
  std::vector<Command> commands;
  bool text = false;
  for (const Command& line : lines) {
    if (line.firstOfBlock) text = StartsATextBlock(line);
    if (!text) commands.push_back(line);
  }
  return commands;
}

// The commands of one markdown file, in order. An indented block starts
// after a blank line with a line of four spaces; a line ending in `\` goes
// on to the next.
std::vector<Command> CommandsOf(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  std::vector<Command> commands;
  std::string line, previous;
  bool fenced = false, fencedCommands = false, indented = false, continued = false;
  for (int number = 1; std::getline(in, line); ++number, previous = line) {
    if (StartsWith(line, "```")) {
      fenced = !fenced;
      fencedCommands = fenced && line.substr(3).find("text") == std::string::npos;
      continue;
    }
    std::string text;
    if (fenced) {
      if (!fencedCommands || Blank(line)) continue;
      text = line;
    } else {
      indented = StartsWith(line, "    ") && (indented || Blank(previous));
      if (!indented || Blank(line)) continue;
      text = line.substr(4);
    }
    const bool first = fenced ? Blank(previous) || StartsWith(previous, "```") : Blank(previous);
    if (continued)
      commands.back().text += "\n" + text;
    else
      commands.push_back({name, number, text, first});
    continued = !text.empty() && text.back() == '\\';
  }
  return CommandsOnly(commands);
}

// The README's commands, then those of the pages under docs/, if any.
std::vector<Command> DocumentedCommands() {
  std::vector<Command> commands = CommandsOf(ts::CheckoutFile("README.md"), "README.md");
  const fs::path docs = ts::CheckoutFile("docs");
  std::error_code ignored;
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(docs, ignored))
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  for (const fs::path& page : pages) {
    std::vector<Command> more = CommandsOf(page.string(), "docs/" + page.filename().string());
    commands.insert(commands.end(), more.begin(), more.end());
  }
  return commands;
}

// Set-up commands install packages and build, as root, and the build's own
// `ninja -C build ...` lines are what this build already did.
bool RunsHere(const Command& command) {
  return !StartsWith(command.text, "./tools/setup.sh ") && !StartsWith(command.text, "ninja -C build ");
}

// The checkout's root as the commands see it: the samples copied, setup/
// linked (its scripts only read), and build/ a folder of its own whose bin
// and lib are this build's.
bool MakeRoot(const std::string& root) {
  std::error_code error;
  fs::copy(ts::CheckoutFile("samples"), root + "/samples", fs::copy_options::recursive, error);
  if (error) return false;
  fs::create_directory_symlink(ts::CheckoutFile("setup"), root + "/setup", error);
  if (error) return false;
  fs::create_directory(root + "/build", error);
  if (error) return false;
  for (const char* dir : {"bin", "lib"}) {
    fs::create_directory_symlink(ts::BuildDir() + "/" + dir, root + "/build/" + dir, error);
    if (error) return false;
  }
  return true;
}

TEST(ReadmeCommands, EveryPrintedCommandRunsAsPrinted) {
  const std::vector<Command> commands = DocumentedCommands();
  // The extraction itself: a README whose blocks it missed would pass.
  bool sawFilterhost = false, sawSetupmain = false;
  for (const Command& command : commands) {
    sawFilterhost = sawFilterhost || StartsWith(command.text, "build/bin/filterhost import ");
    sawSetupmain = sawSetupmain || StartsWith(command.text, "build/bin/setupmain ");
    EXPECT_FALSE(StartsWith(command.text, "TYPE ")) << "a response file's lines are no commands";
  }
  ASSERT_TRUE(sawFilterhost && sawSetupmain) << commands.size() << " commands found";
  SKIP_WITHOUT_TOOL("antiword");
  SKIP_WITHOUT_TOOL("mscompress");

  ts::TempDir dir;
  const std::string root = dir.File("root");
  ASSERT_TRUE(fs::create_directory(root));
  ASSERT_TRUE(MakeRoot(root));
  fs::create_directory(dir.File("tmp"));
  for (const Command& command : commands) {
    if (!RunsHere(command)) continue;
    SCOPED_TRACE(command.file + ":" + std::to_string(command.line) + ": " + command.text);
    const ts::ToolRun run = ts::RunTool(
        {"env", "TMPDIR=" + dir.File("tmp"), "bash", "-c", "cd \"$0\" && " + command.text, root}, "",
        dir.File("stdout"));
    EXPECT_EQ(run.status, 0) << run.errors << ts::ReadTextFile(dir.File("stdout"));
  }
  // Nothing was written into the checkout's samples.
  EXPECT_EQ(ts::DirectoryEntries(root + "/samples"), ts::DirectoryEntries(ts::CheckoutFile("samples")));
}

}  // namespace
