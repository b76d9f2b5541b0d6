// texttrans's Export as the host sees it: the host's cells asked for one by
// one, every callback written down, and the bytes of the written file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "tabtext/tests/support/recording_host.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_dir.h"

namespace {

using tabtest::ExportCell;
using tabtest::RecordingHost;
using Lines = std::vector<std::string>;
using Table = std::vector<std::vector<ExportCell>>;

// A kind 0 cell, whose bytes go to the file as text, with the default host answer and a length
// that follows the bytes.
ExportCell Text(const std::string& bytes) { return {0, bytes}; }
// The length can be set apart from the bytes, so a case can have the host report more, fewer or
// even negative bytes than it hands over.
ExportCell Kind(int16_t kind, const std::string& bytes, int32_t length = ExportCell::kBytesLength) { return {kind, bytes, TAB_HOST_OK, length}; }

// One row of two cells pins the whole conversation: size, status name, total, then a cell request
// and a count for each cell, and the finish. Because it is the last row, the file gets no CR LF.
TEST(TexttransExport, CallSequenceOfOneRow) {
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  std::string written;
  EXPECT_EQ(host.Export({{Text("a"), Text("b")}}, &written), TAB_HOST_OK);
  // The total is rows times columns, here 1 x 2, and the count rises by one after each cell until
  // it reaches that total.
  EXPECT_EQ(host.calls, (Lines{"SIZE", "TEXT \"Table Vers 1.0\"", "TOTAL 2", "CELL 0,0", "COUNT 1", "CELL 0,1",
                               "COUNT 2", "END_NORMAL"}));
  EXPECT_EQ(written, "a\tb");
  EXPECT_EQ(host.block.row, 1);
  EXPECT_EQ(host.block.column, 2);
  EXPECT_EQ(host.block.error, 0);
}

TEST(TexttransExport, WritesCellsByKind) {
  struct Case {
    const char* name;
    Table table;
    std::string written;
  };
  // Cells holding NUL bytes are built with an explicit size, since a plain literal would end at
  // its first NUL. The boolean 00 01 has a zero first byte and still gives VRAI, so both bytes
  // must be looked at. For kind 4, "ab" is nothing but the two skipped bytes and "z" is shorter
  // than them, so both come out empty. A cell that writes nothing still keeps its TAB, or later
  // cells would move to another column.
  const Case cases[] = {
      {"2 x 2, no line end after the last row", {{Text("a"), Text("b")}, {Text("c"), Text("d")}}, "a\tb\r\nc\td"},
      {"empty cells keep their TABs", {{Text(""), Text(""), Text("x")}, {Text(""), Text(""), Text("")}},
       "\t\tx\r\n\t\t"},
      {"CR becomes VT, TAB a space", {{Text("x\ry"), Text("p\tq")}}, "x\vy\tp q"},
      {"LF is written as it is", {{Text("x\ny")}}, "x\ny"},
      {"booleans", {{Kind(3, std::string("\x01\x00", 2)), Kind(3, std::string("\x00\x00", 2)),
                     Kind(3, std::string("\x00\x01", 2)), Kind(3, std::string("\x0D\x00", 2))}},
       "VRAI\tFAUX\tVRAI\tVRAI"},
      {"prefixed cells skip two bytes", {{Kind(4, std::string("\x05\x00hello", 7)), Kind(4, "ab"), Kind(4, "z")}},
       "hello\t\t"},
      {"kinds 0 to 6 but 3 and 4 write the bytes",
       {{Kind(0, "k0"), Kind(1, "k1"), Kind(2, "k2"), Kind(5, "k5"), Kind(6, "k6")}}, "k0\tk1\tk2\tk5\tk6"},
      {"other kinds write nothing", {{Kind(7, "no"), Kind(-1, "no"), Kind(0x7FFF, "no"), Text("yes")}}, "\t\t\tyes"},
      {"an answer other than 4 writes nothing", {{{0, "no", 3}, {0, "no", 5}, {0, "no", 0}, Text("yes")}},
       "\t\t\tyes"},
      {"length 0 writes nothing", {{Kind(0, "no", 0)}}, ""},
      {"a length past the buffer is kept to it", {{Kind(0, std::string(4000, 'z'), 70000)}}, std::string(4000, 'z')},
      {"a negative length writes nothing", {{Kind(0, "no", -5), Kind(4, "no", -1)}}, "\t"},
      {"bytes past the length are not written", {{Kind(0, "abcdef", 3)}}, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    std::string written;
    // Unknown kinds, bad lengths and odd answers to a cell request leave that cell empty but do
    // not stop the run, so every case ends with the host's OK.
    EXPECT_EQ(host.Export(c.table, &written), TAB_HOST_OK);
    EXPECT_EQ(tabtest::Escaped(written), tabtest::Escaped(c.written));
    EXPECT_EQ(host.calls.back(), "END_NORMAL");
  }
}

// With no rows or no columns the total is 0 and no cell or count call is made, yet the run still
// finishes as normal. Three rows without columns give two row ends, as the last row has none.
TEST(TexttransExport, EmptyTablesAskForNoCell) {
  const struct {
    const char* name;
    Table table;
    std::string written;
  } cases[] = {
      {"no rows", {}, ""},
      // Each row but the last still ends with CR LF.
      {"no columns", {{}, {}, {}}, "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    std::string written;
    EXPECT_EQ(host.Export(c.table, &written), TAB_HOST_OK);
    EXPECT_EQ(host.calls, (Lines{"SIZE", "TEXT \"Table Vers 1.0\"", "TOTAL 0", "END_NORMAL"}));
    EXPECT_EQ(tabtest::Escaped(written), tabtest::Escaped(c.written));
    // The block keeps the row count even when there was no cell to ask for: 3 rows and 0 columns
    // in the second case.
    EXPECT_EQ(host.block.row, c.table.size());
    EXPECT_EQ(host.block.column, 0);
  }
}

// The host's bytes stay as the host left them; the translator clears only
// the fields it owns.
TEST(TexttransExport, TouchesOnlyItsOwnFields) {
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  // Fills the block with a known pattern, so a byte that no longer reads 0xAA must have been
  // written during the run.
  host.fill = 0xAA;
  std::vector<int> flags;
  host.during = [&](TabularBlock* b) {
    if (b->selector != TAB_SEL_CELL) return;
    flags.push_back(b->cellFlag);
    // Dirtying the flag at every cell request makes the check below stronger: a flag cleared only
    // once at the start would read 0x55 from the second cell on.
    b->cellFlag = 0x55;  // the host may leave anything there
  };
  std::string written;
  EXPECT_EQ(host.Export({{Text("a"), Text("b")}, {Text("c"), Text("d")}}, &written), TAB_HOST_OK);
  EXPECT_EQ(written, "a\tb\r\nc\td");
  // One zero for each of the 2 x 2 cells: the flag is cleared before every request.
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 0}));
  for (uint8_t byte : host.block.exportReserved) EXPECT_EQ(byte, 0);
  const TabularBlock& b = host.block;
  EXPECT_EQ(b.hostOwned0, 0xAA);
  EXPECT_EQ(b.columnMode, 0xAA);  // read on import only
  for (uint8_t byte : b.hostOwned2) ASSERT_EQ(byte, 0xAA);
  for (uint8_t byte : b.hostOwned78) ASSERT_EQ(byte, 0xAA);
  for (uint8_t byte : b.hostOwned352) ASSERT_EQ(byte, 0xAA);
  EXPECT_EQ(b.hostOwned369, 0xAA);
  // Past the status name and its version text.
  for (size_t i = 1 + b.statusName[0]; i < sizeof b.statusName; ++i) ASSERT_EQ(b.statusName[i], 0xAA) << i;
}

