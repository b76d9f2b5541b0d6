// filterhost driving texttrans both ways, as a person runs it: the cells it
// prints on import, the file it writes on export, and failures that say
// why and leave the output as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/table/table_description.h"
#include "hostif/tabular_blocks.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string Texttrans() { return ts::BuildDir() + "/lib/texttrans.so"; }

// Built from iterators, so NUL bytes inside the data survive the conversion both ways.
std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> Vec(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(TableHost, ImportPrintsTheCellsTheHostReceives) {
  ts::TempDir dir;
  const std::string source = dir.File("prices.txt");
  // Three lines, the last without a line end: two cells, two cells and one of 300 characters make
  // the five cells and three rows expected below. The byte E9 is the Windows-1252 e acute, which
  // the host prints as the UTF-8 pair C3 A9.
  ASSERT_TRUE(ts::WriteFileBytes(source, Vec("item\tprice\r\ncaf\xE9\t2.50\r\n" + std::string(300, 'x'))));
  ts::HostRun run = ts::RunFilterhost({"import", Texttrans(), source});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"cell 0,0 \"item\"", "cell 0,1 \"price\"", "cell 1,0 \"caf\xC3\xA9\"", "cell 1,1 \"2.50\""})
    EXPECT_TRUE(ts::HasLine(run.out, line)) << line << "\n" << run.out;
  // The summary goes to standard error, out of the cells' way.
  for (const char* line : {"cells:        5", "rows:         3", "columns:      2",
                           "end code:     3 TAB_END_OF_DATA (the whole file was read)"}) {
    EXPECT_TRUE(ts::HasLine(run.err, line)) << line << "\n" << run.err;
    // Cells go to standard output alone, so a script can read them without filtering out the
    // summary.
    EXPECT_FALSE(ts::HasLine(run.out, line)) << line << "\n" << run.out;
  }
  // The translator hands over 255 of the 300 characters and flags the cut in the block's error
  // field, which the host spells out after the cell.
  EXPECT_TRUE(ts::HasLine(run.out, "cell 2,0 \"" + std::string(255, 'x') + "\" (cut to 255 characters)")) << run.out;
}

TEST(TableHost, CallsShowsEveryCallback) {
  ts::TempDir dir;
  const std::string source = dir.File("t.txt");
  // Five bytes, which is the total the translator announces below: on import, progress counts
  // bytes.
  ASSERT_TRUE(ts::WriteFileBytes(source, Vec("a\tb\r\n")));
  ts::HostRun run = ts::RunFilterhost({"import", "--calls", "--columns", Texttrans(), source});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The order is part of the check: name, total, the columns that --columns asks for, cells, then
  // the end. The status text is the file's base name, without its directory, followed by the
  // version text.
  const std::string expected =
      "call:         TAB_STATUS_TEXT \"t.txt Vers 1.0\"\n"
      "call:         TAB_STATUS_TOTAL 5\n"
      "call:         TAB_COLUMN_DECLARE 0\n"
      "call:         TAB_COLUMN_DECLARE 1\n"
      "call:         TAB_SEL_CELL 0,0 \"a\"\n"
      "call:         TAB_SEL_CELL 0,1 \"b\"\n"
      "call:         TAB_STATUS_COUNT 4\n"
      "call:         TAB_STATUS_COUNT 5\n"
      "call:         TAB_STATUS_END_OTHER\n";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  // The CR LF at the end moves the row number on, so two rows are reported although both cells lie
  // in row 0.
  EXPECT_NE(run.err.find("cells:        2\nrows:         2\ncolumns:      2\n"), std::string::npos) << run.err;
}

