// Reads each input as filterhost's table description and checks what an
// accepted table must hold: cells that fit the translator's buffer, kinds
// the host defines, and a column count that covers every row.
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <string_view>

#include "host/table_description.h"
#include "hostif/tabular_blocks.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TableDescription table;
  std::string error;
  const bool parsed = ParseTableDescription(std::string_view(reinterpret_cast<const char*>(data), size), &table, &error);
  if (!parsed) {
    Check(error.rfind("line ", 0) == 0 && table.rows.empty());
    return 0;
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
