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

DocumentExportDriver::DocumentExportDriver(DocumentExportProc entry, const DocumentListing& listing)
    : entry_(entry), listing_(listing) {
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

bool DocumentExportDriver::Run(int16_t outputHandle) {
  values_.outputHandle = outputHandle;
  if (!Call(DOC_EXPORT_START, DOC_STORY_MAIN)) return false;
  // Headers before footers, whatever the listing's order, as the host
  // sends them: a writer may place a footer behind the header it follows.
  for (ListingStoryKind kind : {LISTING_HEADER, LISTING_FOOTER}) {
    for (const ListingStory& story : listing_.stories) {
      if (KindOf(story) != kind) continue;
      if (!Call(story.storyKind, story.storyKind) || !Runs(story) || !Call(story.storyKind + 9, story.storyKind)) {
        return false;
      }
      ++headerStories_;
    }
  }
  size_t note = 0;
  for (const ListingStory& story : listing_.stories) {
    if (KindOf(story) != LISTING_NOTE) continue;
    block_.noteRefPosition = note < references_.size() ? references_[note] : mainLength_;
    SetNoteMark(story.noteMark);
    if (!Call(DOC_EXPORT_NOTE, DOC_STORY_NOTE) || !Runs(story) || !Call(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE)) {
      return false;
    }
    ++note;
  }
  notes_ = static_cast<int>(note);
  if (!Call(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN)) return false;
  for (const ListingStory& story : listing_.stories) {
    if (KindOf(story) == LISTING_MAIN && !Runs(story)) return false;
  }
  return Call(DOC_EXPORT_FINISH, DOC_STORY_MAIN) && Call(DOC_EXPORT_FREE, DOC_STORY_MAIN) &&
         Call(DOC_EXPORT_CLOSE, DOC_STORY_MAIN);
}

// Where each note's reference stands in the main text, in order, and each
// note's mark.
void DocumentExportDriver::FindNoteReferences() {
  int32_t position = 0;
  for (const ListingStory& story : listing_.stories) {
    if (KindOf(story) != LISTING_MAIN) continue;
    for (const ListingRun& run : story.runs) {
      for (unsigned char c : run.text) {
        if (c == DOC_TXT_NOTE_REF) references_.push_back(position);
        ++position;
      }
    }
  }
  mainLength_ = position;
  for (const ListingStory& story : listing_.stories) {
    if (KindOf(story) == LISTING_NOTE) noteMarks_.push_back(&story.noteMark);
  }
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

bool DocumentExportDriver::Runs(const ListingStory& story) {
  const bool mainText = KindOf(story) == LISTING_MAIN;
  for (const ListingRun& run : story.runs) {
    values_.charFlags = run.charFlags;
    values_.fontSize = run.quarterPoints;
    snprintf(values_.faceName, sizeof values_.faceName, "%s", run.faceName.c_str());
    values_.fontFamily = run.fontFamily;
    values_.colorIndex = run.colorIndex;
    values_.alignment = run.alignment;
    values_.paragraph = run.paragraph;
    values_.ClearTabs();
    for (size_t i = 0; i < run.tabs.size() && i < static_cast<size_t>(kDocTabCount); ++i) values_.tabs[i] = run.tabs[i];
    // An import may hand over a run longer than an export takes (a code
    // that became two at the end of a full run), and one run may hold
    // several note references, each with a mark of its own: the run goes
    // in pieces with the same formats.
    size_t at = 0;
    do {
      const size_t length = PieceLength(run.text, at, mainText);
      values_.SetText(run.text.data() + at, length);
      if (mainText && length == 1 && run.text[at] == DOC_TXT_NOTE_REF) SetNoteMark(MarkOfReference(referencesSent_++));
      at += length;
      if (!Call(DOC_EXPORT_RUN, story.storyKind)) return false;
      ++runs_;
    } while (at < run.text.size());
  }
  return true;
}

bool DocumentExportDriver::Call(int32_t selector, int16_t storyKind) {
  block_.selector = selector;
  block_.storyKind = storyKind;
  entry_(&block_);
  if (values_.error == 0) return true;
  failedRequest_ = selector;
  return false;
}
