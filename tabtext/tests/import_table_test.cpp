// texttrans's Import as the host sees it: the built module driven through
// its export, every callback written down and compared as a whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "tabtext/tests/support/recording_host.h"
#include "testsupport/temp_dir.h"

namespace {

using tabtest::RecordingHost;
using Lines = std::vector<std::string>;

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

struct ImportCase {
  const char* name;
  std::string bytes;
  bool columnMode;
  Lines calls;  // after TEXT and TOTAL
  int16_t endCode;
  uint16_t rows, columns;  // left in the block by the finish
};

TEST(TexttransImport, CallSequences) {
  const ImportCase cases[] = {
      {"row end CR LF, columns declared", std::string("a\tb\r\n"), true,
       {"DECLARE 0", "DECLARE 1", "CELL 0,0 \"a\"", "CELL 0,1 \"b\"", "COUNT 4", "COUNT 5", "END_OTHER"}, 3, 2, 2},
      {"two rows", std::string("a\tb\r\nc\td"), false,
       {"CELL 0,0 \"a\"", "CELL 0,1 \"b\"", "COUNT 4", "CELL 1,0 \"c\"", "CELL 1,1 \"d\"", "COUNT 9", "END_OTHER"}, 3, 2,
       2},
      {"a file ending in CR LF counts one more row", std::string("a\r\n"), false,
       {"CELL 0,0 \"a\"", "COUNT 2", "COUNT 3", "END_OTHER"}, 3, 2, 1},
      {"lone CR ends a row", std::string("a\rb"), false,
       {"CELL 0,0 \"a\"", "COUNT 2", "CELL 1,0 \"b\"", "COUNT 5", "END_OTHER"}, 3, 2, 1},
      {"trailing TAB delivers no cell", std::string("a\tb\t"), false,
       {"CELL 0,0 \"a\"", "CELL 0,1 \"b\"", "COUNT 5", "END_OTHER"}, 3, 1, 3},
      {"two TABs deliver an empty cell", std::string("a\t\tb"), false,
       {"CELL 0,0 \"a\"", "CELL 0,1 \"\"", "CELL 0,2 \"b\"", "COUNT 6", "END_OTHER"}, 3, 1, 3},
      {"an empty line is one empty cell", std::string("a\r\n\r\nb"), false,
       {"CELL 0,0 \"a\"", "COUNT 2", "CELL 1,0 \"\"", "COUNT 3", "CELL 2,0 \"b\"", "COUNT 6", "END_OTHER"}, 3, 3, 1},
      {"lone LF is a space, VT a CR", std::string("a\nb\vc"), false,
       {"CELL 0,0 \"a b\\x0Dc\"", "COUNT 7", "END_OTHER"}, 3, 1, 1},
      {"only the LF right after a CR is skipped", std::string("a\r\n\nb"), false,
       {"CELL 0,0 \"a\"", "COUNT 2", "CELL 1,0 \" b\"", "COUNT 6", "END_OTHER"}, 3, 2, 1},
      {"a VT after a CR stays in the next cell", std::string("a\r\v\nb"), false,
       {"CELL 0,0 \"a\"", "COUNT 2", "CELL 1,0 \"\\x0D b\"", "COUNT 7", "END_OTHER"}, 3, 2, 1},
      {"NUL ends the data", std::string("a\0b\tc", 5), false, {"CELL 0,0 \"a\"", "COUNT 3", "END_OTHER"}, 3, 1, 1},
      {"empty file", std::string(), false, {"COUNT 1", "END_OTHER"}, 3, 1, 1},
      {"new columns declared as they come", std::string("a\tb\tc\r\nd\te\tf\tg"), true,
       {"DECLARE 0", "DECLARE 1", "CELL 0,0 \"a\"", "DECLARE 2", "CELL 0,1 \"b\"", "CELL 0,2 \"c\"", "COUNT 6",
        "CELL 1,0 \"d\"", "CELL 1,1 \"e\"", "DECLARE 3", "CELL 1,2 \"f\"", "CELL 1,3 \"g\"", "COUNT 15", "END_OTHER"},
       3, 2, 4},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    EXPECT_EQ(host.Import(c.bytes, c.columnMode), c.endCode);
    Lines expected = {"TEXT \"Table Vers 1.0\"", "TOTAL " + std::to_string(c.bytes.size())};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.block.row, c.rows);
    EXPECT_EQ(host.block.column, c.columns);
  }
}

