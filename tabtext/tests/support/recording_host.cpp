/*
 * Plays the application behind the built module's two entries. A run resets the block, sets the
 * file handle, makes this object the active one and calls the entry; each callback then goes
 * through the static Callback to Answer, which writes down a line, serves export requests from the
 * table and lets the test's hooks step in. The file-based runs wrap the handle-based ones with a
 * temporary file. Each run that reaches an entry clears the recorded calls and cells, so a test
 * reads them before starting another. An end code of -1000 is also returned where the module was
 * not called.
 */
#include "tabtext/tests/support/recording_host.h"

#include <stdio.h>
#include <string.h>

#include "kernel/kernel.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace tabtest {

namespace {

// The callback has only the block, so the host in charge is found here.
RecordingHost* gActive = nullptr;

std::string ModulePath() { return testsupport::BuildDir() + "/lib/texttrans.so"; }

// The block carries addresses as 32-bit numbers. Going through uintptr_t widens them with zeros,
// so an address of 0x80000000 or more keeps its value where pointers are wider.
void* Pointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

std::string Quoted(const std::string& bytes) {
  std::string quoted = "\"";
  quoted += Escaped(bytes);
  quoted += '"';
  return quoted;
}

std::string Position(const TabularBlock& block) {
  return std::to_string(block.row) + "," + std::to_string(block.column);
}

// memcpy reads the number at any alignment, which a cast pointer would not allow.
uint32_t U32At(uint32_t address) {
  uint32_t value = 0;
  memcpy(&value, Pointer(address), sizeof value);
  return value;
}

}  // namespace

std::string Escaped(const std::string& bytes) {
  std::string out;
  // The unsigned char matters: byte 0xE9 becomes \xE9, while a signed char would reach snprintf as
  // a negative int and print as FFFFFFE9. A quote becomes \" and a tab \x09.
  for (unsigned char c : bytes) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// A failed load leaves both entry pointers null, and the handle-based runs test these before
// calling, so the object can still be used and destroyed.
RecordingHost::RecordingHost() {
  module_ = LoadLibraryA(ModulePath().c_str());
  if (module_ == nullptr) {
    fprintf(stderr, "cannot load %s: %s\n", ModulePath().c_str(), StandInLastLoadError());
    return;
  }
  import_ = reinterpret_cast<TabularEntryProc>(GetProcAddress(module_, "Import"));
  export_ = reinterpret_cast<TabularEntryProc>(GetProcAddress(module_, "Export"));
}

RecordingHost::~RecordingHost() {
  if (module_ != nullptr) FreeLibrary(module_);
}

// Must run before the fields of a run are set, since it overwrites the whole block.
void RecordingHost::Reset() {
  memset(&block, fill, sizeof block);
  // The name is stored with its length in the first byte, so "Table" becomes 5 and then five
  // letters. One byte counts no further than 255, hence the cut.
  const size_t length = statusName.size() > 255 ? 255 : statusName.size();
  block.statusName[0] = static_cast<uint8_t>(length);
  memcpy(block.statusName + 1, statusName.data(), length);
  // The bytes past the name are the host's too.
  memset(block.statusName + 1 + length, fill, sizeof block.statusName - 1 - length);
  calls.clear();
  cells.clear();
}

int16_t RecordingHost::Import(const std::string& bytes, bool columnMode) {
  // The folder is declared first so that it outlives the open handle, which is closed before the
  // return.
  testsupport::TempDir dir;
  const std::string path = dir.File("in.txt");
  if (!testsupport::WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()))) return -1000;
  const HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return -1000;
  const int16_t endCode = ImportHandle(static_cast<int16_t>(file), columnMode);
  _lclose(file);
  return endCode;
}

int16_t RecordingHost::ImportHandle(int16_t file, bool columnMode) {
  if (import_ == nullptr) return -1000;
  Reset();
  block.fileHandle = file;
  block.columnMode = columnMode ? 1 : 0;
  // The outer host is kept and put back, so a hook may run another host inside a callback and the
  // first one still gets its remaining callbacks. The pointer is shared by the whole process, so
  // runs cannot overlap on several threads.
  RecordingHost* outer = gActive;
  gActive = this;
  const int16_t endCode = import_(&block, &Callback);
  gActive = outer;
  return endCode;
}

int16_t RecordingHost::Export(const std::vector<std::vector<ExportCell>>& table, std::string* written) {
  testsupport::TempDir dir;
  const std::string path = dir.File("out.txt");
  const HFILE file = _lcreat(path.c_str(), 0);
  if (file == HFILE_ERROR) return -1000;
  const int16_t endCode = ExportHandle(static_cast<int16_t>(file), table);
  _lclose(file);
  // Read only after the handle is closed, and whatever the end code was, so a test can look at
  // what a failed export left behind. When the file cannot be created, *written stays as it was.
  const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
  written->assign(bytes.begin(), bytes.end());
  return endCode;
}