// Files whose bytes make another table than the text shows: the import
// runs as the format says, and filterhost says what happened.
TEST(TableHost, ImportSaysWhatTheFileHeldThatTheTableDoesNot) {
  ts::TempDir dir;
  const struct {
    const char* name;
    // The cases with NUL bytes give the string an explicit length, since a plain literal would end
    // at the first NUL. In nul.txt the 11th byte is the literal's own terminator: the NUL is at
    // offset 6, and 11 - 6 - 1 leaves 4 bytes unread. In utf16.txt the NUL at offset 3 of 10
    // leaves 6.
    std::string bytes;
    // Only the cells listed are looked for; others may be printed. In unix.txt the LF does not end
    // the row but turns into a space, so b and c share the cell "b c" and all cells are in row 0.
    std::vector<std::string> cells;
    std::string endCode;
    std::string warning;  // "": none
  } cases[] = {
      {"utf16.txt", std::string("\xFF\xFEN\0a\0\t\0b\0", 10), {"cell 0,0 \"\xC3\xBF\xC3\xBEN\""},
       "3 TAB_END_OF_DATA (stopped at the NUL byte at offset 3 of 10; the 6 bytes after it were not read)",
       "utf16.txt is UTF-16 text, which texttrans reads byte by byte; convert it first, e.g. iconv -f UTF-16 -t "
       "WINDOWS-1252 "},
      {"nul.txt", std::string("a\tb\r\nc\0d\te", 11), {"cell 0,0 \"a\"", "cell 0,1 \"b\"", "cell 1,0 \"c\""},
       "3 TAB_END_OF_DATA (stopped at the NUL byte at offset 6 of 11; the 4 bytes after it were not read)", ""},
      {"unix.txt", "a\tb\nc\td\n", {"cell 0,0 \"a\"", "cell 0,1 \"b c\"", "cell 0,2 \"d \""},
       "3 TAB_END_OF_DATA (the whole file was read)",
       "unix.txt ends its lines with LF alone, and texttrans ends rows only at CR: the file is one row; convert it "
       "first with unix2dos (package dos2unix)"},
      {"dos.txt", "a\tb\r\nc\td", {"cell 1,0 \"c\"", "cell 1,1 \"d\""}, "3 TAB_END_OF_DATA (the whole file was read)",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ts::WriteFileBytes(dir.File(c.name), Vec(c.bytes)));
    const ts::HostRun run = ts::RunFilterhost({"import", Texttrans(), dir.File(c.name)});
    // A warning does not make the run fail: the translator reached its normal end code in all four
    // cases.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& cell : c.cells) EXPECT_TRUE(ts::HasLine(run.out, cell)) << cell << "\n" << run.out;
    EXPECT_TRUE(ts::HasLine(run.err, "end code:     " + c.endCode)) << run.err;
    // Both warnings contain these words, so their absence shows that neither was printed.
    if (c.warning.empty()) {
      EXPECT_EQ(run.err.find("convert it first"), std::string::npos) << run.err;
    } else {
      // The expected warning starts with the file's name, so passing it through dir.File puts the
      // directory in front and gives the message with its full path.
      EXPECT_NE(run.err.find("filterhost: " + dir.File(c.warning)), std::string::npos) << run.err;
    }
  }
}

TEST(TableHost, ExportWritesTheDescribedCells) {
  ts::TempDir dir;
  const std::string cells = dir.File("cells.txt"), output = dir.File("out.txt");
  // The C++ literal doubles the backslashes, so the file holds Bob\|Rob, x\ty and line\rbreak. The
  // comment line makes no row, which leaves four rows, and the third is the widest with four
  // cells.
  ASSERT_TRUE(ts::WriteFileBytes(cells, Vec("# a small table\n"
                                            "Name|Age|Member\n"
                                            "Anne|42|{bool:1}\n"
                                            "Bob\\|Rob|{prefixed:7}|{bool:0}|{kind 6:x\\ty}\n"
                                            "line\\rbreak\n")));
  ts::HostRun run = ts::RunFilterhost({"export", Texttrans(), cells, output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Export prints its summary on standard output, unlike import, since no cells are printed there.
  EXPECT_TRUE(ts::HasLine(run.out, "table:        " + cells + " (4 rows, 4 columns)")) << run.out;
  EXPECT_TRUE(ts::HasLine(run.out, "end code:     4 TAB_HOST_OK (every cell was written)")) << run.out;
  // Short rows are filled up with empty cells to four columns, so the first line ends in a tab
  // before its CR LF and the last holds three tabs. Booleans come out as VRAI and FAUX, a tab
  // inside a cell becomes a space, a CR inside a cell becomes a vertical tab, and the last row
  // gets no line end.
  EXPECT_EQ(Bytes(ts::ReadFileBytes(output)),
            "Name\tAge\tMember\t\r\nAnne\t42\tVRAI\t\r\nBob|Rob\t7\tFAUX\tx y\r\nline\vbreak\t\t\t");
  // Nothing but the input and the output may remain, so a working file left behind would fail
  // here.
  EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"cells.txt", "out.txt"}));

  // The file reads back as the same cells.
  ts::HostRun back = ts::RunFilterhost({"import", Texttrans(), output});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  // The vertical tab comes back as the CR it stood for, displayed as \x0D. The boolean returns as
  // the plain text VRAI, because the file keeps no cell kinds.
  for (const char* line : {"cell 2,0 \"Bob|Rob\"", "cell 1,2 \"VRAI\"", "cell 3,0 \"line\\x0Dbreak\""})
    EXPECT_TRUE(ts::HasLine(back.out, line)) << line << "\n" << back.out;
}

