// filterhost export <library> <listing> <output>: the word-processing
// export as the host runs it. The listing (the form `filterhost import
// --listing` prints) gives the stories and runs; the host sends the header
// and footer stories, then the notes in the order of their references,
// then the main text, each story with its beginning and end, and finishes
// with the page setup in the block. The translator writes to a handle the
// host opened for reading and writing (a writer may read its notes back),
// on a temporary file beside the output that replaces it only on success.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/document_host_values.h"
#include "host/document_listing.h"
#include "host/host_commands.h"
#include "host/host_library.h"
#include "host/output_file.h"
#include "hostif/document_blocks.h"
#include "kernel/kernel.h"

namespace {

constexpr char kUsage[] = "<library> <listing.txt> <output>";

int UsageError(const char* why) {
  fprintf(stderr, "%s: %s\nusage: %s export %s\n", kHostProgramName, why, kHostProgramName, kUsage);
  return HOST_EXIT_USAGE;
}

// Appends to text, so the caller passes an empty string. EIO is set after fclose, which could
// change errno, because the caller prints errno on failure.
bool ReadWholeFile(const char* path, std::string* text) {
  FILE* in = fopen(path, "rb");
  if (in == nullptr) return false;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) text->append(chunk, got);
  const bool failed = ferror(in) != 0;
  fclose(in);
  if (failed) errno = EIO;
  return !failed;
}

const char* DocErrorName(int16_t code) {
  switch (code) {
    case DOC_ERR_NO_MEMORY: return "DOC_ERR_NO_MEMORY (out of memory)";
    case DOC_ERR_BAD_FILE: return "DOC_ERR_BAD_FILE (the file could not be written)";
    default: return "not a document error code";
  }
}

// Plays the host's side of an export. One block and one set of values serve every request: a
// method changes what differs for the next request, and Call passes the block to the translator's
// entry. The first reported error ends the export, with no further requests. Use an object for one
// Run, since its counters are not reset.
class ExportDriver {
 public:
  // The block is cleared before Wire connects it to values_; the other way round the clearing
  // would wipe out those connections.
  ExportDriver(DocumentExportProc entry, const DocumentListing& listing) : entry_(entry), listing_(listing) {
    memset(&block_, 0, sizeof block_);
    values_.Wire(&block_);
    // The page setup stands in the block from the start; the writers read
    // it when they finish.
    block_.columnCountOut = static_cast<int16_t>(listing.columnCount);
    block_.marginTop = listing.marginTop;
    block_.marginBottom = listing.marginBottom;
    block_.marginLeft = listing.marginLeft;
    block_.marginRight = listing.marginRight;
    block_.columnGap = listing.columnGap;
    block_.firstPageNumber = listing.firstPageNumber;
    block_.firstNoteNumber = listing.firstNoteNumber;
    memcpy(block_.docSettings, listing.docSettings, sizeof block_.docSettings);
    block_.geometryValid = listing.geometryValid ? 1 : 0;
    block_.resolutionV = listing.resolutionV;
    block_.resolutionH = listing.resolutionH;
    memcpy(block_.pageRect, listing.pageRect, sizeof block_.pageRect);
    memcpy(block_.paperRect, listing.paperRect, sizeof block_.paperRect);
    FindNoteReferences();
  }