TEST(TexttransImport, CellsAcrossBufferRefills) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> cells;
  };
  const std::string y3998 = std::string(3998, 'y');
  const Case cases[] = {
      // "abcdef" starts at byte 3999, the last of the first buffer.
      {"a cell across the refill", std::string(3998, 'x') + "\t" + "abcdef\tz", {std::string(255, 'x'), "abcdef", "z"}},
      // CR is the last byte of the first buffer, its LF the first of the next.
      {"CR LF across the refill", y3998 + "\t\r\nz", {std::string(255, 'y'), "", "z"}},
      {"exactly 4000 bytes", Repeat("ab\t", 1333) + "c", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    EXPECT_EQ(host.Import(c.bytes), 3);
    EXPECT_EQ(host.calls.back(), "END_OTHER");
    if (!c.cells.empty()) {
      ASSERT_EQ(host.cells.size(), c.cells.size());
      for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(host.cells[i].text, c.cells[i]) << i;
    } else {
      ASSERT_EQ(host.cells.size(), 1334u);
      for (size_t i = 0; i + 1 < host.cells.size(); ++i) ASSERT_EQ(host.cells[i].text, "ab") << i;
      EXPECT_EQ(host.cells.back().text, "c");
      EXPECT_EQ(host.cells.back().column, 1333);
    }
  }
  // The second case's last cell is on the second row.
  RecordingHost host;
  host.Import(y3998 + "\t\r\nz");
  ASSERT_EQ(host.cells.size(), 3u);
  EXPECT_EQ(host.cells[2].row, 1);
  EXPECT_EQ(host.cells[2].column, 0);
}

TEST(TexttransImport, LongCellsArriveCutWithError) {
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  EXPECT_EQ(host.Import(std::string(300, 'x') + "\ty\t" + std::string(255, 'z') + "\t" + std::string(9000, 'w')), 3);
  ASSERT_EQ(host.cells.size(), 4u);
  EXPECT_EQ(host.cells[0].text, std::string(255, 'x'));
  EXPECT_EQ(host.cells[0].length, 255);
  EXPECT_EQ(host.cells[0].error, TAB_ERR_CELL_TOO_LONG);
  EXPECT_EQ(host.cells[1].text, "y");
  EXPECT_EQ(host.cells[1].error, 0);
  EXPECT_EQ(host.cells[2].length, 255);
  EXPECT_EQ(host.cells[2].error, 0);
  // A cell longer than two buffers is still cut to its first 255 bytes.
  EXPECT_EQ(host.cells[3].text, std::string(255, 'w'));
  EXPECT_EQ(host.cells[3].error, TAB_ERR_CELL_TOO_LONG);
  // The counter grows by each cell's full length + 1: 301 + 2 + 256 + 9001, then 1 at the end.
  EXPECT_EQ(host.calls[host.calls.size() - 2], "COUNT 9561");
}

TEST(TexttransImport, StatusNameGetsTheVersionTextCutToFit) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"", " Vers 1.0"},
      {"Table", "Table Vers 1.0"},
      {std::string(250, 'n'), std::string(250, 'n') + " Vers"},
      {std::string(255, 'n'), std::string(255, 'n')},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    host.statusName = c.name;
    host.Import("a");
    EXPECT_EQ(host.calls[0], "TEXT \"" + c.shown + "\"") << c.name.size();
    EXPECT_EQ(host.block.statusName[0], c.shown.size());
  }
}