TEST(TableHost, ExportCallsShowWhatTheHostHandsOver) {
  ts::TempDir dir;
  const std::string cells = dir.File("cells.txt"), output = dir.File("out.txt");
  // One row of two cells, so the total below is 2: on export, progress counts cells, not bytes.
  ASSERT_TRUE(ts::WriteFileBytes(cells, Vec("a|{bool:1}\n")));
  ts::HostRun run = ts::RunFilterhost({"export", "--calls", Texttrans(), cells, output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The size query comes first, before the name and the total. A boolean is handed over as kind 3
  // with two bytes, low byte first, and the arrow part is what the callback adds once it has
  // filled the buffer. The status text here holds the output's full path, where import shows the
  // base name.
  const std::string expected =
      "call:         TAB_SIZE_QUERY\n"
      "call:         TAB_STATUS_TEXT \"" + output + " Vers 1.0\"\n"
      "call:         TAB_STATUS_TOTAL 2\n"
      "call:         TAB_SEL_CELL 0,0 -> kind 0, \"a\"\n"
      "call:         TAB_STATUS_COUNT 1\n"
      "call:         TAB_SEL_CELL 0,1 -> kind 3, \"\\x01\\x00\"\n"
      "call:         TAB_STATUS_COUNT 2\n"
      "call:         TAB_STATUS_END_NORMAL\n";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
}

TEST(TableHost, FailuresSayWhyAndLeaveTheOutput) {
  ts::TempDir dir;
  const std::string cells = dir.File("cells.txt"), output = dir.File("out.txt"), bad = dir.File("bad.txt");
  // The first cell is eight bytes, more than the three-byte limit used further down can take.
  ASSERT_TRUE(ts::WriteFileBytes(cells, Vec("abcdefgh|b\n")));
  ASSERT_TRUE(ts::WriteFileBytes(bad, Vec("a|b\n{bool:2}\n")));
  // Existing content in the output lets the last checks tell an untouched file from one that was
  // emptied or replaced.
  ASSERT_TRUE(ts::WriteFileBytes(output, Vec("keep me")));
  const struct {
    std::vector<std::string> args;
    // 2 is a command line that cannot be used, 7 a file that cannot be opened, read or written,
    // and 8 a table description with a mistake in it.
    int exitCode;
    std::string message;
  } failures[] = {
      {{"import", Texttrans()}, 2, "import takes a library and a text file"},
      {{"import", "--rows", Texttrans(), cells}, 2, "unknown option --rows"},
      {{"import", Texttrans(), dir.File("missing.txt")}, 7, "cannot open source " + dir.File("missing.txt") +
                                                                ": No such file or directory"},
      {{"export", Texttrans(), cells}, 2, "export takes a library, a table description and an output"},
      {{"export", Texttrans(), dir.File("missing.txt"), output}, 7, "cannot read table description"},
      {{"export", Texttrans(), bad, output}, 8, "bad.txt: line 2: a boolean cell is {bool:0} or {bool:1}"},
      {{"export", Texttrans(), cells, dir.File("no/such/dir/out.txt")}, 7, "cannot write output"},
  };
  for (const auto& f : failures) {
    ts::HostRun run = ts::RunFilterhost(f.args);
    EXPECT_EQ(run.exitCode, f.exitCode) << f.message << "\n" << run.err;
    EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
  }

  // A disk that takes only three bytes: the export ends at the first cell.
  ts::HostRun run;
  {
    // filterhost inherits the limit.
    ts::FileSizeLimit limit(3);
    // Without the limit the export would succeed and overwrite the output, so the test stops here
    // if it could not be set.
    ASSERT_TRUE(limit.ok());
    run = ts::RunFilterhost({"export", Texttrans(), cells, output});
  }
  EXPECT_EQ(run.exitCode, 7) << run.out << run.err;
  EXPECT_NE(run.err.find("-39 FILE_ERR_SHORT"), std::string::npos) << run.err;
  // The failed write must not show in the output: the old content is intact, and the directory
  // check below finds no partial file beside it.
  EXPECT_EQ(Bytes(ts::ReadFileBytes(output)), "keep me");
  EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"bad.txt", "cells.txt", "out.txt"}));
}

