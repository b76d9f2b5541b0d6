// A context of the element encoder on a file of a test's own, with its
// directory and font table, for tests of single writers.
#pragma once

#include <string>
#include <vector>

#include "cgm/encoder/export_context.h"
#include "cgm/tests/support/cgm_walker.h"

namespace cgmtest {

class EncoderFile {
 public:
  explicit EncoderFile(const std::string& path);
  ~EncoderFile();
  EncoderFile(const EncoderFile&) = delete;
  EncoderFile& operator=(const EncoderFile&) = delete;

  ExportContext& context() { return context_; }
  // Closes the file (once) and returns everything written.
  std::vector<uint8_t> Close();

 private:
  std::string path_;
  ExportContext context_ = {};
  ElementRow rows_[kElementRows] = {};
  char fonts_[kFontSlots * kFontSlotSize] = {};
  bool open_ = false;
};

// The elements of bytes that hold elements only (no metafile around them):
// walked inside a BEGIN METAFILE and END METAFILE of our own making.
CgmWalk WalkElements(const std::vector<uint8_t>& bytes);

}  // namespace cgmtest
