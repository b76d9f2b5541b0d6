// The table that `filterhost export` hands to a tabular translator, read
// from a small text description:
//
//   # comment lines start with '#'
//   Name|Age|Member          one line per row, cells between '|'
//   Anne|42|{bool:1}
//   Bob|\x7C|{prefixed:12}
//
// A cell is its bytes as written, or a typed cell in braces: {bool:0} or
// {bool:1} (kind 3, written as the translator's own words), {prefixed:text}
// (kind 4, the text behind a 2-byte prefix) or {kind N:text} (kind N, 0 to
// 6, the text as it is). Escapes: \| \\ \{ \t \r \n \xNN. The table has as
// many columns as its longest row; missing cells are empty.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

struct TableCell {
  int16_t kind = 0;
  std::string bytes;  // as the translator's buffer receives them
};

struct TableDescription {
  std::vector<std::vector<TableCell>> rows;
  uint16_t columns = 0;
};

// The description's table, or false with "line N: why" in *error.
bool ParseTableDescription(std::string_view text, TableDescription* table, std::string* error);

// The size of the description's table, every row checked as
// ParseTableDescription checks it, without keeping the cells: the export
// asks for the size first and then for the cells in order, so the host
// needs no more than one row at a time.
struct TableShape {
  size_t rows = 0;
  uint16_t columns = 0;
};
bool MeasureTableDescription(std::string_view text, TableShape* shape, std::string* error);

// Splits a line at its unescaped '|' and resolves the escapes; the brace
// of a typed cell is kept apart by marking whether it was escaped.
struct RawCell {
  std::string bytes;
  bool typed = false;  // began with an unescaped '{'
};

// The rows of a description that MeasureTableDescription accepted, parsed
// one at a time as they are asked for, in order.
class TableRowReader {
 public:
  explicit TableRowReader(std::string_view text) : text_(text), rest_(text) {}
  // Row `index` (0 first); empty past the last row. Valid until the next call.
  const std::vector<TableCell>& Row(size_t index);

 private:
  void Restart();

  std::string_view text_, rest_;
  size_t lineNumber_ = 0;
  size_t next_ = 0;  // the index of the row after row_
  std::vector<RawCell> raw_;
  std::vector<TableCell> row_;
};
