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
