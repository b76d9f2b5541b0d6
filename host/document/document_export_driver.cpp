#include "host/document/document_export_driver.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

const char* DocumentErrorName(int16_t code) {
  switch (code) {
    case DOC_ERR_NO_MEMORY: return "DOC_ERR_NO_MEMORY (out of memory)";
    case DOC_ERR_BAD_FILE: return "DOC_ERR_BAD_FILE (the file could not be written)";
    default: return "not a document error code";
  }
}

DocumentExportDriver::DocumentExportDriver(DocumentExportProc entry, const std::string& text,
                                           const ListingIndex& index)
    : entry_(entry), text_(text), index_(index) {
  const DocumentListing& listing = index.setup;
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
  for (const ListedStory& story : index.stories) {
    if (KindOf(story.storyKind) == LISTING_NOTE) noteMarks_.push_back(&story.noteMark);
  }
}

bool DocumentExportDriver::Run(int16_t outputHandle) {
  values_.outputHandle = outputHandle;
  if (!Call(DOC_EXPORT_START, DOC_STORY_MAIN)) return false;
  if (SendDocument()) return Call(DOC_EXPORT_FREE, DOC_STORY_MAIN) && Call(DOC_EXPORT_CLOSE, DOC_STORY_MAIN);
  // A writer that failed part-way still holds its memory: it is freed and
  // closed all the same, the first failure's request and code kept.
  const int16_t error = values_.error;
  for (int32_t selector : {DOC_EXPORT_FREE, DOC_EXPORT_CLOSE}) Send(selector, DOC_STORY_MAIN);
  values_.error = error;
  return false;
}

// Every story, then the finishing request.
bool DocumentExportDriver::SendDocument() {
  // Headers before footers, whatever the listing's order, as the host
  // sends them: a writer may place a footer behind the header it follows.
  for (ListingStoryKind kind : {LISTING_HEADER, LISTING_FOOTER}) {
    for (const ListedStory& story : index_.stories) {
      if (KindOf(story.storyKind) != kind) continue;
      if (!Call(story.storyKind, story.storyKind) || !Runs(story) || !Call(story.storyKind + 9, story.storyKind)) {
        return false;
      }
      ++headerStories_;
    }
  }
  size_t note = 0;
  const std::vector<int32_t>& references = index_.noteReferences;
  for (const ListedStory& story : index_.stories) {
    if (KindOf(story.storyKind) != LISTING_NOTE) continue;
    block_.noteRefPosition = note < references.size() ? references[note] : index_.mainLength;
    SetNoteMark(story.noteMark);
    if (!Call(DOC_EXPORT_NOTE, DOC_STORY_NOTE) || !Runs(story) || !Call(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE)) {
      return false;
    }
    notes_ = static_cast<int>(++note);  // the summary counts the notes sent whole
  }
  if (!Call(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN)) return false;
  for (const ListedStory& story : index_.stories) {
    if (KindOf(story.storyKind) == LISTING_MAIN && !Runs(story)) return false;
  }
  return Call(DOC_EXPORT_FINISH, DOC_STORY_MAIN);
}

// The mark of the note that the index-th reference of the main text names.
const std::string& DocumentExportDriver::MarkOfReference(size_t index) const {
  static const std::string kAutomatic;
  return index < noteMarks_.size() ? *noteMarks_[index] : kAutomatic;
}

// The length of the piece of `text` that starts at `at`: at most
// kMaxRunSent characters, and in the main text a note reference alone, so
// that the piece carries that reference's own mark.
size_t DocumentExportDriver::PieceLength(const std::string& text, size_t at, bool mainText) {
  const size_t length = std::min(kMaxRunSent, text.size() - at);
  if (!mainText) return length;
  const char* from = text.data() + at;
  const void* reference = memchr(from, DOC_TXT_NOTE_REF, length);
  if (reference == nullptr) return length;
  const size_t before = static_cast<size_t>(static_cast<const char*>(reference) - from);
  return before == 0 ? 1 : before;
}

bool DocumentExportDriver::Runs(const ListedStory& story) {
  story_ = &story;
  return ReadListedRuns(text_, index_, story, SendRun, this);
}

bool DocumentExportDriver::SendRun(void* context, const ListingRun& run) {
  DocumentExportDriver* driver = static_cast<DocumentExportDriver*>(context);
  DocumentHostValues& values = driver->values_;
  const int16_t storyKind = driver->story_->storyKind;
  const bool mainText = KindOf(storyKind) == LISTING_MAIN;
  values.charFlags = run.charFlags;
  values.fontSize = run.quarterPoints;
  snprintf(values.faceName, sizeof values.faceName, "%s", run.faceName.c_str());
  values.fontFamily = run.fontFamily;
  values.colorIndex = run.colorIndex;
  values.alignment = run.alignment;
  values.paragraph = run.paragraph;
  values.ClearTabs();
  for (size_t i = 0; i < run.tabs.size() && i < static_cast<size_t>(kDocTabCount); ++i) values.tabs[i] = run.tabs[i];
  // An import may hand over a run longer than an export takes (a code
  // that became two at the end of a full run), and one run may hold
  // several note references, each with a mark of its own: the run goes
  // in pieces with the same formats.
  size_t at = 0;
  do {
    const size_t length = PieceLength(run.text, at, mainText);
    values.SetText(run.text.data() + at, length);
    if (mainText && length == 1 && run.text[at] == DOC_TXT_NOTE_REF) {
      driver->SetNoteMark(driver->MarkOfReference(driver->referencesSent_++));
    }
    at += length;
    if (!driver->Call(DOC_EXPORT_RUN, storyKind)) return false;
    ++driver->runs_;
  } while (at < run.text.size());
  return true;
}

void DocumentExportDriver::Send(int32_t selector, int16_t storyKind) {
  block_.selector = selector;
  block_.storyKind = storyKind;
  entry_(&block_);
}

bool DocumentExportDriver::Call(int32_t selector, int16_t storyKind) {
  Send(selector, storyKind);
  if (values_.error == 0) return true;
  failedRequest_ = selector;
  return false;
}
