// A private temporary directory for one test, removed with everything in it
// when the object goes; plus whole-file read and write for fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();  // under TMPDIR (else /tmp); empty path() when it cannot be made
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file (not created) in the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Creates or replaces the file; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);
// Names of the entries in a directory, sorted; none when it cannot be read.
std::vector<std::string> DirectoryEntries(const std::string& dir);

}  // namespace testsupport
