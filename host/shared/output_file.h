// An output written the way a person's files must be: into a temporary file
// beside the destination, renamed over it only when everything succeeded.
// A failure, or an output never committed, leaves the destination as it was.
// The file that replaces an existing one keeps its mode, owner and group.
//
// An output that is not a regular file to be replaced is written to where
// it is: one of the process's own descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, or a link to one) at its position, whatever it is open
// on, and a named FIFO or character device. A command that writes front to
// back writes a FIFO or a device straight through; one whose translator
// goes back over what it wrote, and any descriptor open on a file, gets a
// temporary file in the temporary directory that is copied to the output
// at the end. A symbolic link to a regular file stays a link; the file it
// names is the one replaced.
#pragma once

#include <string>

// Why `path` cannot be written as an output ("it is a block device", "it is
// a symbolic link to a file that does not exist", "descriptor 0 is open
// only for reading"), or empty when it can be (also when it does not exist
// yet).
std::string RefusedOutputReason(const char* path);

// How a command's translator writes its output.
enum class OutputWriting {
  kFrontToBack,     // once, in order: a pipe or a device can take it as it comes
  kGoesBackOver,    // seeks back or reads what it wrote: only a file can take it
};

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
  // names, or in the temporary directory for an output that is copied to.
  // False with errno set. For an output written in place nothing is made.
  bool Create(const std::string& destination, OutputWriting writing = OutputWriting::kFrontToBack);
  // Where to write: the temporary file, or the output itself when it is
  // written in place.
  const std::string& temporaryPath() const { return inPlace_ ? destination_ : temporary_; }
  bool inPlace() const { return inPlace_; }

  // Renames the temporary file over the destination, or copies it to the
  // output. False with errno set; the temporary file is then removed.
  bool Commit();

  // The result's length in bytes once committed; -1 when it was written in
  // place, which no one measured.
  long long resultLength() const { return resultLength_; }

 private:
  bool CreateStagingCopy();
  bool CreateTemporary(const std::string& pattern, bool beside);
  bool CopyToTarget();

  std::string destination_;  // what is written or replaced
  std::string named_;        // as the person named it, for messages
  std::string temporary_;
  int target_ = -1;  // the output's descriptor, held while it is written or copied to
  long long resultLength_ = -1;
  bool inPlace_ = false;
  bool copying_ = false;  // the copy to target_ has begun
  bool committed_ = false;
};
