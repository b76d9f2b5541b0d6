// An independent reader of what Export writes: Python's csv module, reading
// tab-delimited text without quoting, must find the cells the host handed
// over (a cell's CR as VT and its TAB as a space, as the file carries them).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tabtext/tests/support/recording_host.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace {

using tabtest::ExportCell;
using tabtest::RecordingHost;

// Prints every cell as "<row> <column> <hex of its Latin-1 bytes>".
constexpr char kReadCells[] =
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
    "    for r, row in enumerate(csv.reader(f, delimiter='\\t', quoting=csv.QUOTE_NONE)):\n"
    "        for c, cell in enumerate(row):\n"
    "            print(r, c, cell.encode('latin-1').hex() or '-')\n";

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

TEST(TexttransCsvReader, ReadsTheCellsExportWrote) {
  SKIP_WITHOUT_TOOL("python3");
  struct Cell {
    ExportCell sent;
    std::string read;
  };
  const std::vector<std::vector<Cell>> table = {
      {{{0, "plain"}, "plain"}, {{0, "two words"}, "two words"}, {{0, "\"quoted\""}, "\"quoted\""}, {{0, ""}, ""}},
      {{{0, "line\rbreak"}, "line\vbreak"}, {{0, "tab\tinside"}, "tab inside"}, {{0, "caf\xE9"}, "caf\xE9"},
       {{0, "a,b;c"}, "a,b;c"}},
      {{{3, std::string("\x01\x00", 2)}, "VRAI"}, {{3, std::string("\x00\x00", 2)}, "FAUX"},
       {{4, std::string("\x03\x00" "abc", 5)}, "abc"}, {{6, "1.5e3"}, "1.5e3"}},
  };
  std::vector<std::vector<ExportCell>> sent;
  std::string expected;
  for (size_t r = 0; r < table.size(); ++r) {
    sent.emplace_back();
    for (size_t c = 0; c < table[r].size(); ++c) {
      sent.back().push_back(table[r][c].sent);
      expected += std::to_string(r) + " " + std::to_string(c) + " " + Hex(table[r][c].read) + "\n";
    }
  }

  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  std::string written;
  ASSERT_EQ(host.Export(sent, &written), TAB_HOST_OK);
  testsupport::TempDir dir;
  const std::string path = dir.File("table.txt");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, std::vector<uint8_t>(written.begin(), written.end())));
  std::string read;
  const testsupport::ToolRun run = testsupport::RunToolCollecting({"python3", "-c", kReadCells, path}, &read);
  ASSERT_TRUE(run.ok()) << run.errors;
  EXPECT_EQ(read, expected);
}

}  // namespace
