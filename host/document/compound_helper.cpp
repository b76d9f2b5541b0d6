/*
 * Explains a failed import only when the document opens with the compound signature and the helper
 * file cannot serve. Each check that finds nothing to explain returns without output.
 */
#include "host/document/compound_helper.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/shared/host_commands.h"

namespace {

// The helper's name, and the first bytes by which the translator tells a
// compound file (it looks at these two).
constexpr char kHelperName[] = "quilmar.dll";
constexpr unsigned char kCompoundStart[2] = {0xD0, 0xCF};

bool StartsAsCompoundFile(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return false;
  unsigned char start[2] = {};
  // A file shorter than two bytes fails the count comparison and is treated as not compound.
  const bool compound = fread(start, 1, sizeof start, file) == sizeof start && start[0] == kCompoundStart[0] &&
                        start[1] == kCompoundStart[1];
  fclose(file);
  return compound;
}

}  // namespace

void ExplainMissingCompoundHelper(const char* translatorPath, const char* document) {
  if (!StartsAsCompoundFile(document)) return;
  const std::string translator = translatorPath;
  const size_t slash = translator.rfind('/');
  // The slash is kept: "/opt/w/t.dll" gives "/opt/w/quilmar.dll". A path without one gives the
  // bare name, looked up in the current directory.
  const std::string helper = (slash == std::string::npos ? std::string() : translator.substr(0, slash + 1)) + kHelperName;
  struct stat info {};
  // The regular-file test matters because a directory can pass X_OK too.
  const char* state = stat(helper.c_str(), &info) != 0 ? "is missing"
                      : !S_ISREG(info.st_mode) || access(helper.c_str(), X_OK) != 0 ? "cannot be run"
                                                                                      : nullptr;
  if (state == nullptr) return;
  fprintf(stderr,
          "%s: %s is a compound (OLE2) document, which the translator unpacks with the compound-document helper %s;"
          " that file %s (build target quilmar)\n",
          kHostProgramName, document, helper.c_str(), state);
}
