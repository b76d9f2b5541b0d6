// Where a drawing description's lines come from: a text in memory, or a
// file read a block at a time, so that a large description is never held
// whole beside what is made of it.
#pragma once

#include <stdio.h>

#include <string>

namespace drawhost {

class DescriptionLines {
 public:
  explicit DescriptionLines(const std::string& text) : text_(&text) {}
  // The file stays the caller's to close.
  explicit DescriptionLines(FILE* file) : file_(file) {}

  // The next line without its '\n', as getline reads them: a final line
  // needs no newline, and a final newline makes no empty line. False at
  // the end, and when the file cannot be read (failed(), errno set).
  bool Next(std::string* line);
  bool failed() const { return failed_; }

 private:
  bool Fill();  // reads the next block after what is left of the buffer

  const std::string* text_ = nullptr;
  FILE* file_ = nullptr;
  std::string buffer_;
  size_t at_ = 0;  // the next line's start, in *text_ or buffer_
  bool ended_ = false, failed_ = false;
};

}  // namespace drawhost
