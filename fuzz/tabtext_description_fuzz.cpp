// Reads each input as filterhost's table description and checks what an
// accepted table must hold: cells that fit the translator's buffer, kinds
// the host defines, and a column count that covers every row. The export's
// two passes (measured whole, then read a row at a time) must agree with it.
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <string_view>

#include "host/table/table_description.h"
#include "hostif/tabular_blocks.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TableDescription table;
  std::string error, measureError;
  const bool parsed = ParseTableDescription(text, &table, &error);
  TableShape shape;
  Check(MeasureTableDescription(text, &shape, &measureError) == parsed);
  if (!parsed) {
    Check(error.rfind("line ", 0) == 0 && table.rows.empty() && measureError == error);
    return 0;
  }
  Check(shape.rows == table.rows.size() && shape.columns == table.columns);
  TableRowReader reader(text);
  for (size_t index = 0; index <= table.rows.size(); ++index) {
    const std::vector<TableCell>& row = reader.Row(index);
    const size_t expected = index < table.rows.size() ? table.rows[index].size() : 0;
    Check(row.size() == expected);
    for (size_t k = 0; k < row.size(); ++k)
      Check(row[k].kind == table.rows[index][k].kind && row[k].bytes == table.rows[index][k].bytes);
  }
  Check(table.rows.size() <= 0xFFFF);
  for (const auto& row : table.rows) {
    Check(row.size() <= table.columns);
    for (const TableCell& cell : row) {
      Check(cell.bytes.size() <= static_cast<size_t>(TAB_EXPORT_BUFFER_SIZE));
      Check(cell.kind >= 0 && cell.kind <= CELL_KIND_LAST);
    }
  }
  return 0;
}
