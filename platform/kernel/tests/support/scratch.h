// Test helpers: a private directory removed with everything in it, and an
// environment variable set for the length of a test.
#pragma once

#include <optional>
#include <string>

namespace kerneltest {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value);  // null value: unset
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // "" when missing
bool Exists(const std::string& path);           // without following a link
int OpenDescriptorCount();                      // entries in /proc/self/fd

}  // namespace kerneltest
