// One set of errors across every filterhost command: a directory given as
// the source, an output that is the source under another name, an option
// nobody knows, a missing temporary directory and an empty source, each
// with its message and exit code; nothing written where it was refused.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string Module(const char* name) { return ts::BuildDir() + "/lib/" + name + ".so"; }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A command up to its source: the command, its options and the library;
// whether an output follows the source, and whether one must.
struct Command {
  std::vector<std::string> head;
  bool takesOutput;
  bool needsOutput;
};

std::vector<Command> EveryCommand() {
  return {
      {{"import", Module("wmffilter")}, true, true},
      {{"import", "--raw", Module("wmffilter")}, true, true},
      {{"export", Module("wmffilter")}, true, true},
      {{"import", Module("pcximport")}, true, true},
      {{"import", Module("bmpimport")}, true, true},
      {{"export", Module("cgmexport")}, true, true},
      {{"import", Module("word6trans")}, true, false},
      {{"import", "--listing", Module("wp51trans")}, true, false},
      {{"export", Module("word6trans")}, true, true},
      {{"export", Module("wp51trans")}, true, true},
      {{"import", "--columns", Module("texttrans")}, false, false},
      {{"export", Module("texttrans")}, true, true},
  };
}

std::vector<std::string> Args(const Command& command, const std::string& source, const std::string& output) {
  std::vector<std::string> args = command.head;
  args.push_back(source);
  if (!output.empty()) args.push_back(output);
  return args;
}

std::string Trace(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

TEST(HostErrors, ADirectoryAsTheSourceIsOneMessageAndExitSeven) {
  ts::TempDir dir;
  const std::string folder = dir.File("folder"), output = dir.File("out");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  for (const Command& command : EveryCommand()) {
    for (bool withOutput : {false, true}) {
      if (withOutput ? !command.takesOutput : command.needsOutput) continue;
      const std::vector<std::string> args = Args(command, folder, withOutput ? output : "");
      SCOPED_TRACE(Trace(args));
      const ts::HostRun run = ts::RunFilterhost(args);
      EXPECT_EQ(run.exitCode, 7);
      EXPECT_EQ(run.err, "filterhost: source " + folder + " is a directory\n");
      EXPECT_EQ(run.out, "");
    }
  }
  // A directory where the library belongs is named as one too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"describe", folder}, {"import", folder, output, output}}) {
    SCOPED_TRACE(Trace(args));
    const ts::HostRun run = ts::RunFilterhost(args);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "filterhost: library " + folder + " is a directory\n");
  }
  EXPECT_EQ(ts::DirectoryEntries(dir.path()), std::vector<std::string>{"folder"});
}

// The output renamed over at the end would replace the source: refused
// before anything is read or written, under every name the file has.
TEST(HostErrors, AnOutputThatIsTheSourceIsRefusedBeforeAnythingIsWritten) {
  ts::TempDir dir;
  const std::string source = dir.File("source"), alias = dir.File("alias"), twin = dir.File("twin");
  const std::vector<uint8_t> original = Bytes("the only copy\n");
  ASSERT_TRUE(ts::WriteFileBytes(source, original));
  ASSERT_EQ(symlink(source.c_str(), alias.c_str()), 0);
  ASSERT_EQ(link(source.c_str(), twin.c_str()), 0);
  for (const Command& command : EveryCommand()) {
    if (!command.takesOutput) continue;
    for (const std::string& output : {source, dir.path() + "/./source", alias, twin}) {
      const std::vector<std::string> args = Args(command, source, output);
      SCOPED_TRACE(Trace(args));
      const ts::HostRun run = ts::RunFilterhost(args);
      EXPECT_EQ(run.exitCode, 7);
      EXPECT_EQ(run.err, "filterhost: output " + output + " is the source " + source + " itself; name another output\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(ts::ReadFileBytes(source), original);
    }
  }
  EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"alias", "source", "twin"}));
}

TEST(HostErrors, AnOutputThatIsADirectoryIsRefusedBeforeTheImport) {
  ts::TempDir dir;
  const std::string folder = dir.File("folder");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const ts::HostRun run = ts::RunFilterhost({"import", Module("wmffilter"), ts::BundledSample("shapes.wmf"), folder});
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(run.err, "filterhost: cannot write output " + folder + ": Is a directory\n");
  EXPECT_EQ(run.out, "") << "refused before the translator ran";
}