int16_t RecordingHost::ExportHandle(int16_t file, const std::vector<std::vector<ExportCell>>& table) {
  if (export_ == nullptr) return -1000;
  Reset();
  block.fileHandle = file;
  // A non-null table is what tells Answer that this is an export; it is cleared after the call so
  // that a later import is not answered as one. Only the pointer is kept, so the table must live
  // through the run.
  table_ = &table;
  RecordingHost* outer = gActive;
  gActive = this;
  const int16_t endCode = export_(&block, &Callback);
  gActive = outer;
  table_ = nullptr;
  return endCode;
}

int16_t RecordingHost::Callback(TabularBlock* block) { return gActive->Answer(block); }

int16_t RecordingHost::Answer(TabularBlock* b) {
  std::string line;
  const bool exporting = table_ != nullptr;
  switch (b->selector) {
    case TAB_SEL_CELL:
      if (!exporting) {
        // Built from address and length, not up to a terminator, so zero bytes inside a cell are
        // kept.
        const std::string text(static_cast<const char*>(Pointer(b->data)), static_cast<size_t>(b->length));
        line = "CELL " + Position(*b) + " " + Quoted(text) + (b->error == TAB_ERR_CELL_TOO_LONG ? " cut" : "");
        cells.push_back({b->row, b->column, text, b->length, b->error});
      } else {
        line = "CELL " + Position(*b);
      }
      break;
    case TAB_SEL_STATUS:
      switch (b->subSelector) {
        case TAB_STATUS_TEXT:
          // The status text has its length in the first byte: the bytes 3, a, b, c are written
          // down as TEXT "abc".
          line = "TEXT " + Quoted(std::string(reinterpret_cast<const char*>(Pointer(b->data)) + 1,
                                              *static_cast<const uint8_t*>(Pointer(b->data))));
          break;
        case TAB_STATUS_TOTAL:
          line = "TOTAL " + std::to_string(U32At(b->data));
          break;
        case TAB_STATUS_COUNT:
          line = "COUNT " + std::to_string(U32At(b->data));
          break;
        case TAB_STATUS_END_NORMAL:
          line = "END_NORMAL";
          break;
        case TAB_STATUS_END_OTHER:
          line = "END_OTHER";
          break;
      }
      break;
    case TAB_SEL_TABLE:
      if (b->subSelector == TAB_SIZE_QUERY) line = "SIZE";
      break;
    case TAB_SEL_COLUMN:
      if (b->subSelector == TAB_COLUMN_DECLARE) {
        line = "DECLARE " + std::to_string(b->column) + (U32At(b->data) == 0 ? "" : " (data not 0)");
      }
      break;
  }
  // An empty line means that no case above recognised the request, including a known selector with
  // an unknown subselector.
  if (line.empty()) line = "SEL " + std::to_string(b->selector) + "/" + std::to_string(b->subSelector);
  // Recorded before any reply is filled in, because an export reply overwrites the row, column or
  // subselector that the line is made from.
  calls.push_back(line);

  // The export host's side of the requests it is asked.
  if (exporting && b->selector == TAB_SEL_TABLE && b->subSelector == TAB_SIZE_QUERY) {
    // The first row sets the column count: two rows, the first with three cells, are answered as 2
    // and 3. A request for a cell that a shorter row lacks gets TAB_HOST_OK with the block
    // unchanged.
    b->row = static_cast<uint16_t>(table_->size());
    b->column = static_cast<uint16_t>(table_->empty() ? 0 : (*table_)[0].size());
  }
  int16_t result = TAB_HOST_OK;
  if (exporting && b->selector == TAB_SEL_CELL && b->row < table_->size() && b->column < (*table_)[b->row].size()) {
    const ExportCell& cell = (*table_)[b->row][b->column];
    const size_t room = static_cast<size_t>(TAB_EXPORT_BUFFER_SIZE);
    // The copy stops at the buffer's size, but the length reported below does not: it is the full
    // byte count, or whatever length the cell scripts. INT32_MIN marks "not scripted", which
    // leaves zero and other negative lengths free for tests.
    memcpy(Pointer(b->data), cell.bytes.data(), cell.bytes.size() < room ? cell.bytes.size() : room);
    b->subSelector = cell.kind;
    b->length = cell.length != ExportCell::kBytesLength ? cell.length : static_cast<int32_t>(cell.bytes.size());
    result = cell.answer;
  }
  // The order gives the hooks the last word: during sees the filled reply and may change it, then
  // answer replaces the result, even one set by the cell.
  if (during) during(b);
  if (answer) result = answer(*b);
  return result;
}

}  // namespace tabtest