  // Runs the whole protocol; false when the translator reported an error
  // (printed already).
  bool Run(int16_t outputHandle) {
    values_.outputHandle = outputHandle;
    if (!Call(DOC_EXPORT_START, DOC_STORY_MAIN)) return false;
    for (const ListingStory& story : listing_.stories) {
      if (story.kind != LISTING_HEADER && story.kind != LISTING_FOOTER) continue;
      // A header or footer story is opened by a request equal to its story kind and closed by that
      // number plus 9. The count goes up only once the closing request has succeeded.
      if (!Call(story.storyKind, story.storyKind) || !Runs(story) || !Call(story.storyKind + 9, story.storyKind)) {
        return false;
      }
      ++headerStories_;
    }
    size_t note = 0;
    for (const ListingStory& story : listing_.stories) {
      if (story.kind != LISTING_NOTE) continue;
      // Notes and references are paired by order alone. A note with no reference left is placed at
      // the end of the main text: with references at 4 and 10 and a main length of 20, a third
      // note gets 20.
      block_.noteRefPosition = note < references_.size() ? references_[note] : mainLength_;
      SetNoteMark(story.noteMark);
      if (!Call(DOC_EXPORT_NOTE, DOC_STORY_NOTE) || !Runs(story) || !Call(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE)) {
        return false;
      }
      ++note;
    }
    // Set after the loop, so an export that stops inside a note reports 0 notes, while header
    // stories are counted as they finish.
    notes_ = static_cast<int>(note);
    if (!Call(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN)) return false;
    // All main stories follow a single opening request and so form one continuous text, which
    // matches how the reference positions are counted.
    for (const ListingStory& story : listing_.stories) {
      if (story.kind == LISTING_MAIN && !Runs(story)) return false;
    }
    // The three closing requests run in this order, and a failure in one skips those after it.
    return Call(DOC_EXPORT_FINISH, DOC_STORY_MAIN) && Call(DOC_EXPORT_FREE, DOC_STORY_MAIN) &&
           Call(DOC_EXPORT_CLOSE, DOC_STORY_MAIN);
  }

  int runs() const { return runs_; }
  int headerStories() const { return headerStories_; }
  int notes() const { return notes_; }
  int32_t lastReturned() const { return returned_; }

 private:
  // Where each note's reference stands in the main text, in order.
  void FindNoteReferences() {
    // Positions are byte offsets that run on across runs and main stories. For the runs "ab" and
    // "cXd", with X the reference character, the reference is at 3 and the main length is 5.
    int32_t position = 0;
    for (const ListingStory& story : listing_.stories) {
      if (story.kind != LISTING_MAIN) continue;
      for (const ListingRun& run : story.runs) {
        for (unsigned char c : run.text) {
          if (c == DOC_TXT_NOTE_REF) references_.push_back(position);
          ++position;
        }
      }
    }
    mainLength_ = position;
  }

  void SetNoteMark(const std::string& mark) { values_.SetNoteMark(mark.data(), mark.size()); }

  // The marks of the main text's references, in order.
  const std::string& MarkOfReference(size_t index) const {
    // Static because the function returns a reference. An index past the last note gives this
    // empty mark.
    static const std::string kAutomatic;
    size_t i = 0;
    for (const ListingStory& story : listing_.stories) {
      if (story.kind != LISTING_NOTE) continue;
      if (i++ == index) return story.noteMark;
    }
    return kAutomatic;
  }

  // Sends a story's runs one request at a time. The values are shared between requests, so each
  // one has to be set again for every run or the previous run's would still stand.
  bool Runs(const ListingStory& story) {
    for (const ListingRun& run : story.runs) {
      values_.SetText(run.text.data(), run.text.size());
      values_.charFlags = run.charFlags;
      values_.fontSize = run.quarterPoints;
      // A face name too long for the field is cut short and still ends with a zero byte.
      snprintf(values_.faceName, sizeof values_.faceName, "%s", run.faceName.c_str());
      values_.fontFamily = run.fontFamily;
      values_.colorIndex = run.colorIndex;
      values_.alignment = run.alignment;
      values_.paragraph = run.paragraph;
      // A run with fewer tabs than the one before would otherwise inherit the rest. Tabs beyond
      // kDocTabCount are left out.
      values_.ClearTabs();
      for (size_t i = 0; i < run.tabs.size() && i < static_cast<size_t>(kDocTabCount); ++i) values_.tabs[i] = run.tabs[i];
      // A main-text reference carries its note's mark.
      if (story.kind == LISTING_MAIN) {
        // referencesSent_ is the index of the first reference in this run, so the mark has to be
        // looked up before the counter moves. The counter then advances by every reference in the
        // run: with 1 sent and 2 in this run, mark 1 is used and the next run starts at 3.
        const size_t at = run.text.find(static_cast<char>(DOC_TXT_NOTE_REF));
        if (at != std::string::npos) SetNoteMark(MarkOfReference(referencesSent_));
        for (unsigned char c : run.text) referencesSent_ += c == DOC_TXT_NOTE_REF;
      }
      if (!Call(DOC_EXPORT_RUN, story.storyKind)) return false;
      ++runs_;
    }
    return true;
  }