// The texts come through the instance handle the entry keeps: the module
// calls its entry when loaded, and a later call replaces the handle.
TEST(TexttransImport, TextsComeThroughTheEntrysInstance) {
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  typedef BOOL(__attribute__((stdcall)) * EntryProc)(HINSTANCE, DWORD, void*);
  auto entry = reinterpret_cast<EntryProc>(GetProcAddress(host.module(), "DllMain"));
  ASSERT_NE(entry, nullptr);
  host.Import("a");
  EXPECT_EQ(host.calls[0], "TEXT \"Table Vers 1.0\"");
  // A handle whose module carries no texts: nothing is appended.
  ASSERT_EQ(entry(nullptr, 1, nullptr), TRUE);
  host.Import("a");
  EXPECT_EQ(host.calls[0], "TEXT \"Table\"");
  ASSERT_EQ(entry(host.module(), 1, nullptr), TRUE);
  host.Import("a");
  EXPECT_EQ(host.calls[0], "TEXT \"Table Vers 1.0\"");
}

TEST(TexttransImport, HostAnswersStopTheRun) {
  struct Case {
    const char* name;
    const char* stopAt;  // the first line that starts with this gets the answer
    int16_t answer;
    int16_t endCode;
    Lines calls;
  };
  const Case cases[] = {
      {"status text answered 2", "TEXT", 2, 2, {"TEXT \"Table Vers 1.0\""}},
      {"status total answered 0", "TOTAL", 0, 0, {"TEXT \"Table Vers 1.0\"", "TOTAL 5"}},
      {"count answered 2", "COUNT", 2, 2,
       {"TEXT \"Table Vers 1.0\"", "TOTAL 5", "CELL 0,0 \"a\"", "COUNT 2", "COUNT 2", "END_OTHER"}},
      // A count answered 0 ends the loop; the last count's answer is the end code.
      {"count answered 0", "COUNT", 0, 4,
       {"TEXT \"Table Vers 1.0\"", "TOTAL 5", "CELL 0,0 \"a\"", "COUNT 2", "COUNT 2", "END_NORMAL"}},
      // The answer to a delivered cell is not read.
      {"cell answered 0", "CELL", 0, 3,
       {"TEXT \"Table Vers 1.0\"", "TOTAL 5", "CELL 0,0 \"a\"", "COUNT 2", "CELL 1,0 \"b\"", "CELL 1,1 \"c\"",
        "COUNT 7", "END_OTHER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    bool answered = false;
    host.answer = [&](const TabularBlock&) -> int16_t {
      if (!answered && host.calls.back().rfind(c.stopAt, 0) == 0) {
        answered = true;
        return c.answer;
      }
      return TAB_HOST_OK;
    };
    EXPECT_EQ(host.Import("a\rb\tc"), c.endCode);
    EXPECT_EQ(host.calls, c.calls);
  }
}

TEST(TexttransImport, FailedReadEndsWithReadError) {
  testsupport::TempDir dir;
  const std::string path = dir.File("in.txt");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, {'a', '\t', 'b'}));
  // A handle that cannot read; its size can still be had.
  const HFILE writeOnly = _lopen(path.c_str(), OF_WRITE);
  ASSERT_NE(writeOnly, HFILE_ERROR);
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  EXPECT_EQ(host.ImportHandle(static_cast<int16_t>(writeOnly)), TAB_READ_ERROR);
  EXPECT_EQ(host.calls, (Lines{"TEXT \"Table Vers 1.0\"", "TOTAL 3", "COUNT 0", "END_OTHER"}));
  _lclose(writeOnly);

  // A handle that names no file: no size either, so the total is 0.
  EXPECT_EQ(host.ImportHandle(0x7FF0), TAB_READ_ERROR);
  EXPECT_EQ(host.calls, (Lines{"TEXT \"Table Vers 1.0\"", "TOTAL 0", "COUNT 0", "END_OTHER"}));
}

