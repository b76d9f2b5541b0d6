// The lock on the current directory that makes one import at a time the
// owner of the helper's hand-off file there: the file has one fixed name, so
// two imports in one directory would otherwise read each other's document.
#pragma once

class HandoffLock {
 public:
  HandoffLock() = default;
  ~HandoffLock() { Release(); }
  HandoffLock(const HandoffLock&) = delete;
  HandoffLock& operator=(const HandoffLock&) = delete;

  // Waits up to `waitMilliseconds` for the lock on the current directory;
  // false when another import kept it all that time (errno EWOULDBLOCK), or
  // the directory cannot be opened or locked (errno says why).
  bool Acquire(int waitMilliseconds);
  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};
