// A temporary file of the converter's entry points: named in the system's
// temporary directory, which creates it empty, and deleted when its owner
// goes, whatever path the conversion took.
#pragma once

#include <string>

class ConverterTempFile {
 public:
  ConverterTempFile() = default;
  ~ConverterTempFile() { Remove(); }
  ConverterTempFile(const ConverterTempFile&) = delete;
  ConverterTempFile& operator=(const ConverterTempFile&) = delete;

  // Names and creates the file; false when there is no temporary directory
  // or no name in it (a directory too long for a file name included).
  bool Create(const char* prefix);
  const char* path() const { return path_.c_str(); }
  // Deletes the file now; later calls do nothing.
  void Remove();

 private:
  std::string path_;
};
