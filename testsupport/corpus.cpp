/*
 * Finds sample files by building paths from the environment or the source tree. The corpus lookup
 * and its skip message walk the same candidate list, so the message names the very folders that
 * were tried, in order.
 */
#include "corpus.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

namespace testsupport {

namespace {

// The checkout's root: from the test's environment, else from where this
// file was compiled (a test program started by hand).
std::string SourceDir() {
  const char* source = getenv("SOURCE_DIR");
  if (source != nullptr && *source != '\0') return source;
  const std::string here = __FILE__;
  const size_t at = here.rfind("/testsupport/");
  // A compiled path of /work/testsupport/corpus.cpp gives /work. The last match is taken, so an
  // earlier folder of that name does no harm; without a match the root is empty and Candidates
  // leaves the source tree out.
  return at == std::string::npos ? "" : here.substr(0, at);
}

std::vector<std::string> Candidates(const char* kind) {
  std::vector<std::string> dirs;
  const char* corpus = getenv("CORPUS_DIR");
  if (corpus != nullptr && *corpus != '\0') dirs.push_back(std::string(corpus) + "/" + kind);
  const std::string source = SourceDir();
  if (!source.empty()) dirs.push_back(source + "/testdata/corpus/" + kind);
  return dirs;
}

}  // namespace

std::string CorpusDir(const char* kind) {
  for (const std::string& dir : Candidates(kind)) {
    std::error_code ignored;
    // With the error code argument a missing or unreadable folder gives false instead of an
    // exception, and the search goes on.
    if (std::filesystem::is_directory(dir, ignored)) return dir;
  }
  return "";
}

std::string NoCorpus(const char* kind) {
  std::string looked;
  for (const std::string& dir : Candidates(kind)) looked += (looked.empty() ? "" : ", ") + dir;
  return std::string("no ") + kind + " corpus (looked in " + looked + ")";
}

std::string BundledSample(const char* name) { return SourceDir() + "/samples/" + name; }

std::string CheckoutFile(const char* path) { return SourceDir() + "/" + path; }

}  // namespace testsupport
