// filterhost's side of this protocol; until the translator is built it
// says so and fails.
#include <stdio.h>

#include "host/host_commands.h"
#include "host/protocols.h"

int RunDocumentImport(int, char**) {
  fprintf(stderr, "%s: this kind of translator cannot be driven yet\n", kHostProgramName);
  return HOST_EXIT_NO_ENTRY;
}
