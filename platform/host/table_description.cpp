/*
 * Turns the text description of a table into rows of cells holding the bytes a translator's buffer
 * will receive. Each line is first split into raw cells with their escapes resolved, then cells
 * that began with a brace are interpreted by type. The first error stops the parse and is reported
 * with its line number, leaving the table empty.
 */
#include "host/table_description.h"

#include "hostif/tabular_blocks.h"

namespace {

constexpr size_t kMostRowsOrColumns = 0xFFFF;  // the block counts them in 16 bits

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line at its unescaped '|' and resolves the escapes; the brace
// of a typed cell is kept apart by marking whether it was escaped.
struct RawCell {
  std::string bytes;
  bool typed = false;  // began with an unescaped '{'
};

bool SplitLine(std::string_view line, std::vector<RawCell>* cells, std::string* why) {
  // There is one cell from the start, so an empty line becomes a row with a single empty cell.
  cells->assign(1, RawCell{});
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    RawCell& cell = cells->back();
    if (c == '|') {
      cells->emplace_back();
      continue;
    }
    // Only an unescaped brace at the very start of a cell marks it as typed, and it is not stored.
    // An escaped one has already put a byte in the cell, so it stays text.
    if (c == '{' && cell.bytes.empty() && !cell.typed) {
      cell.typed = true;
      continue;
    }
    if (c != '\\') {
      cell.bytes.push_back(c);
      continue;
    }
    if (++i >= line.size()) {
      *why = "a backslash ends the line";
      return false;
    }
    switch (line[i]) {
      case '|': case '\\': case '{': case '}': cell.bytes.push_back(line[i]); break;
      case 't': cell.bytes.push_back('\t'); break;
      case 'r': cell.bytes.push_back('\r'); break;
      case 'n': cell.bytes.push_back('\n'); break;
      case 'x': {
        // "\x7C" gives 7 * 16 + 12 = 124, the '|' character, which lands in the cell without
        // splitting it.
        const int high = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
        const int low = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
        if (high < 0 || low < 0) {
          *why = "\\x needs two hexadecimal digits";
          return false;
        }
        cell.bytes.push_back(static_cast<char>(high * 16 + low));
        // Steps onto the second digit; the loop's own increment then moves past it.
        i += 2;
        break;
      }
      default:
        *why = std::string("unknown escape \\") + line[i];
        return false;
    }
  }
  return true;
}

// A typed cell's body ("bool:1", "prefixed:text", "kind 5:text") and its
// closing brace.
bool TypedCell(const std::string& body, TableCell* cell, std::string* why) {
  if (body.empty() || body.back() != '}') {
    *why = "a typed cell must end with '}'";
    return false;
  }
  const std::string inner = body.substr(0, body.size() - 1);
  // The first colon separates type from value, so {prefixed:a:b} carries the text "a:b".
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
    // Two bytes, 01 00 or 00 00. They are joined as characters because a string literal would end
    // at its first zero byte.
    cell->bytes = std::string(1, value == "1" ? '\x01' : '\x00') + '\x00';
    return true;
  }
  if (type == "prefixed") {
    cell->kind = CELL_KIND_PREFIXED;
    // The two prefix bytes are zero: {prefixed:12} becomes 00 00 31 32.
    cell->bytes = std::string(2, '\0') + value;
    return true;
  }
  // The length of 6 allows one digit only, so "kind 10" is refused as an unknown type.
  if (type.size() == 6 && type.compare(0, 5, "kind ") == 0 && type[5] >= '0' && type[5] <= '0' + CELL_KIND_LAST) {
    cell->kind = static_cast<int16_t>(type[5] - '0');
    cell->bytes = value;
    return true;
  }
  *why = "unknown cell type '" + type + "' (bool, prefixed or kind 0 to 6)";
  return false;
}

}  // namespace

bool ParseTableDescription(std::string_view text, TableDescription* table, std::string* error) {
  *table = TableDescription{};
  size_t lineNumber = 0;
  size_t widest = 0;
  // A newline at the end of the text leaves nothing behind it and adds no row.
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Drops the carriage return of a CR LF line end; a "\r" escape is still two ordinary
    // characters here and is kept.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Comment lines are skipped after being counted, so line numbers in errors match the file.
    if (!line.empty() && line.front() == '#') continue;

    std::string why;
    std::vector<RawCell> raw;
    std::vector<TableCell> row;
    if (SplitLine(line, &raw, &why)) {
      for (const RawCell& cell : raw) {
        TableCell parsed;
        if (cell.typed && !TypedCell(cell.bytes, &parsed, &why)) break;
        if (!cell.typed) parsed.bytes = cell.bytes;
        // The size includes the two prefix bytes of a prefixed cell, so its text can be at most
        // 3998 bytes.
        if (parsed.bytes.size() > static_cast<size_t>(TAB_EXPORT_BUFFER_SIZE)) {
          why = "cell " + std::to_string(row.size() + 1) + " is longer than the translator's 4000-byte buffer";
          break;
        }
        row.push_back(parsed);
      }
    }
    if (why.empty() && row.size() > kMostRowsOrColumns) why = "more than 65535 cells";
    // Checked before the row is added, so 65535 rows pass and the next one fails.
    if (why.empty() && table->rows.size() == kMostRowsOrColumns) why = "more than 65535 rows";
    if (!why.empty()) {
      *error = "line " + std::to_string(lineNumber) + ": " + why;
      *table = TableDescription{};
      return false;
    }
    if (row.size() > widest) widest = row.size();
    // Short rows are stored as they are, not padded, so a row may hold fewer cells than
    // table->columns.
    table->rows.push_back(std::move(row));
  }
  // The cast loses nothing, as wider rows were refused above.
  table->columns = static_cast<uint16_t>(widest);
  return true;
}
