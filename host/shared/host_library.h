// Loading a translator as the host does, and finding its format descriptor.
#pragma once

#include <stdint.h>

#include <span>

#include "module/module.h"

// Owns one loaded library; frees it when it goes.
class LoadedLibrary {
 public:
  LoadedLibrary() = default;
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Loads `path`; on failure says why on stderr and returns false.
  bool Load(const char* path);
  HMODULE handle() const { return handle_; }
  // The exit code of a failed Load: a wrong argument when `path` is a file
  // that is no shared library at all (another argument in its place), else
  // a library that does not load.
  int LoadFailureExit() const;

  // The exported entry `name` as a `Proc`; null after saying on stderr that
  // the library does not export it.
  template <class Proc>
  Proc Entry(const char* name) const {
    return reinterpret_cast<Proc>(FindEntry(name));
  }

 private:
  void* FindEntry(const char* name) const;

  HMODULE handle_ = nullptr;
  const char* path_ = "";
  bool notLibrary_ = false;
};

// Whether `path` is a regular file that starts as an ELF file does.
bool StartsAsSharedLibrary(const char* path);

enum DescriptorLookup {
  DESCRIPTOR_FOUND,
  DESCRIPTOR_MISSING,     // no RCDATA "ZEPHDESC" resource
  DESCRIPTOR_UNREADABLE,  // the resource is there but yields no bytes
};

// The bytes of the module's ZEPHDESC resource, valid while it stays loaded.
DescriptorLookup FindDescriptorBytes(HMODULE module, std::span<const uint8_t>* bytes);
