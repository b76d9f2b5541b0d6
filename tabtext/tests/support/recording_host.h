// A host for texttrans's tests: it loads the built module, answers every
// callback from a script and writes down each call as one line of text,
// so a test compares whole call sequences with a table of expected lines.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "hostif/tabular_blocks.h"
#include "module/module.h"

namespace tabtest {

// One cell the host hands out on export.
struct ExportCell {
  int16_t kind = 0;
  std::string bytes;        // copied into the translator's buffer
  int16_t answer = TAB_HOST_OK;
  int32_t length = kBytesLength;

  static constexpr int32_t kBytesLength = INT32_MIN;  // the length of bytes
};

// The lines a call is written down as:
//   TEXT "<status name>"  TOTAL <n>  COUNT <n>  END_NORMAL  END_OTHER
//   DECLARE <column>      SIZE
//   CELL <row>,<column> "<text>" (import; " cut" when error is 6)
//   CELL <row>,<column>   (export)
// Any other request is "SEL <selector>/<subSelector>".
class RecordingHost {
 public:
  RecordingHost();
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  bool loaded() const { return module_ != nullptr; }
  HMODULE module() const { return module_; }

  // Imports the bytes (written to a file of their own) and returns the end code.
  int16_t Import(const std::string& bytes, bool columnMode = false);
  // Imports from an open handle.
  int16_t ImportHandle(int16_t file, bool columnMode = false);
  // Exports the table (rows of cells) into a file; its bytes in *written.
  int16_t Export(const std::vector<std::vector<ExportCell>>& table, std::string* written);
  // Exports into an open handle.
  int16_t ExportHandle(int16_t file, const std::vector<std::vector<ExportCell>>& table);

  // The block as the last run left it.
  TabularBlock block{};
  std::vector<std::string> calls;
  // The cells delivered on import, each with its full bytes and length.
  struct Delivered {
    uint16_t row, column;
    std::string text;
    int32_t length;
    int16_t error;
  };
  std::vector<Delivered> cells;
  // Every byte of the block before a run, but the fields the host fills.
  uint8_t fill = 0;
  // The status name the host starts with.
  std::string statusName = "Table";
  // Answers every request; returns TAB_HOST_OK unless set.
  std::function<int16_t(const TabularBlock&)> answer;
  // Called inside every callback after it is written down.
  std::function<void(TabularBlock*)> during;

 private:
  static int16_t __attribute__((cdecl)) Callback(TabularBlock* block);
  int16_t Answer(TabularBlock* block);
  void Reset();

  HMODULE module_ = nullptr;
  TabularEntryProc import_ = nullptr;
  TabularEntryProc export_ = nullptr;
  const std::vector<std::vector<ExportCell>>* table_ = nullptr;
};

// The bytes as a C string literal would show them, for messages.
std::string Escaped(const std::string& bytes);

}  // namespace tabtest
