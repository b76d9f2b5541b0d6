// Owners of what a run holds (moveable global memory, the open source file,
// the metafile being recorded), so that every exit releases it.
#pragma once

#include <stdint.h>

#include "gdi/gdi.h"
#include "kernel/kernel.h"

// A block of moveable, zero-initialised global memory, locked while data()
// is not null; unlocked and freed when it goes.
class GlobalBlock {
 public:
  GlobalBlock() = default;
  ~GlobalBlock() { Free(); }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;

  // false when the block was not allocated.
  bool Allocate(DWORD bytes);
  // false when it did not lock.
  bool Lock();
  void Unlock();
  // Unlocks and resizes the block (the new part zero-filled), leaving it
  // unlocked; false when it cannot grow (it keeps its old size).
  bool Resize(DWORD bytes);
  void Free();

  uint8_t* data() const { return data_; }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(data_);
  }

 private:
  HGLOBAL handle_ = nullptr;
  uint8_t* data_ = nullptr;
};

// The source file, closed when it goes.
class SourceFile {
 public:
  SourceFile() = default;
  ~SourceFile() { Close(); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  void Adopt(HFILE file) { file_ = file; }
  HFILE handle() const { return file_; }
  bool open() const { return file_ != HFILE_ERROR; }
  void Close();

 private:
  HFILE file_ = HFILE_ERROR;
};

// A memory metafile being recorded: on every exit that does not hand it
// over, closed and deleted.
class MetafileRecorder {
 public:
  MetafileRecorder() = default;
  ~MetafileRecorder();
  MetafileRecorder(const MetafileRecorder&) = delete;
  MetafileRecorder& operator=(const MetafileRecorder&) = delete;

  bool Create();  // false when the memory metafile was not made
  HDC dc() const { return dc_; }
  // Closes the recording: the metafile's handle, null when closing failed.
  // The caller owns the handle.
  HMETAFILE Close();

 private:
  HDC dc_ = nullptr;
};

// A finished metafile owned until it is handed over.
class OwnedMetafile {
 public:
  explicit OwnedMetafile(HMETAFILE metafile) : metafile_(metafile) {}
  ~OwnedMetafile() {
    if (metafile_ != nullptr) DeleteMetaFile(metafile_);
  }
  OwnedMetafile(const OwnedMetafile&) = delete;
  OwnedMetafile& operator=(const OwnedMetafile&) = delete;

  HMETAFILE get() const { return metafile_; }
  HMETAFILE Release() {
    HMETAFILE metafile = metafile_;
    metafile_ = nullptr;
    return metafile;
  }

 private:
  HMETAFILE metafile_;
};
