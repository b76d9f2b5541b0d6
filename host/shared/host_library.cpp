/*
 * Loads a translator library, explains a failed load and finds entries and the descriptor in a
 * loaded one. The handle that Load stores serves every later lookup and is freed by the
 * destructor, so entries and descriptor bytes must not be used once the object is gone. Load also
 * notes whether the path was no library at all, which LoadFailureExit turns into an exit code;
 * that code means something only after Load has failed.
 */
#include "host/shared/host_library.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>

#include "host/shared/host_commands.h"
#include "hostif/descriptor.h"

LoadedLibrary::~LoadedLibrary() {
  if (handle_ != nullptr) FreeLibrary(handle_);
}

bool StartsAsSharedLibrary(const char* path) {
  static constexpr char kElfStart[4] = {0x7F, 'E', 'L', 'F'};
  struct stat info {};
  // A FIFO opened to be looked at would wait for a writer.
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return false;
  char start[sizeof kElfStart] = {};
  // A file shorter than four bytes fails the count test before anything is compared.
  const bool elf = fread(start, 1, sizeof start, file) == sizeof start && memcmp(start, kElfStart, sizeof start) == 0;
  fclose(file);
  return elf;
}

bool LoadedLibrary::Load(const char* path) {
  // Only the pointer is kept, and FindEntry prints it later, so the caller's string must outlive
  // this object.
  path_ = path;
  notLibrary_ = false;
  handle_ = LoadLibraryA(path);
  if (handle_ != nullptr) return true;
  struct stat info {};
  bool named = false;
  for (const char* p = path; *p != '\0'; ++p) named = named || *p == '/';
  // A path that names no file gets the plain answer; anything else gets the
  // loader's reason (not a library, wrong architecture, missing dependency).
  const bool found = stat(path, &info) == 0;
  // A bare name without a slash that is not found here still gets the loader's reason, not this
  // message.
  if (named && !found)
    fprintf(stderr, "%s: library not found: %s\n", kHostProgramName, path);
  else if (found && S_ISDIR(info.st_mode))
    fprintf(stderr, "%s: library %s is a directory\n", kHostProgramName, path);
  else if (found && S_ISREG(info.st_mode) && access(path, R_OK) == 0 && !StartsAsSharedLibrary(path)) {
    // Most likely another argument in the library's place.
    notLibrary_ = true;
    fprintf(stderr,
            "%s: %s is not a shared library, so it cannot be the library argument (see %s --help)\n",
            kHostProgramName, path, kHostProgramName);
  } else
    fprintf(stderr, "%s: cannot load library %s: %s\n", kHostProgramName, path, StandInLastLoadError());
  return false;
}

int LoadedLibrary::LoadFailureExit() const { return notLibrary_ ? HOST_EXIT_USAGE : HOST_EXIT_CANNOT_LOAD; }

void* LoadedLibrary::FindEntry(const char* name) const {
  void* entry = handle_ != nullptr ? GetProcAddress(handle_, name) : nullptr;
  if (entry == nullptr) fprintf(stderr, "%s: %s exports no %s entry\n", kHostProgramName, path_, name);
  return entry;
}

DescriptorLookup FindDescriptorBytes(HMODULE module, std::span<const uint8_t>* bytes) {
  *bytes = {};
  HRSRC resource = FindResourceA(module, DESC_RESOURCE_NAME, RT_RCDATA);
  if (resource == nullptr) return DESCRIPTOR_MISSING;
  DWORD size = SizeofResource(module, resource);
  const void* data = LockResource(LoadResource(module, resource));
  // A resource of size zero without data still counts as found, with an empty span.
  if (data == nullptr && size != 0) return DESCRIPTOR_UNREADABLE;
  *bytes = std::span<const uint8_t>(static_cast<const uint8_t*>(data), data != nullptr ? size : 0);
  return DESCRIPTOR_FOUND;
}
