#include "host/table/table_description.h"

#include "hostif/tabular_blocks.h"

namespace {

constexpr size_t kMostRowsOrColumns = 0xFFFF;  // the block counts them in 16 bits

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line at its unescaped '|' into the first *count cells and
// resolves the escapes; a '{' that opens a cell marks it typed. The cells'
// strings are reused from row to row.
bool SplitLine(std::string_view line, std::vector<RawCell>* cells, size_t* count, std::string* why) {
  const size_t n = line.size();
  size_t used = 0, i = 0;
  for (;;) {  // one cell a round
    if (used == cells->size()) cells->emplace_back();
    RawCell& cell = (*cells)[used++];
    cell.bytes.clear();
    cell.typed = i < n && line[i] == '{';
    if (cell.typed) ++i;
    for (;;) {
      size_t run = i;
      while (run < n && line[run] != '|' && line[run] != '\\') ++run;
      cell.bytes.append(line.data() + i, run - i);
      i = run;
      if (i == n) {
        *count = used;
        return true;
      }
      if (line[i] == '|') {
        ++i;
        break;
      }
      const size_t escape = i + 1;
      if (escape >= n) {
        *why = "a backslash ends the line";
        return false;
      }
      i = escape + 1;
      switch (line[escape]) {
        case '|': case '\\': case '{': case '}': cell.bytes.push_back(line[escape]); break;
        case 't': cell.bytes.push_back('\t'); break;
        case 'r': cell.bytes.push_back('\r'); break;
        case 'n': cell.bytes.push_back('\n'); break;
        case 'x': {
          const int high = escape + 1 < n ? HexDigit(line[escape + 1]) : -1;
          const int low = escape + 2 < n ? HexDigit(line[escape + 2]) : -1;
          if (high < 0 || low < 0) {
            *why = "\\x needs two hexadecimal digits";
            return false;
          }
          cell.bytes.push_back(static_cast<char>(high * 16 + low));
          i += 2;
          break;
        }
        default:
          *why = std::string("unknown escape \\") + line[escape];
          return false;
      }
    }
  }
}

// A typed cell's body ("bool:1", "prefixed:text", "kind 5:text") and its
// closing brace.
bool TypedCell(const std::string& body, TableCell* cell, std::string* why) {
  if (body.empty() || body.back() != '}') {
    *why = "a typed cell must end with '}'";
    return false;
  }
  const std::string inner = body.substr(0, body.size() - 1);
  const size_t colon = inner.find(':');
  const std::string type = inner.substr(0, colon);
  const std::string value = colon == std::string::npos ? "" : inner.substr(colon + 1);
  if (colon == std::string::npos) {
    *why = "a typed cell is {bool:0}, {bool:1}, {prefixed:text} or {kind N:text}";
    return false;
  }
  if (type == "bool") {
    if (value != "0" && value != "1") {
      *why = "a boolean cell is {bool:0} or {bool:1}";
      return false;
    }
    cell->kind = CELL_KIND_BOOLEAN;
    cell->bytes = std::string(1, value == "1" ? '\x01' : '\x00') + '\x00';
    return true;
  }
  if (type == "prefixed") {
    cell->kind = CELL_KIND_PREFIXED;
    cell->bytes = std::string(2, '\0') + value;
    return true;
  }
  if (type.size() == 6 && type.compare(0, 5, "kind ") == 0 && type[5] >= '0' && type[5] <= '0' + CELL_KIND_LAST) {
    cell->kind = static_cast<int16_t>(type[5] - '0');
    cell->bytes = value;
    return true;
  }
  *why = "unknown cell type '" + type + "' (bool, prefixed or kind 0 to 6)";
  return false;
}

// The next row's line, comment lines skipped; false at the end of the text.
bool NextRowLine(std::string_view* text, size_t* lineNumber, std::string_view* line) {
  while (!text->empty()) {
    ++*lineNumber;
    const size_t end = text->find('\n');
    *line = text->substr(0, end);
    *text = end == std::string_view::npos ? std::string_view() : text->substr(end + 1);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    if (!line->empty() && line->front() == '#') continue;
    return true;
  }
  return false;
}

// One row's cells; false with the reason in *why.
bool ParseRow(std::string_view line, std::vector<RawCell>* raw, std::vector<TableCell>* row, std::string* why) {
  size_t count = 0;
  if (!SplitLine(line, raw, &count, why)) {
    row->clear();
    return false;
  }
  row->resize(count);  // the cells' strings keep their room from the last row
  for (size_t k = 0; k < count; ++k) {
    const RawCell& cell = (*raw)[k];
    TableCell& parsed = (*row)[k];
    parsed.kind = 0;
    if (cell.typed && !TypedCell(cell.bytes, &parsed, why)) return false;
    if (!cell.typed) parsed.bytes.assign(cell.bytes);
    if (parsed.bytes.size() > static_cast<size_t>(TAB_EXPORT_BUFFER_SIZE)) {
      *why = "cell " + std::to_string(k + 1) + " is longer than the translator's 4000-byte buffer";
      return false;
    }
  }
  if (row->size() > kMostRowsOrColumns) {
    *why = "more than 65535 cells";
    return false;
  }
  return true;
}

// Reads every row in order, handing each to `take`; false with "line N:
// why" in *error at the first row that no table holds.
template <typename Take>
bool ReadRows(std::string_view text, std::string* error, Take take) {
  size_t lineNumber = 0, rows = 0;
  std::string_view line;
  std::vector<RawCell> raw;
  std::vector<TableCell> row;
  while (NextRowLine(&text, &lineNumber, &line)) {
    std::string why;
    if (ParseRow(line, &raw, &row, &why) && rows == kMostRowsOrColumns) why = "more than 65535 rows";
    if (!why.empty()) {
      *error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    }
    ++rows;
    take(row);
  }
  return true;
}

}  // namespace

bool ParseTableDescription(std::string_view text, TableDescription* table, std::string* error) {
  *table = TableDescription{};
  size_t widest = 0;
  const bool read = ReadRows(text, error, [&](std::vector<TableCell>& row) {
    if (row.size() > widest) widest = row.size();
    table->rows.push_back(std::move(row));
  });
  if (!read) {
    *table = TableDescription{};
    return false;
  }
  table->columns = static_cast<uint16_t>(widest);
  return true;
}

bool MeasureTableDescription(std::string_view text, TableShape* shape, std::string* error) {
  *shape = TableShape{};
  size_t widest = 0;
  const bool read = ReadRows(text, error, [&](const std::vector<TableCell>& row) {
    if (row.size() > widest) widest = row.size();
    ++shape->rows;
  });
  if (!read) {
    *shape = TableShape{};
    return false;
  }
  shape->columns = static_cast<uint16_t>(widest);
  return true;
}

const std::vector<TableCell>& TableRowReader::Row(size_t index) {
  if (next_ > 0 && index == next_ - 1) return row_;  // a row's cells come one by one
  if (index < next_) Restart();  // only a host that goes back pays for it
  while (next_ <= index) {
    std::string_view line;
    std::string why;
    if (!NextRowLine(&rest_, &lineNumber_, &line) || !ParseRow(line, &raw_, &row_, &why)) {
      row_.clear();  // past the end, or a row that was checked before
      rest_ = std::string_view();
      next_ = index + 1;
      return row_;
    }
    ++next_;
  }
  return row_;
}

void TableRowReader::Restart() {
  rest_ = text_;
  lineNumber_ = 0;
  next_ = 0;
  row_.clear();
}
