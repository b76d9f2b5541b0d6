// The owner, group and permission bits a file written anew takes over from
// the file it replaces, so that rewriting a private file never makes it
// readable by others.
#pragma once

#include <sys/stat.h>

namespace winkernel {

// Gives the open file `fd` the owner and group of `replaced` where this
// process may (a failure to is no error), then its permission bits; with
// no `replaced`, the mode a new file gets (0666 less the umask). False
// with errno set when the mode cannot be set.
bool TakeOverFileMode(int fd, const struct stat* replaced);

}  // namespace winkernel
