// Collecting an import's runs, and the two forms filterhost prints them in.
#include "host/document_recording.h"

#include <string.h>

namespace {

void AppendRunText(const std::string& text, std::string* out) {
  // Read as unsigned so that bytes from 128 up pass the test against 32 and are kept. Control
  // codes below 32 without a case of their own are dropped.
  for (unsigned char c : text) {
    switch (c) {
      case DOC_TXT_PARAGRAPH_END:
      case DOC_TXT_LINE_BREAK:
      case DOC_TXT_PAGE_BREAK:
      case DOC_TXT_COLUMN_BREAK:
        out->push_back('\n');
        break;
      case DOC_TXT_TAB:
        out->push_back('\t');
        break;
      default:
        if (c >= 32) out->push_back(static_cast<char>(c));
        break;
    }
  }
}

}  // namespace

void RecordPageSetup(const DocumentImportBlock& block, DocumentRecording* recording) {
  recording->marginTop = block.marginTop;
  recording->marginBottom = block.marginBottom;
  recording->marginLeft = block.marginLeft;
  recording->marginRight = block.marginRight;
  recording->columnGap = block.columnGap;
  recording->columnCount = block.columnCount;
  recording->firstPageNumber = block.firstPageNumber;
  recording->firstNoteNumber = block.firstNoteNumber;
  memcpy(recording->docSettings, block.docSettings, sizeof recording->docSettings);
  // Only the value 1 counts as valid; any other number in the block is recorded as no geometry.
  recording->geometryValid = block.geometryValid == 1;
  recording->resolutionV = block.resolutionV;
  recording->resolutionH = block.resolutionH;
  memcpy(recording->pageRect, block.pageRect, sizeof recording->pageRect);
  memcpy(recording->paperRect, block.paperRect, sizeof recording->paperRect);
}

RecordedRun RecordRun(const DocumentImportBlock& block) {
  RecordedRun run;
  // The length comes from the block, not from a terminator, so zero bytes in the text survive. The
  // count must not be negative, since the cast would turn it into a huge size.
  run.text.assign(block.textBuffer, static_cast<size_t>(block.charCount));
  run.charFlags = block.charFlags;
  run.fontSize = block.fontSize;
  // The bounded length covers a name that fills its whole array without a terminator.
  run.faceName.assign(block.faceName, strnlen(block.faceName, sizeof block.faceName));
  run.fontFamily = block.fontFamily;
  run.colorIndex = block.colorIndex;
  run.alignment = block.alignment;
  if (block.paragraph != nullptr) run.paragraph = *block.paragraph;
  // The list ends at a position of -1 or after kDocTabCount entries, whichever comes first. The
  // null test comes before the array is read, and without an array the run has no tabs.
  for (int i = 0; block.tabs != nullptr && i < kDocTabCount && block.tabs[i].tabPosition != -1; ++i) {
    run.tabs.push_back(block.tabs[i]);
  }
  // The mark is taken only for a run whose text holds a reference character, so a mark the block
  // supplies with other runs is ignored.
  bool hasReference = run.text.find(static_cast<char>(DOC_TXT_NOTE_REF)) != std::string::npos ||
                      run.text.find(static_cast<char>(DOC_TXT_NOTE_REF_IN_NOTE)) != std::string::npos;
  if (hasReference && block.noteMark != nullptr) {
    // The first byte of the mark is its length and the characters follow: 2, '1', '2' gives "12".
    run.noteMark.assign(reinterpret_cast<const char*>(block.noteMark + 1), block.noteMark[0]);
  }
  return run;
}

std::string PlainText(const DocumentRecording& recording) {
  std::string out;
  // Goes over the stories twice, so all main text precedes all notes wherever the notes stood in
  // the recording. Headers and footers match neither kind and are left out.
  for (int16_t kind : {int16_t{DOC_STORY_MAIN}, int16_t{DOC_STORY_NOTE}}) {
    for (const RecordedStory& story : recording.stories) {
      if (story.storyKind != kind) continue;
      // Starts each note on a fresh line unless the text so far already ends with one.
      if (kind == DOC_STORY_NOTE && !out.empty() && out.back() != '\n') out.push_back('\n');
      for (const RecordedRun& run : story.runs) AppendRunText(run.text, &out);
    }
  }
  // Makes the output end with a line feed, but leaves an empty result empty.
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

DocumentListing ListingOf(const DocumentRecording& recording) {
  DocumentListing listing;
  listing.marginTop = recording.marginTop;
  listing.marginBottom = recording.marginBottom;
  listing.marginLeft = recording.marginLeft;
  listing.marginRight = recording.marginRight;
  listing.columnGap = recording.columnGap;
  listing.columnCount = recording.columnCount;
  listing.firstPageNumber = recording.firstPageNumber;
  listing.firstNoteNumber = recording.firstNoteNumber;
  memcpy(listing.docSettings, recording.docSettings, sizeof listing.docSettings);
  listing.geometryValid = recording.geometryValid;
  listing.resolutionV = recording.resolutionV;
  listing.resolutionH = recording.resolutionH;
  memcpy(listing.pageRect, recording.pageRect, sizeof listing.pageRect);
  memcpy(listing.paperRect, recording.paperRect, sizeof listing.paperRect);
  for (const RecordedStory& story : recording.stories) {
    ListingStory out;
    out.storyKind = story.storyKind;
    for (const RecordedRun& run : story.runs) {
      // A note takes its mark from the first of its runs that has one, and later marks in the same
      // note are ignored. Marks on runs of the main text are not carried over.
      if (KindOf(out) == LISTING_NOTE && out.noteMark.empty() && !run.noteMark.empty()) out.noteMark = run.noteMark;
      ListingRun listed;
      listed.text = run.text;
      listed.charFlags = run.charFlags;
      // The listing counts in quarter points, so a size of 12 is stored as 48 and printed by
      // Quarters as 12 again.
      listed.quarterPoints = static_cast<int16_t>(run.fontSize * 4);
      listed.faceName = run.faceName;
      listed.fontFamily = static_cast<uint8_t>(run.fontFamily);
      listed.colorIndex = run.colorIndex;
      listed.alignment = run.alignment;
      listed.paragraph = run.paragraph;
      listed.tabs = run.tabs;
      out.runs.push_back(listed);
    }
    listing.stories.push_back(out);
  }
  return listing;
}
