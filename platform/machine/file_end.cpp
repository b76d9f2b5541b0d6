// SetEndOfFile: a file cut back at its handle's current position.
#include <unistd.h>

#include "kernel/kernel_internal.h"
#include "machine/machine.h"

extern "C" BOOL SetEndOfFile(HANDLE file) {
  int fd = winkernel::DescriptorOf(static_cast<HFILE>(reinterpret_cast<intptr_t>(file)));
  if (fd < 0) return FALSE;
  off_t at = lseek(fd, 0, SEEK_CUR);
  return at >= 0 && ftruncate(fd, at) == 0 ? TRUE : FALSE;
}
