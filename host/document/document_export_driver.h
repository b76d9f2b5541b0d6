// Drives a word-processing translator's Export with a document listing, as
// the host does: the header stories, then the footer stories, then the
// notes in the order of their references, then the main text, each story
// with its beginning and end, and the finish with the page setup in the
// block.
// Every note call carries its reference's position in the main text, and
// every run carries valid format records. The runs are read from the
// listing's text a story at a time, as they are sent, so that a large
// document's runs are never all held at once.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/document/document_host_values.h"
#include "host/document/document_listing.h"
#include "hostif/document_blocks.h"

// The most characters one export run carries; a longer listed run is sent
// in pieces.
inline constexpr size_t kMaxRunSent = 256;

class DocumentExportDriver {
 public:
  // `text` and `index` (made of it by IndexDocumentListing) stay alive
  // while the driver runs.
  DocumentExportDriver(DocumentExportProc entry, const std::string& text, const ListingIndex& index);

  // Runs the whole protocol on the output handle; false when the
  // translator reported an error (error() tells which).
  bool Run(int16_t outputHandle);

  int runs() const { return runs_; }
  int headerStories() const { return headerStories_; }
  int notes() const { return notes_; }
  int16_t error() const { return values_.error; }
  int32_t failedRequest() const { return failedRequest_; }

 private:
  void SetNoteMark(const std::string& mark) { values_.SetNoteMark(mark.data(), mark.size()); }
  const std::string& MarkOfReference(size_t index) const;
  static size_t PieceLength(const std::string& text, size_t at, bool mainText);
  bool SendDocument();
  bool Runs(const ListedStory& story);
  static bool SendRun(void* driver, const ListingRun& run);
  // Makes one request; Call also tells whether it failed and keeps which.
  void Send(int32_t selector, int16_t storyKind);
  bool Call(int32_t selector, int16_t storyKind);

  DocumentExportProc entry_;
  const std::string& text_;
  const ListingIndex& index_;
  DocumentExportBlock block_;
  DocumentHostValues values_;
  std::vector<const std::string*> noteMarks_;  // in the listing's order
  const ListedStory* story_ = nullptr;         // the story being sent
  size_t referencesSent_ = 0;
  int runs_ = 0, headerStories_ = 0, notes_ = 0;
  int32_t failedRequest_ = -1;
};

// "DOC_ERR_NO_MEMORY (out of memory)" and the like.
const char* DocumentErrorName(int16_t code);
