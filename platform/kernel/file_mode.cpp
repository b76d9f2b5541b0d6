#include "kernel/file_mode.h"

#include <unistd.h>

namespace winkernel {

bool TakeOverFileMode(int fd, const struct stat* replaced) {
  if (replaced == nullptr) {
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0;
  }
  // Owner first: a change of owner clears the set-user-ID and set-group-ID
  // bits, which the mode then puts back.
  if (fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
    // Not the owner's to give: at least the group, when it is one of ours.
    (void)!fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
  }
  return fchmod(fd, replaced->st_mode & 07777) == 0;
}

}  // namespace winkernel
