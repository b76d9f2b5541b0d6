// filterhost export <library> <listing> <output>: the word-processing
// export as the host runs it. The listing (the form `filterhost import
// --listing` prints) gives the stories and runs; the host sends the header
// stories, then the footer stories, then the notes in the order of their
// references, then the main text, each story with its beginning and end,
// and finishes with the page setup in the block. The translator writes to
// a handle the host opened for reading and writing (a writer may read its
// notes back), on a temporary file beside the output that replaces it only
// on success (or, for a pipe, a device or a descriptor, is copied to it). With --compound the flat Word file the translator wrote is
// wrapped as the WordDocument stream of a compound file before it replaces
// the output.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/document/document_compound.h"
#include "host/document/document_export_driver.h"
#include "host/document/document_failure_reason.h"
#include "host/shared/translator_messages.h"
#include "host/document/document_listing.h"
#include "host/shared/counted.h"
#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/output_file.h"
#include "hostif/document_blocks.h"
#include "kernel/kernel.h"

namespace {

constexpr char kUsage[] = "[--compound] <library> <listing.txt> <output>";

int UsageError(const char* why) { return ::UsageError("export", kUsage, why); }

constexpr uint8_t kWordIdent[2] = {0xDC, 0xA5};

// Rewrites the temporary file as a compound file holding what the
// translator wrote, the flat file held once. False with the reason in
// `why`.
bool WrapOutput(const std::string& path, std::string* why) {
  std::vector<uint8_t> flat;
  if (!ReadWholeFile(path.c_str(), &flat)) {
    *why = strerror(errno);
    return false;
  }
  if (flat.size() < 2 || flat[0] != kWordIdent[0] || flat[1] != kWordIdent[1]) {
    *why = "--compound wraps a Word document, and the translator wrote none (no Word file header)";
    return false;
  }
  const CompoundFrame frame = FrameCompoundFile(flat.size());
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) {
    *why = strerror(errno);
    return false;
  }
  const std::vector<uint8_t> padding(frame.padding, 0);
  bool written = true;
  const std::vector<uint8_t>* const parts[] = {&frame.header, &flat, &padding, &frame.trailer};
  for (const std::vector<uint8_t>* part : parts) {
    written = written && fwrite(part->data(), 1, part->size(), out) == part->size();
  }
  if (!written) *why = strerror(errno);
  if (fclose(out) != 0 && written) {
    *why = strerror(errno);
    written = false;
  }
  return written;
}

}  // namespace

int RunDocumentExport(int argc, char** argv) {
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  bool compound = false;
  if (!SplitCommandLine(argc, argv, {{"--compound", &compound}}, &positional, &unknown))
    return UsageError((std::string("unknown option ") + unknown).c_str());
  if (positional.size() != 3) return UsageError("export takes a library, a listing and an output");
  const char* libraryPath = positional[0];
  const char* listingPath = positional[1];
  const char* outputPath = positional[2];
  if (int refused = CheckSourceAndOutput(listingPath, outputPath)) return refused;

  std::string text;
  if (!ReadWholeFile(listingPath, &text)) {
    fprintf(stderr, "%s: cannot open listing %s: %s\n", kHostProgramName, listingPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  // The listing is read twice, each story's runs as they are sent, so
  // that its runs are never held all at once.
  ListingIndex listing;
  std::string why;
  if (!IndexDocumentListing(text, &listing, &why)) {
    fprintf(stderr, "%s: %s is not a document listing: %s\n", kHostProgramName, listingPath, why.c_str());
    return HOST_EXIT_MALFORMED;
  }

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto exportEntry = library.Entry<DocumentExportProc>("Export");
  if (exportEntry == nullptr) return HOST_EXIT_NO_ENTRY;

  ReplacingOutput output;
  const HFILE handle = OpenReplacingOutput(&output, outputPath, OF_READWRITE, OutputWriting::kGoesBackOver);
  if (handle == HFILE_ERROR) return HOST_EXIT_FILE;

  DocumentExportDriver driver(exportEntry, text, listing);
  TranslatorMessages messages;
  const bool exported = driver.Run(static_cast<int16_t>(handle));
  const std::string said = messages.Take();
  const bool closed = _lclose(handle) != HFILE_ERROR;
  // Done with the listing's text: --compound then holds the output alone.
  std::string().swap(text);

  printf("library:      %s\n", libraryPath);
  printf("listing:      %s (%s, %s sent)\n", listingPath,
         Counted(static_cast<long>(listing.stories.size()), "story", "stories").c_str(),
         Counted(driver.runs(), "run", "runs").c_str());
  printf("stories:      %d header or footer, %s\n", driver.headerStories(), Counted(driver.notes(), "note", "notes").c_str());
  if (!exported) {
    fflush(stdout);
    const int16_t code = driver.error();
    fprintf(stderr, "%s: the translator stopped the export at request %d: %s\n", kHostProgramName,
            static_cast<int>(driver.failedRequest()),
            FailureReason(code, said, (std::to_string(code) + " " + DocumentErrorName(code)).c_str()).c_str());
    if (output.inPlace())
      fprintf(stderr, "%s: export of %s failed\n", kHostProgramName, listingPath);
    else
      fprintf(stderr, "%s: export of %s failed; %s is left as it was\n", kHostProgramName, listingPath, outputPath);
    return HOST_EXIT_EXPORT_FAILED;
  }
  if (closed && compound && !WrapOutput(output.temporaryPath(), &why)) {
    fflush(stdout);
    fprintf(stderr, "%s: cannot wrap output %s as a compound file: %s; %s is left as it was\n", kHostProgramName,
            outputPath, why.c_str(), outputPath);
    return HOST_EXIT_FILE;
  }
  if (!closed || !output.Commit()) {
    fflush(stdout);
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  // What the translator told of the document it wrote (stories it had no
  // place for).
  if (!said.empty()) printf("translator:   %s\n", said.c_str());
  printf("result:       OK\n");
  printf("output:       %s\n", OutputSummary(outputPath, output).c_str());
  fflush(stdout);
  return HOST_EXIT_OK;
}
