// An output written the way a person's files must be: into a temporary file
// beside the destination, renamed over it only when everything succeeded.
// A failure, or an output never committed, leaves the destination as it was.
#pragma once

#include <string>

class ReplacingOutput {
 public:
  ReplacingOutput() = default;
  ~ReplacingOutput();  // removes the temporary file unless committed
  ReplacingOutput(const ReplacingOutput&) = delete;
  ReplacingOutput& operator=(const ReplacingOutput&) = delete;

  // Creates the empty temporary file beside `destination` (same directory,
  // so the rename cannot cross file systems). False with errno set.
  bool Create(const std::string& destination);
  const std::string& temporaryPath() const { return temporary_; }

  // Renames the temporary file over the destination. False with errno set;
  // the temporary file is then removed.
  bool Commit();

 private:
  std::string destination_;
  std::string temporary_;
};
