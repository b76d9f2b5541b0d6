/*
 * Gives a test an encoder context on a real file, and walks element bytes that have no metafile
 * around them. The constructor opens the file and fills the tables, writers then work through
 * context(), and Close flushes, closes and reads the file back.
 */
#include "cgm/tests/support/encoder_file.h"

#include "cgm/encoder/element_directory.h"
#include "cgm/encoder/file_io.h"
#include "cgm/encoder/font_list.h"
#include "testsupport/temp_dir.h"

namespace cgmtest {

EncoderFile::EncoderFile(const std::string& path) : path_(path) {
  const HFILE file = _lcreat(path.c_str(), 0);
  open_ = file != HFILE_ERROR;
  context_.fileHandle = static_cast<int16_t>(file);
  context_.fileOpen = open_;
  FillElementDirectory(rows_);
  FillFontTable(fonts_);
  // The context points into this object's own arrays and must not be used after it is gone.
  context_.elementDirectory = rows_;
  context_.fontTable = fonts_;
  context_.nextPatternIndex = kFirstPatternIndex;
}

EncoderFile::~EncoderFile() {
  if (open_) _lclose(context_.fileHandle);
}

std::vector<uint8_t> EncoderFile::Close() {
  if (open_) {
    // The flush needs the handle still open, so it comes before _lclose.
    FileFlush(context_);
    _lclose(context_.fileHandle);
  }
  open_ = false;
  return testsupport::ReadFileBytes(path_);
}

CgmWalk WalkElements(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> wrapped = {0x00, 0x20};  // BEGIN METAFILE, no parameters
  wrapped.insert(wrapped.end(), bytes.begin(), bytes.end());
  wrapped.push_back(0x00);
  wrapped.push_back(0x40);  // END METAFILE
  // Offsets in the walk and its messages count the two wrapper bytes in front. The wrapper
  // elements are removed only when the walk succeeds.
  CgmWalk walk = WalkCgm(wrapped);
  if (walk.ok) {
    walk.elements.erase(walk.elements.begin());
    walk.elements.pop_back();
  }
  return walk;
}

}  // namespace cgmtest
