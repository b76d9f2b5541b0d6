// An independent reader of what Export writes: Python's csv module, reading
// tab-delimited text without quoting, must find the cells the host handed
// over (a cell's CR as VT and its TAB as a space, as the file carries them).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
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
  // Row, kind, the bytes the host hands over, and the cell the reader must find.
  struct Cell {
    size_t row;
    int16_t kind;
    std::string_view sent;
    const char* read;
  };
  using namespace std::string_view_literals;
  const Cell cells[] = {
      {0, 0, "plain", "plain"},
      {0, 0, "two words", "two words"},
      {0, 0, "\"quoted\"", "\"quoted\""},
      {0, 0, "", ""},
      {1, 0, "line\rbreak", "line\vbreak"},
      {1, 0, "tab\tinside", "tab inside"},
      {1, 0, "caf\xE9", "caf\xE9"},
      {1, 0, "a,b;c", "a,b;c"},
      {2, 3, "\x01\x00"sv, "VRAI"},
      {2, 3, "\x00\x00"sv, "FAUX"},
      {2, 4, "\x03\x00" "abc"sv, "abc"},
      {2, 6, "1.5e3", "1.5e3"},
  };
  std::vector<std::vector<ExportCell>> sent(3);
  std::string expected;
  for (const Cell& cell : cells) {
    ExportCell handed;
    handed.kind = cell.kind;
    handed.bytes = std::string(cell.sent);
    expected += std::to_string(cell.row) + " " + std::to_string(sent[cell.row].size()) + " " + Hex(cell.read) + "\n";
    sent[cell.row].push_back(handed);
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

namespace {

// Writes the rows below as tab-delimited text with CR LF row ends.
constexpr char kWriteCells[] =
    "import csv, sys\n"
    "rows = [['name', 'price', 'note'], ['caf\\xe9', '2.50', ''], ['', 'a b', 'x,y'], ['last']]\n"
    "with open(sys.argv[1], 'w', newline='', encoding='latin-1') as f:\n"
    "    csv.writer(f, delimiter='\\t', quoting=csv.QUOTE_NONE, lineterminator='\\r\\n').writerows(rows)\n";

TEST(TexttransCsvReader, ImportReadsWhatCsvWrote) {
  SKIP_WITHOUT_TOOL("python3");
  testsupport::TempDir dir;
  const std::string path = dir.File("written.txt");
  ASSERT_TOOL_RUNS({"python3", "-c", kWriteCells, path});
  const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
  ASSERT_FALSE(bytes.empty());

  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  EXPECT_EQ(host.Import(std::string(bytes.begin(), bytes.end())), TAB_END_OF_DATA);
  const std::vector<std::vector<std::string>> rows = {
      {"name", "price", "note"}, {"caf\xE9", "2.50", ""}, {"", "a b", "x,y"}, {"last"}};
  std::vector<std::vector<std::string>> got;
  for (const auto& cell : host.cells) {
    if (cell.row >= got.size()) got.resize(cell.row + 1);
    ASSERT_EQ(cell.column, got[cell.row].size());
    got[cell.row].push_back(cell.text);
  }
  EXPECT_EQ(got, rows);
  // One more row than delivered: the file ends with a row end.
  EXPECT_EQ(host.block.row, 5);
  EXPECT_EQ(host.block.column, 3);
}

}  // namespace