  // Whether a request worked is judged by values_.error, not by the entry's return value, which is
  // only kept. The message is printed here, so callers just pass the false on.
  bool Call(int32_t selector, int16_t storyKind) {
    block_.selector = selector;
    block_.storyKind = storyKind;
    returned_ = entry_(&block_);
    if (values_.error == 0) return true;
    fprintf(stderr, "%s: the translator stopped the export at request %d: %d %s\n", kHostProgramName,
            static_cast<int>(selector), values_.error, DocErrorName(values_.error));
    return false;
  }

  DocumentExportProc entry_;
  // Held by reference, so the listing must outlive the driver.
  const DocumentListing& listing_;
  DocumentExportBlock block_;
  DocumentHostValues values_;
  std::vector<int32_t> references_;
  int32_t mainLength_ = 0;
  size_t referencesSent_ = 0;
  int runs_ = 0, headerStories_ = 0, notes_ = 0;
  int32_t returned_ = 0;
};

// Gives -1 when the file cannot be opened or measured.
long FileLength(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  const long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
  fclose(file);
  return length;
}

}  // namespace

int RunDocumentExport(int argc, char** argv) {
  std::vector<const char*> positional;
  for (int i = 0; i < argc; ++i) {
    // Anything that starts with two dashes is refused, even where a path is expected.
    if (strncmp(argv[i], "--", 2) == 0) return UsageError("unknown option");
    positional.push_back(argv[i]);
  }
  if (positional.size() != 3) return UsageError("export takes a library, a listing and an output");
  const char* libraryPath = positional[0];
  const char* listingPath = positional[1];
  const char* outputPath = positional[2];

  std::string text;
  if (!ReadWholeFile(listingPath, &text)) {
    fprintf(stderr, "%s: cannot open listing %s: %s\n", kHostProgramName, listingPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  DocumentListing listing;
  std::string why;
  if (!ParseDocumentListing(text, &listing, &why)) {
    fprintf(stderr, "%s: %s is not a document listing: %s\n", kHostProgramName, listingPath, why.c_str());
    return HOST_EXIT_FILE;
  }

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto exportEntry = reinterpret_cast<DocumentExportProc>(GetProcAddress(library.handle(), "Export"));
  if (exportEntry == nullptr) {
    fprintf(stderr, "%s: %s exports no Export entry\n", kHostProgramName, libraryPath);
    return HOST_EXIT_NO_ENTRY;
  }

  // Created only after the listing has been parsed and the entry found, so those earlier failures
  // never touch the output's folder.
  ReplacingOutput output;
  if (!output.Create(outputPath)) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  const HFILE handle = _lopen(output.temporaryPath().c_str(), OF_READWRITE);
  if (handle == HFILE_ERROR) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
    return HOST_EXIT_FILE;
  }

  ExportDriver driver(exportEntry, listing);
  const bool exported = driver.Run(static_cast<int16_t>(handle));
  // Closed whether or not the export succeeded, and before Commit, so the file is complete when it
  // replaces the old one. A failed close is treated as a failed write below.
  const bool closed = _lclose(handle) != HFILE_ERROR;

  // The counts are printed before success is checked, so a failed export still shows how far it
  // got.
  printf("library:      %s\n", libraryPath);
  printf("listing:      %s (%zu stories, %d runs sent)\n", listingPath, listing.stories.size(), driver.runs());
  printf("stories:      %d header or footer, %d notes\n", driver.headerStories(), driver.notes());
  // Returning without Commit is what leaves the existing output in place.
  if (!exported) {
    fflush(stdout);
    fprintf(stderr, "%s: export of %s failed; %s is left as it was\n", kHostProgramName, listingPath, outputPath);
    return HOST_EXIT_EXPORT_FAILED;
  }
  if (!closed || !output.Commit()) {
    fflush(stdout);
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  printf("result:       OK\n");
  // Measured at the final path, so it describes the file after the replacement.
  printf("output:       %s (%ld bytes)\n", outputPath, FileLength(outputPath));
  fflush(stdout);
  return HOST_EXIT_OK;
}