TEST(TexttransExport, HostAnswersStopTheRun) {
  struct Case {
    const char* name;
    const char* stopAt;
    int16_t answer;
    int16_t endCode;
    Lines calls;
    std::string written;
  };
  // A stop during the two status calls ends the run with no finish call, while a stop at a count
  // is followed by END_OTHER. The separator is written before the count is reported, so stopping
  // at COUNT 1 leaves "a" and its TAB in the file.
  const Case cases[] = {
      {"status text answered 1", "TEXT", 1, 1, {"SIZE", "TEXT \"Table Vers 1.0\""}, ""},
      {"status total answered 2", "TOTAL", 2, 2, {"SIZE", "TEXT \"Table Vers 1.0\"", "TOTAL 4"}, ""},
      {"first count answered 2", "COUNT", 2, 2,
       {"SIZE", "TEXT \"Table Vers 1.0\"", "TOTAL 4", "CELL 0,0", "COUNT 1", "END_OTHER"}, "a\t"},
      {"last row's count answered 0", "COUNT 3", 0, 0,
       {"SIZE", "TEXT \"Table Vers 1.0\"", "TOTAL 4", "CELL 0,0", "COUNT 1", "CELL 0,1", "COUNT 2", "CELL 1,0",
        "COUNT 3", "END_OTHER"},
       "a\tb\r\nc\t"},
      // Any answer of 3 or more goes on; only 4 finishes as normal.
      {"last count answered 3", "COUNT 4", 3, 3,
       {"SIZE", "TEXT \"Table Vers 1.0\"", "TOTAL 4", "CELL 0,0", "COUNT 1", "CELL 0,1", "COUNT 2", "CELL 1,0",
        "COUNT 3", "CELL 1,1", "COUNT 4", "END_OTHER"},
       "a\tb\r\nc\td"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    ASSERT_TRUE(host.loaded());
    host.answer = [&](const TabularBlock&) -> int16_t {
      // The newest line in the log is the callback being answered. Matching by prefix lets "COUNT"
      // hit the first count and "COUNT 3" only the third.
      if (host.calls.back().rfind(c.stopAt, 0) == 0) return c.answer;
      return TAB_HOST_OK;
    };
    std::string written;
    EXPECT_EQ(host.Export({{Text("a"), Text("b")}, {Text("c"), Text("d")}}, &written), c.endCode);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(tabtest::Escaped(written), tabtest::Escaped(c.written));
  }
}

TEST(TexttransExport, FailedAndShortWritesEndTheExport) {
  // Both failures show in the first cell, but its count is still reported before the run ends with
  // END_OTHER. The second cell is never requested.
  const Lines afterFirstCell = {"SIZE", "TEXT \"Table Vers 1.0\"", "TOTAL 4", "CELL 0,0", "COUNT 1", "END_OTHER"};
  const Table table = {{Text("abcdef"), Text("b")}, {Text("c"), Text("d")}};

  // A device that takes nothing: the first write fails.
  const HFILE full = _lopen("/dev/full", OF_WRITE);
  ASSERT_NE(full, HFILE_ERROR);
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  // The end code is the block's error, not the host's last answer, which was OK.
  EXPECT_EQ(host.ExportHandle(static_cast<int16_t>(full), table), FILE_ERR_IO);
  EXPECT_EQ(host.calls, afterFirstCell);
  EXPECT_EQ(host.block.error, FILE_ERR_IO);
  _lclose(full);

  // Room for three bytes: the first cell is written short.
  testsupport::TempDir dir;
  const std::string path = dir.File("out.txt");
  const HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  {
    // The limit lives only in this scope, so the later export in this test can write its full
    // text.
    testsupport::FileSizeLimit limit(3);
    ASSERT_TRUE(limit.ok());
    // Three of the six bytes of "abcdef" fit, which is reported as a short write and kept apart
    // from a write that fails outright.
    EXPECT_EQ(host.ExportHandle(static_cast<int16_t>(file), table), FILE_ERR_SHORT);
  }
  _lclose(file);
  EXPECT_EQ(host.calls, afterFirstCell);
  EXPECT_EQ(host.block.error, FILE_ERR_SHORT);
  // The block holds the full table size, 2 x 2, although the run stopped within the first cell.
  EXPECT_EQ(host.block.row, 2);
  EXPECT_EQ(host.block.column, 2);
  const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");

  // A later run starts clean.
  std::string written;
  // The module stays loaded between runs and its state is global, so the failure flag must be
  // reset at the start of each run or this one would end early too.
  EXPECT_EQ(host.Export(table, &written), TAB_HOST_OK);
  EXPECT_EQ(written, "abcdef\tb\r\nc\td");
  EXPECT_EQ(host.block.error, 0);
}

// What Export writes, Import reads back as the same cells: CR inside a cell
// travels as VT, and a TAB inside a cell becomes a space.
TEST(TexttransExport, ImportReadsBackWhatExportWrote) {
  const Table table = {{Text("one"), Text("two words"), Text("line\rbreak")},
                       {Text(""), Text("tab\there"), Text("\xE9t\xE9")},
                       {Kind(3, std::string("\x01\x00", 2)), Kind(4, "..x"), Text("end")}};
  // Kinds do not survive the trip: the boolean 01 00 comes back as the text VRAI, and the kind 4
  // cell "..x" loses its first two bytes and comes back as "x".
  const std::vector<std::vector<std::string>> expected = {
      {"one", "two words", "line\rbreak"}, {"", "tab here", "\xE9t\xE9"}, {"VRAI", "x", "end"}};
  RecordingHost host;
  ASSERT_TRUE(host.loaded());
  std::string written;
  ASSERT_EQ(host.Export(table, &written), TAB_HOST_OK);
  EXPECT_EQ(host.Import(written), TAB_END_OF_DATA);
  // Three rows of three, so the empty cell at the start of the second row must be delivered as
  // well.
  ASSERT_EQ(host.cells.size(), 9u);
  for (const auto& cell : host.cells) EXPECT_EQ(cell.text, expected[cell.row][cell.column]) << cell.row << "," << cell.column;
}

}  // namespace