TEST(TableDescription, ReadsRowsCellsAndKinds) {
  struct Case {
    const char* name;
    std::string text;
    // Each cell is a pair of kind and bytes. A boolean is kind 3 with two bytes, 01 00 or 00 00; a
    // prefixed cell is kind 4 with two zero bytes ahead of its text, so {prefixed:ab} holds four
    // bytes; plain text is kind 0.
    std::vector<std::vector<std::pair<int, std::string>>> rows;
    // The width of the widest row, 0 for an empty description. A bar at the end of a line opens
    // one more, empty cell, so "a|" counts as two, while a line feed at the end of the text opens
    // no further row.
    uint16_t columns;
  };
  const Case cases[] = {
      {"plain cells", "a|b\nc\n", {{{0, "a"}, {0, "b"}}, {{0, "c"}}}, 2},
      {"comments and CR LF", "# x\r\na|\r\n", {{{0, "a"}, {0, ""}}}, 2},
      {"an empty line is a row of one empty cell", "a\n\nb", {{{0, "a"}}, {{0, ""}}, {{0, "b"}}}, 1},
      {"escapes", "\\|\\\\\\{x\\t\\r\\n\\x41\\xe9|\\{bool:1}",
       {{{0, "|\\{x\t\r\nA\xE9"}, {0, "{bool:1}"}}}, 2},
      {"typed cells", "{bool:1}|{bool:0}|{prefixed:ab}|{kind 5:five}|{kind 0:}",
       {{{3, std::string("\x01\x00", 2)}, {3, std::string("\x00\x00", 2)}, {4, std::string("\0\0ab", 4)},
         {5, "five"}, {0, ""}}},
       5},
      {"nothing", "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableDescription table;
    std::string error;
    ASSERT_TRUE(ParseTableDescription(c.text, &table, &error)) << error;
    // Fatal on purpose, like the size check inside the loop: the lines that follow index both
    // tables by the expected counts.
    ASSERT_EQ(table.rows.size(), c.rows.size());
    for (size_t r = 0; r < c.rows.size(); ++r) {
      ASSERT_EQ(table.rows[r].size(), c.rows[r].size()) << r;
      for (size_t i = 0; i < c.rows[r].size(); ++i) {
        EXPECT_EQ(table.rows[r][i].kind, c.rows[r][i].first) << r << "," << i;
        EXPECT_EQ(table.rows[r][i].bytes, c.rows[r][i].second) << r << "," << i;
      }
    }
    EXPECT_EQ(table.columns, c.columns);
  }
}

TEST(TableDescription, RefusesWhatNoTableHolds) {
  const struct {
    // Several cases sit one step past a limit. The 3999 characters of the prefixed cell and its
    // two leading bytes make 4001, over the 4000-byte buffer; 65535 bars separate 65536 cells;
    // 65536 line feeds make as many rows, so the error names the last line.
    std::string text, error;
  } cases[] = {
      {"a\nb\\", "line 2: a backslash ends the line"},
      {"\\q", "line 1: unknown escape \\q"},
      {"\\x4", "line 1: \\x needs two hexadecimal digits"},
      {"{bool:1", "line 1: a typed cell must end with '}'"},
      {"{bool}", "line 1: a typed cell is {bool:0}, {bool:1}, {prefixed:text} or {kind N:text}"},
      {"{kind 7:x}", "line 1: unknown cell type 'kind 7' (bool, prefixed or kind 0 to 6)"},
      {"{date:1}", "line 1: unknown cell type 'date' (bool, prefixed or kind 0 to 6)"},
      {"ok|" + std::string(4001, 'x'), "line 1: cell 2 is longer than the translator's 4000-byte buffer"},
      {"{prefixed:" + std::string(3999, 'x') + "}", "line 1: cell 1 is longer than the translator's 4000-byte buffer"},
      {std::string(65535, '|'), "line 1: more than 65535 cells"},
      {std::string(65536, '\n'), "line 65536: more than 65535 rows"},
  };
  for (const auto& c : cases) {
    TableDescription table;
    std::string error;
    EXPECT_FALSE(ParseTableDescription(c.text, &table, &error)) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(table.rows.empty());
  }
  // The largest table the block can count still goes.
  TableDescription table;
  std::string error;
  // Both limits met exactly: 65534 bars separate 65535 cells, the most a 16-bit column count can
  // hold, and the second row's single cell fills the 4000-byte buffer.
  EXPECT_TRUE(ParseTableDescription(std::string(65534, '|') + "\n" + std::string(4000, 'x'), &table, &error)) << error;
  EXPECT_EQ(table.columns, 65535);
}

// The export reads the description twice: measured and checked whole, then
// a row at a time as the cells are asked for. Both agree with the parse.
TEST(TableDescription, MeasuredAndReadRowByRowAsParsed) {
  // Four rows once the comment line is dropped: three cells, one empty cell from the blank line,
  // three cells, one cell. The escaped bar stays inside its cell, and one line ends in CR LF to
  // check that both line ends are taken.
  const std::string text = "# head\na|{bool:1}|c\n\nx\\|y|{prefixed:p}|{kind 5:k}\r\nlast\n";
  TableDescription whole;
  std::string error;
  ASSERT_TRUE(ParseTableDescription(text, &whole, &error)) << error;
  TableShape shape;
  ASSERT_TRUE(MeasureTableDescription(text, &shape, &error)) << error;
  EXPECT_EQ(shape.rows, whole.rows.size());
  EXPECT_EQ(shape.columns, whole.columns);
  TableRowReader reader(text);
  // In order, each row asked for once a cell, then back to the start and past the end.
  for (size_t index : {0, 0, 1, 2, 2, 3, 1, 0, 3, 7}) {
    SCOPED_TRACE(index);
    const std::vector<TableCell>& row = reader.Row(index);
    // Index 7 lies past the four rows, and the reader must then give a row without cells. The
    // host's cell answer depends on this: it compares the column with the row's size and hands
    // over an empty cell.
    const std::vector<TableCell> expected = index < whole.rows.size() ? whole.rows[index] : std::vector<TableCell>{};
    ASSERT_EQ(row.size(), expected.size());
    for (size_t k = 0; k < row.size(); ++k) {
      EXPECT_EQ(row[k].kind, expected[k].kind);
      EXPECT_EQ(row[k].bytes, expected[k].bytes);
    }
  }
  TableShape none;
  EXPECT_FALSE(MeasureTableDescription("ok\nbad\\q\n", &none, &error));
  EXPECT_EQ(error, "line 2: unknown escape \\q");
  // The good first line is not counted either: a failed measurement leaves the shape at zero rows.
  EXPECT_EQ(none.rows, 0u);
}

}  // namespace
