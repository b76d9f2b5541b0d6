/*
 * Runs a translator's entry and answers the requests it sends back through one callback.
 * RunTableEntry sets a file-wide session pointer, calls the entry and clears the pointer; in
 * between, Callback finds its session only through it, so two runs must not overlap. A session
 * with a cell reader is an export, whose cells are copied into the translator's buffer; without
 * one it is an import, whose cells are printed as they arrive. Status requests feed the progress
 * line in both directions.
 */
#include "host/table/table_session.h"

#include <string.h>

#include "host/shared/text_encoding.h"

namespace {

// The callback has only the block, so the session in charge is kept here
// while an entry runs.
TableSession* gSession = nullptr;

// Block addresses are 32-bit numbers; going through uintptr_t widens them to pointer size before
// the cast.
const void* Pointer(uint32_t address) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(address)); }

// Address 0 reads as 0, and memcpy allows an address that is not aligned for a uint32_t.
uint32_t U32At(uint32_t address) {
  uint32_t value = 0;
  if (address != 0) memcpy(&value, Pointer(address), sizeof value);
  return value;
}

std::string Quoted(std::string_view bytes) {
  std::string quoted = "\"";
  quoted += Windows1252ForDisplay(bytes);
  quoted += '"';
  return quoted;
}

std::string Position(const TabularBlock& block) {
  return std::to_string(block.row) + "," + std::to_string(block.column);
}

// With a total of 5, a count of 4 shows 80 and a count of 5 shows 100. The product is taken in
// double, so large counts do not wrap at 32 bits, and a count past the total stays at 100. Until a
// total arrives nothing is shown, which also avoids dividing by zero.
void ShowProgress(TableSession* session, uint32_t counter) {
  if (session->total == 0) return;
  const unsigned percent = counter >= session->total ? 100u : static_cast<unsigned>(100.0 * counter / session->total);
  // The translator counts every cell; the line changes a hundred times.
  if (percent == session->percentShown) return;
  session->percentShown = percent;
  session->progress.Show(percent);
}

void EndProgress(TableSession* session) { session->progress.End(); }

// The export host's answer to a cell request: the description's cell in
// the translator's buffer, or an empty one past the end of a short row.
int16_t AnswerCell(TableSession* session, TabularBlock* block) {
  // The answer starts as an empty cell, so the early return for a short row needs no further work.
  block->subSelector = 0;
  block->length = 0;
  const std::vector<TableCell>& row = session->cells->Row(block->row);
  if (block->column >= row.size()) return TAB_HOST_OK;
  const TableCell& cell = row[block->column];
  const size_t room = static_cast<size_t>(TAB_EXPORT_BUFFER_SIZE);
  // A cell longer than the translator's buffer is cut to fit; the length reported below is the cut
  // one.
  const size_t length = cell.bytes.size() < room ? cell.bytes.size() : room;
  memcpy(const_cast<void*>(Pointer(block->data)), cell.bytes.data(), length);
  block->subSelector = cell.kind;
  block->length = static_cast<int32_t>(length);
  return TAB_HOST_OK;
}

int16_t __attribute__((cdecl)) Callback(TabularBlock* block) {
  TableSession* session = gSession;
  const bool exporting = session->cells != nullptr;
  // The total has to be stored before the counts that follow it can be turned into percentages.
  if (block->selector == TAB_SEL_STATUS && block->subSelector == TAB_STATUS_TOTAL) session->total = U32At(block->data);
  if (block->selector == TAB_SEL_STATUS && block->subSelector == TAB_STATUS_COUNT) ShowProgress(session, U32At(block->data));

  const bool cell = block->selector == TAB_SEL_CELL;
  // Imported cells are the command's output and print without --calls; exported ones show only
  // with it.
  if (session->showCalls || (cell && !exporting)) {
    if (session->showCalls)
      printf("call:         %s", TableCallText(*block, exporting).c_str());
    else
      printf("cell %s", TableCallText(*block, false).substr(strlen("TAB_SEL_CELL ")).c_str());
  }
  if (cell) ++session->cellsSeen;
  if (exporting && block->selector == TAB_SEL_TABLE && block->subSelector == TAB_SIZE_QUERY) {
    // The size query is answered in the block's own row and column fields. The cast to 16 bits
    // relies on the description having at most 65535 rows.
    block->row = static_cast<uint16_t>(session->shape.rows);
    block->column = session->shape.columns;
  }
  int16_t answer = TAB_HOST_OK;
  if (exporting && cell) {
    // This overwrites subSelector and length, so the request has to be printed before it.
    answer = AnswerCell(session, block);
    // What the host handed over, as the translator finds it.
    if (session->showCalls)
      printf(" -> kind %d, %s", block->subSelector,
             Quoted(std::string_view(static_cast<const char*>(Pointer(block->data)),
                                     static_cast<size_t>(block->length))).c_str());
  }
  // The newline waits until here so that an export's answer can follow its request on the same
  // line.
  if (session->showCalls || (cell && !exporting)) printf("\n");
  return answer;
}

}  // namespace

