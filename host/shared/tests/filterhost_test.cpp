// Runs the built filterhost as a person would and checks what it prints and
// how it exits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostif/descriptor.h"
#include "module/module.h"

namespace {

std::string BuildDir() {
  const char* dir = std::getenv("BUILD_DIR");
  return dir != nullptr ? dir : ".";
}

std::string Library(const char* name) { return BuildDir() + "/lib/" + name + ".so"; }

struct HostRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch directory that is gone after the test.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp");
    pattern += "/filterhost_test.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path = buffer.data();
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

HostRun RunFilterhost(const std::vector<std::string>& args) {
  ScratchDir scratch;
  HostRun run;
  if (scratch.path.empty()) return run;
  std::string outPath = scratch.path + "/out", errPath = scratch.path + "/err";
  std::string program = BuildDir() + "/bin/filterhost";
  pid_t child = fork();
  if (child == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = {program.data()};
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

// The bytes of the "bytes:" hex dump, read back from the printed rows.
std::vector<uint8_t> DumpedBytes(const std::string& out) {
  std::vector<uint8_t> bytes;
  size_t start = out.find("bytes:\n");
  if (start == std::string::npos) return bytes;
  std::istringstream lines(out.substr(start + 7));
  std::string line;
  while (std::getline(lines, line)) {
    size_t bar = line.find('|');
    std::istringstream fields(line.substr(0, bar));
    std::string offset, hex;
    fields >> offset;
    while (fields >> hex) bytes.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
  }
  return bytes;
}

// The descriptor's bytes as the loader gives them, without filterhost.
std::vector<uint8_t> ResourceBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) return bytes;
  HRSRC resource = FindResourceA(module, DESC_RESOURCE_NAME, RT_RCDATA);
  if (resource != nullptr) {
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    bytes.assign(data, data + SizeofResource(module, resource));
  }
  FreeLibrary(module);
  return bytes;
}

bool HasLine(const std::string& out, const std::string& line) {
  return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

TEST(FilterhostDescribe, ShowsEachTranslatorsDescriptor) {
  struct Case {
    const char* library;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"wmffilter",
       {"descriptor:   ZEPHDESC, 47 bytes", "version:      2", "kind:         0x08 PICTURE (pictures)",
        "directions:   0x03 import, export", "flags:        0x0000",
        "description:  WMF-Filter f\xC3\xBCr Win32 (*.wmf)", "extensions:   1: WMF",
        "signature:    none at offset 0"}},
      {"cgmexport",
       {"descriptor:   ZEPHDESC, 52 bytes", "kind:         0x10 DRAWING (drawing objects)",
        "directions:   0x02 export", "description:  Computer Graphics Metafile(*.cgm)", "extensions:   1: cgm"}},
      {"word6trans",
       {"descriptor:   ZEPHDESC, 48 bytes", "kind:         0x01 WORDPROC (word-processing documents)",
        "description:  Word f\xC3\xBCr Windows 6.x (*.doc)", "extensions:   1: DOC",
        "signature:    none at offset 0", "after fields: 1 zero byte after the last field (padding, which the host does not read)"}},
      {"wp51trans",
       {"descriptor:   ZEPHDESC, 53 bytes", "description:  WordPerfect 5.1 filter (*.doc)",
        "signature:    FF 57 50 43 (4 bytes) at offset 0"}},
      {"texttrans",
       {"descriptor:   ZEPHDESC, 38 bytes", "kind:         0x60 TABLE (tabular text)", "flags:        0x0004",
        "description:  Texte ASCII (*.txt)", "extensions:   1: TXT"}},
      {"pcximport",
       {"descriptor:   ZEPHDESC, 73 bytes", "kind:         0x02 RASTER (raster images)",
        "directions:   0x01 import", "description:  ZSoft\xC2\xAE PCX-Dateiformat Importfilter (*.pcx,*.pcc)",
        "extensions:   2: PCX PCC", "signature:    0A (1 byte) at offset 0"}},
      {"bmpimport",
       {"descriptor:   ZEPHDESC, 66 bytes", "description:  DIB-bitmap datieb (*.dib,*.bmp,*.rle)",
        "extensions:   3: DIB BMP RLE", "signature:    42 4D (2 bytes) at offset 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    HostRun run = RunFilterhost({"describe", Library(c.library)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(HasLine(run.out, "library:      " + Library(c.library))) << run.out;
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(run.out, line)) << line << "\n" << run.out;
    std::vector<uint8_t> resource = ResourceBytes(Library(c.library));
    EXPECT_FALSE(resource.empty());
    EXPECT_EQ(DumpedBytes(run.out), resource);
  }
}

TEST(FilterhostDescribe, PrintsTheWholeReportInOrder) {
  HostRun run = RunFilterhost({"describe", Library("wp51trans")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "library:      " + Library("wp51trans") +
                "\n"
                "descriptor:   ZEPHDESC, 53 bytes\n"
                "version:      2\n"
                "kind:         0x01 WORDPROC (word-processing documents)\n"
                "directions:   0x03 import, export\n"
                "flags:        0x0000\n"
                "description:  WordPerfect 5.1 filter (*.doc)\n"
                "extensions:   1: DOC\n"
                "signature:    FF 57 50 43 (4 bytes) at offset 0\n"
                "bytes:\n"
                "  0000  02 00 01 03 00 00 57 6F 72 64 50 65 72 66 65 63  |......WordPerfec|\n"
                "  0010  74 20 35 2E 31 20 66 69 6C 74 65 72 20 28 2A 2E  |t 5.1 filter (*.|\n"
                "  0020  64 6F 63 29 00 01 00 44 4F 43 00 04 00 00 00 00  |doc)...DOC......|\n"
                "  0030  00 FF 57 50 43                                   |..WPC|\n");
}

TEST(Filterhost, HelpListsCommandsAndExitCodes) {
  HostRun run = RunFilterhost({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("describe [--bitmaps <dir>] <library>"), std::string::npos) << run.out;
  for (const char* code : {"  0  ", "  2  ", "  3  ", "  4  "})
    EXPECT_NE(run.out.find(code), std::string::npos) << code;
  EXPECT_EQ(RunFilterhost({"-h"}).out, run.out);

  HostRun command = RunFilterhost({"describe", "--help"});
  EXPECT_EQ(command.exitCode, 0);
  EXPECT_NE(command.out.find("usage: filterhost describe [--bitmaps <dir>] <library>"), std::string::npos) << command.out;
}

TEST(Filterhost, FailuresExitWithTheirCodeAndSayWhy) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path.empty());
  std::string notLibrary = scratch.path + "/notes.so";
  std::ofstream(notLibrary) << "not a library\n";

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{}, 2, "usage: filterhost <command>"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"describe"}, 2, "describe takes one library"},
      {{"describe", Library("wmffilter"), Library("cgmexport")}, 2, "describe takes one library"},
      {{"describe", BuildDir() + "/lib/no_such_translator.so"}, 3, "library not found: "},
      // Another file where the library goes, or a library as an option's
      // missing value: wrong arguments, said as such.
      {{"describe", notLibrary}, 2, notLibrary + " is not a shared library, so it cannot be the library argument"},
      {{"import", notLibrary, Library("word6trans")}, 2, notLibrary + " is not a shared library"},
      {{"import", "--code-page", Library("word6trans"), notLibrary}, 2,
       "--code-page needs a code page name, but " + Library("word6trans") + " is a library: is the value missing?"},
      {{"describe", BuildDir() + "/lib/libwinmodule.so"}, 4, "has no format descriptor"},
      {{"describe", BuildDir() + "/tests/host_fixture_bad_descriptor.so"},
       4,
       "malformed format descriptor: the description has no terminator"},
  };
  for (const Case& c : cases) {
    HostRun run = RunFilterhost(c.args);
    std::string what = c.args.empty() ? "(no arguments)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << what << "\n" << run.err;
  }
}

TEST(Filterhost, AMalformedDescriptorStillShowsItsBytes) {
  HostRun run = RunFilterhost({"describe", BuildDir() + "/tests/host_fixture_bad_descriptor.so"});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_TRUE(HasLine(run.out, "descriptor:   ZEPHDESC, 9 bytes")) << run.out;
  EXPECT_EQ(run.out.find("kind:"), std::string::npos) << "no fields from a malformed descriptor";
  EXPECT_EQ(DumpedBytes(run.out), (std::vector<uint8_t>{2, 0, 8, 3, 0, 0, 'C', 'u', 't'}));
}

TEST(Filterhost, ALibraryForAnotherMachineIsRefused) {
  const char* foreign = "/lib/x86_64-linux-gnu/libc.so.6";
  if (access(foreign, R_OK) != 0) GTEST_SKIP() << "no 64-bit C library here";
  HostRun run = RunFilterhost({"describe", foreign});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("cannot load library"), std::string::npos) << run.err;
}

}  // namespace