TEST(HostErrors, AnUnknownOptionIsNamed) {
  ts::TempDir dir;
  const std::string source = dir.File("source"), output = dir.File("out");
  ASSERT_TRUE(ts::WriteFileBytes(source, Bytes("x")));
  std::vector<std::vector<std::string>> runs = {{"describe", "--nonsense", Module("wmffilter")}};
  for (const Command& command : EveryCommand()) {
    std::vector<std::string> args = Args(command, source, command.needsOutput ? output : "");
    args.insert(args.begin() + 1, "--nonsense");
    runs.push_back(args);
  }
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(Trace(args));
    const ts::HostRun run = ts::RunFilterhost(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("filterhost: unknown option --nonsense\nusage: filterhost " + args[0] + " ", 0), 0u)
        << run.err;
  }
  EXPECT_FALSE(ts::FileExists(output));
}

// ERR_TEMP_FILE alone says nothing a person can mend: the message names the
// temporary directory, where the setting comes from and what is wrong with it.
TEST(HostErrors, ATemporaryFileFailureNamesTheTemporaryDirectory) {
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  ts::TempDir dir;
  const std::string wmf = ts::BundledSample("shapes.wmf"), pict = dir.File("shapes.pct"), back = dir.File("back.wmf");
  ASSERT_EQ(ts::RunFilterhost({"import", Module("wmffilter"), wmf, pict}).exitCode, 0);
  const std::string absent = tmp.path() + "/absent", file = tmp.path() + "/file";
  ASSERT_TRUE(ts::WriteFileBytes(file, Bytes("x")));
  const struct {
    std::string tmpdir;
    std::string state;
  } places[] = {{absent, absent + " (set by TMPDIR) does not exist"},
                {file, file + " (set by TMPDIR) is not a directory"}};
  for (const auto& place : places) {
    ts::PrivateTmpdir::Point(place.tmpdir);
    const struct {
      std::vector<std::string> args;
      std::string failed;
    } runs[] = {{{"import", Module("wmffilter"), wmf, dir.File("out.pct")}, "import of " + wmf},
                {{"export", Module("wmffilter"), pict, back}, "export of " + pict}};
    for (const auto& r : runs) {
      SCOPED_TRACE(Trace(r.args));
      const ts::HostRun run = ts::RunFilterhost(r.args);
      EXPECT_EQ(run.exitCode, 6);
      EXPECT_TRUE(ts::HasLine(run.out, "result:       1 ERR_TEMP_FILE")) << run.out;
      EXPECT_EQ(run.err, "filterhost: " + r.failed + " failed: 1 ERR_TEMP_FILE: the temporary directory " +
                             place.state + "\n");
    }
  }
  EXPECT_EQ(ts::DirectoryEntries(dir.path()), std::vector<std::string>{"shapes.pct"});
}

TEST(HostErrors, ATranslatorFailingOnAnEmptySourceSaysTheFileIsEmpty) {
  ts::TempDir dir;
  const std::string empty = dir.File("empty"), junk = dir.File("junk"), output = dir.File("out");
  ASSERT_TRUE(ts::WriteFileBytes(empty, {}));
  ASSERT_TRUE(ts::WriteFileBytes(junk, Bytes("not any format at all, long enough for every header")));
  const struct {
    std::vector<std::string> head;
    bool output;
    std::string failure;  // the message without the source's name and the note
  } cases[] = {
      {{"import", Module("wmffilter")}, true, "import of %s failed: "},
      {{"export", Module("wmffilter")}, true, "export of %s failed: 350 ERR_BAD_FORMAT"},
      {{"import", Module("pcximport")}, true, "import of %s failed: 38 GFX_ERR_FILE"},
      {{"import", Module("bmpimport")}, true, "import of %s failed: 38 GFX_ERR_FILE"},
      {{"import", Module("word6trans")}, false, "%s is not a document " + Module("word6trans") + " reads"},
      {{"import", Module("wp51trans")}, false, "%s is not a document " + Module("wp51trans") + " reads"},
  };
  for (const auto& c : cases) {
    for (const std::string& source : {empty, junk}) {
      const std::vector<std::string> args = Args({c.head, c.output, c.output}, source, c.output ? output : "");
      SCOPED_TRACE(Trace(args));
      const ts::HostRun run = ts::RunFilterhost(args);
      EXPECT_EQ(run.exitCode, 6);
      std::string failure = c.failure;
      failure.replace(failure.find("%s"), 2, source);
      EXPECT_NE(run.err.find("filterhost: " + failure), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find(" (the file is empty)\n") != std::string::npos, source == empty) << run.err;
    }
  }
  EXPECT_FALSE(ts::FileExists(output));
}

}  // namespace
