// An output written the way a person's files must be: into a temporary file
// beside the destination, renamed over it only when everything succeeded.
// A failure, or an output never committed, leaves the destination as it was.
//
// An output that is a character device or a FIFO (or a link to one, as
// /dev/stdout is) is written where it is instead: a file renamed over it
// would take the device's or the pipe's place. A symbolic link to a
// regular file stays a link; the file it names is the one replaced.
#pragma once

#include <string>

// Why `path` cannot be written as an output ("it is a block device", "it is
// a symbolic link to a file that does not exist"), or empty when it can be
// (also when it does not exist yet).
std::string RefusedOutputReason(const char* path);

// Whether `path` names a character device or a FIFO, so that it is written
// in place and never read back.
bool WrittenInPlace(const char* path);

class ReplacingOutput {
 public:
  ReplacingOutput() = default;
  // Removes the temporary file unless committed; an output written in
  // place and never committed is said to hold perhaps a part only.
  ~ReplacingOutput();
  ReplacingOutput(const ReplacingOutput&) = delete;
  ReplacingOutput& operator=(const ReplacingOutput&) = delete;

  // Creates the empty temporary file beside `destination` (same directory,
  // so the rename cannot cross file systems), or beside the file a link
  // names. False with errno set. For an output written in place nothing
  // is made.
  bool Create(const std::string& destination);
  // Where to write: the temporary file, or the output itself when it is
  // written in place.
  const std::string& temporaryPath() const { return inPlace_ ? destination_ : temporary_; }
  bool inPlace() const { return inPlace_; }

  // Renames the temporary file over the destination. False with errno set;
  // the temporary file is then removed.
  bool Commit();

 private:
  void KeepStandardOutputForTheResult();

  std::string destination_;  // what is written or replaced
  std::string named_;        // as the person named it, for messages
  std::string temporary_;
  int kept_ = -1;  // standard output's descriptor, kept for the result
  int held_ = -1;  // a FIFO's, held open while it is written
  bool inPlace_ = false;
  bool committed_ = false;
};