// Rows and columns are 16-bit in the block: past 65,535 of them the import
// fails as a failed read does instead of delivering onto earlier cells.
TEST(TexttransImport, MoreThan65535RowsOrColumnsFail) {
  struct Case {
    const char* name;
    std::string bytes;
    bool columnMode;
    int16_t endCode;
    size_t cells;
    uint16_t lastRow, lastColumn, rows, columns;
  };
  const Case cases[] = {
      {"65,535 rows ending in CR LF", Repeat("x\r\n", 65535), false, 3, 65535, 65534, 0, 65535, 1},
      {"65,536 rows", Repeat("x\r", 65536), false, TAB_READ_ERROR, 65535, 65534, 0, 65535, 1},
      {"65,535 columns", Repeat("x\t", 65534) + "x", false, 3, 65535, 0, 65534, 1, 65535},
      {"65,536 columns", Repeat("x\t", 65536), false, TAB_READ_ERROR, 65535, 0, 65534, 1, 65535},
      {"65,536 declared columns", Repeat("x\t", 65536), true, TAB_READ_ERROR, 65535, 0, 65534, 1, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    EXPECT_EQ(host.Import(c.bytes, c.columnMode), c.endCode);
    ASSERT_EQ(host.cells.size(), c.cells);
    EXPECT_EQ(host.cells.back().row, c.lastRow);
    EXPECT_EQ(host.cells.back().column, c.lastColumn);
    EXPECT_EQ(host.calls.back(), "END_OTHER");
    EXPECT_EQ(host.block.row, c.rows);
    EXPECT_EQ(host.block.column, c.columns);
    if (c.columnMode) {
      size_t declared = 0;
      for (const std::string& line : host.calls) declared += line.rfind("DECLARE ", 0) == 0;
      EXPECT_EQ(declared, 65535u);
      EXPECT_EQ(host.calls[2], "DECLARE 0");
      EXPECT_NE(host.calls[3], "DECLARE 0");
    }
  }
}

TEST(TexttransImport, TouchesOnlyItsOwnFields) {
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  host.fill = 0xAA;
  EXPECT_EQ(host.Import("a\tb\r\nc"), TAB_END_OF_DATA);
  const TabularBlock& b = host.block;
  EXPECT_EQ(b.hostOwned0, 0xAA);
  for (uint8_t byte : b.hostOwned2) ASSERT_EQ(byte, 0xAA);
  for (uint8_t byte : b.hostOwned78) ASSERT_EQ(byte, 0xAA);
  for (uint8_t byte : b.hostOwned352) ASSERT_EQ(byte, 0xAA);
  EXPECT_EQ(b.hostOwned369, 0xAA);
  EXPECT_EQ(b.cellFlag, 0xAA);  // an export field
  for (uint8_t byte : b.exportReserved) ASSERT_EQ(byte, 0xAA);
  for (size_t i = 1 + b.statusName[0]; i < sizeof b.statusName; ++i) ASSERT_EQ(b.statusName[i], 0xAA) << i;
}

// The host must not start a run from inside its callback: such a call is
// refused and the run in progress goes on untouched.
TEST(TexttransImport, CallFromInsideTheCallbackIsRefused) {
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  auto import = reinterpret_cast<TabularEntryProc>(GetProcAddress(host.module(), "Import"));
  auto exportTable = reinterpret_cast<TabularEntryProc>(GetProcAddress(host.module(), "Export"));
  ASSERT_NE(import, nullptr);
  ASSERT_NE(exportTable, nullptr);
  std::vector<int16_t> inner;
  host.during = [&](TabularBlock*) {
    TabularBlock other{};
    auto ignore = [](TabularBlock*) -> int16_t { return TAB_HOST_OK; };
    inner.push_back(import(&other, ignore));
    inner.push_back(exportTable(&other, ignore));
  };
  EXPECT_EQ(host.Import("a\tb\r\n"), 3);
  host.during = nullptr;
  EXPECT_EQ(host.calls, (Lines{"TEXT \"Table Vers 1.0\"", "TOTAL 5", "CELL 0,0 \"a\"", "CELL 0,1 \"b\"", "COUNT 4",
                               "COUNT 5", "END_OTHER"}));
  EXPECT_EQ(inner, std::vector<int16_t>(14, TAB_READ_ERROR));
}

}  // namespace