int16_t RunTableEntry(TabularEntryProc entry, TabularBlock* block, TableSession* session) {
  gSession = session;
  const bool printsWhileRunning = session->showCalls || session->cells == nullptr;  // calls, or imported cells
  // All bits set matches no percentage from 0 to 100, so the first count always shows, even at 0.
  session->percentShown = ~0u;
  // The name is read by its length byte, so SetStatusName must have filled the block before this
  // call.
  session->progress.Begin(std::string_view(reinterpret_cast<const char*>(block->statusName + 1), block->statusName[0]),
                          printsWhileRunning);
  const int16_t endCode = entry(block, &Callback);
  // The translator counts no byte it skips (the LF of a CR LF), so its last
  // count can fall short of the total: a run that read everything is
  // shown complete.
  const bool complete = session->cells == nullptr ? endCode == TAB_END_OF_DATA && session->wholeSource
                                                  : endCode == TAB_HOST_OK;
  // A run that never showed a percentage gets no closing 100 either.
  if (complete && session->percentShown != ~0u && session->percentShown != 100) session->progress.Show(100);
  EndProgress(session);
  gSession = nullptr;
  // Flushed so that the printed cells are out before the caller writes its summary to standard
  // error.
  fflush(stdout);
  return endCode;
}

std::string TableCallText(const TabularBlock& block, bool exporting) {
  switch (block.selector) {
    case TAB_SEL_CELL:
      // On export the buffer is not filled yet when the request is printed, so only the position
      // is given.
      if (exporting) return "TAB_SEL_CELL " + Position(block);
      return "TAB_SEL_CELL " + Position(block) + " " +
             Quoted(std::string_view(static_cast<const char*>(Pointer(block.data)),
                                     block.length < 0 ? 0 : static_cast<size_t>(block.length))) +
             (block.error == TAB_ERR_CELL_TOO_LONG ? " (cut to 255 characters)" : "");
    case TAB_SEL_STATUS:
      switch (block.subSelector) {
        case TAB_STATUS_TEXT: {
          const auto* name = static_cast<const uint8_t*>(Pointer(block.data));
          return "TAB_STATUS_TEXT " + Quoted(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
        }
        case TAB_STATUS_TOTAL:
          return "TAB_STATUS_TOTAL " + std::to_string(U32At(block.data));
        case TAB_STATUS_COUNT:
          return "TAB_STATUS_COUNT " + std::to_string(U32At(block.data));
        case TAB_STATUS_END_NORMAL:
          return "TAB_STATUS_END_NORMAL";
        case TAB_STATUS_END_OTHER:
          return "TAB_STATUS_END_OTHER";
      }
      break;
    case TAB_SEL_TABLE:
      if (block.subSelector == TAB_SIZE_QUERY) return "TAB_SIZE_QUERY";
      break;
    case TAB_SEL_COLUMN:
      if (block.subSelector == TAB_COLUMN_DECLARE) return "TAB_COLUMN_DECLARE " + std::to_string(block.column);
      break;
  }
  return "unknown request " + std::to_string(block.selector) + "/" + std::to_string(block.subSelector);
}

// The direction matters because some codes are named for one direction only; the number is printed
// in every case, named or not.
std::string TableEndCodeText(int16_t code, bool exporting) {
  const char* name = nullptr;
  if (!exporting && code == TAB_END_OF_DATA) name = "TAB_END_OF_DATA (the whole file was read)";
  if (!exporting && code == TAB_READ_ERROR) name = "TAB_READ_ERROR (the file could not be read, or has more than 65535 rows or columns)";
  if (exporting && code == TAB_HOST_OK) name = "TAB_HOST_OK (every cell was written)";
  if (code == FILE_ERR_IO) name = "FILE_ERR_IO (the file could not be written)";
  if (code == FILE_ERR_SHORT) name = "FILE_ERR_SHORT (the disk took only part of the data)";
  if (name == nullptr) name = code < TAB_HOST_STOP_BELOW ? "(the run was stopped)" : "(an answer of the host)";
  return std::to_string(code) + " " + name;
}

// A longer name is cut at 255, the most the length byte can state. No NUL is added after the text.
void SetStatusName(TabularBlock* block, const std::string& name) {
  const size_t length = name.size() < 255 ? name.size() : 255;
  block->statusName[0] = static_cast<uint8_t>(length);
  memcpy(block->statusName + 1, name.data(), length);
}
