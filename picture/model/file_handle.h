// A file handle of our own (_lopen, _lcreat), closed on every path out.
#pragma once

#include "kernel/kernel.h"

struct OwnedFile {
  HFILE handle = HFILE_ERROR;

  OwnedFile() = default;
  ~OwnedFile() { Close(); }
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;

  // Closes the handle now; false when the close failed. Later calls (and a
  // handle never opened) do nothing and give true.
  bool Close() {
    if (handle == HFILE_ERROR) return true;
    const bool closed = _lclose(handle) != HFILE_ERROR;
    handle = HFILE_ERROR;
    return closed;
  }
};
