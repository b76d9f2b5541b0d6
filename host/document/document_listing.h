// The text listing of a document as the word-processing protocol carries
// it: page setup, then every story with its runs, each run with its
// character format, paragraph format and tab stops. `filterhost import
// --listing` prints it; `filterhost export` reads it back and drives a
// translator's export with it, so an imported document can be written again.
//
// The form, one item a line ('#' starts a comment line):
//   page margins=<top>,<bottom>,<left>,<right> gap=<g> columns=<n> first-page=<n> first-note=<n>
//   settings <s0>,<s1>,...,<s7>
//   geometry resolution=<v>,<h> page=<l>,<t>,<r>,<b> paper=<l>,<t>,<r>,<b>   (or: geometry none)
//   story main | story header <kind 1-3> | story footer <kind 4-6> | story note mark="<mark>"
//   run "<text>" size=<points> face="<name>" family=<code> color=<name> flags=<name,...> align=<name>
//     paragraph indents=<left>,<first>,<right> line=<value> <unit> before=<value> <unit> after=<value> <unit>
//     tabs <position>,<type>[,<leader>[,<decimal character code>]] ...
// Measures are points (16.16 values written as decimals); a unit is
// "points", "lines" or a number. Texts are quoted, with a backslash before
// a quote or a backslash and \xNN for every byte outside 32..126 (the
// protocol's special codes among them). A run keeps the previous run's
// formats, paragraph and tabs where its lines leave them out.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "hostif/document_blocks.h"

struct ListingRun {
  std::string text;  // host bytes: DOC_TXT_* codes and ANSI characters
  int32_t charFlags = 0;
  int16_t quarterPoints = 40;  // the export block's unit; the listing shows points
  std::string faceName = "Times New Roman";
  uint8_t fontFamily = 0;
  uint8_t colorIndex = DOC_COLOR_BLACK;
  int32_t alignment = DOC_ALIGN_LEFT;
  ParagraphRecord paragraph = {0, 0, 0, 0, 0, 0, DOC_UNIT_LINES, DOC_UNIT_POINTS, DOC_UNIT_POINTS};
  std::vector<TabEntry> tabs;  // at most kDocTabCount, without the end marker
};

enum ListingStoryKind { LISTING_MAIN, LISTING_HEADER, LISTING_FOOTER, LISTING_NOTE };

struct ListingStory {
  int16_t storyKind = DOC_STORY_MAIN;  // DOC_STORY_*: 1-3 header, 4-6 footer, 7 note, 8 main
  std::string noteMark;                // notes: "" = numbered automatically
  std::vector<ListingRun> runs;
};

// A story's kind in the listing's terms, told by its DOC_STORY_* kind.
inline ListingStoryKind KindOf(int16_t storyKind) {
  if (storyKind == DOC_STORY_MAIN) return LISTING_MAIN;
  if (storyKind == DOC_STORY_NOTE) return LISTING_NOTE;
  return storyKind <= DOC_STORY_HEADER_LAST ? LISTING_HEADER : LISTING_FOOTER;
}
inline ListingStoryKind KindOf(const ListingStory& story) { return KindOf(story.storyKind); }

struct DocumentListing {
  int32_t marginTop = 72 << 16, marginBottom = 72 << 16, marginLeft = 90 << 16, marginRight = 90 << 16;
  int32_t columnGap = 36 << 16;
  int32_t columnCount = 1;
  int16_t firstPageNumber = 1;
  int16_t firstNoteNumber = 1;
  int32_t docSettings[8] = {1, 0, 0, 0, 0, 0, 1, 1};
  bool geometryValid = false;
  int16_t resolutionV = 72, resolutionH = 72;
  int32_t pageRect[4] = {};
  int32_t paperRect[4] = {};
  std::vector<ListingStory> stories;  // in the order the listing gives them
};

// Writes the listing.
std::string FormatDocumentListing(const DocumentListing& listing);

// The listing a piece at a time, for a printer that writes runs as they
// come: the page setup lines (the stories left out), a story's line (its
// runs left out), and one run, whose tabs line depends on whether the run
// before it, in any story, had tabs.
std::string FormatListingPage(const DocumentListing& listing);
void FormatListingStoryLine(const ListingStory& story, std::string* out);
void FormatListingRun(const ListingRun& run, bool previousHadTabs, std::string* out);

// Reads a listing. false with a message naming the line and the reason
// when the text is not one; `listing` is then unspecified.
bool ParseDocumentListing(const std::string& text, DocumentListing* listing, std::string* error);

// A listing read without keeping its runs, for a reader that goes through
// the stories in another order than the listing's (the export) and must
// not hold a large document's runs all at once: each story's place in the
// text and the formats its first run starts from, and where the main
// text's note references stand. The text is read a second time, a story
// at a time, by ReadListedRuns.
struct ListedStory {
  int16_t storyKind = DOC_STORY_MAIN;
  std::string noteMark;
  size_t runsAt = 0;     // where the line after the story's line starts
  uint32_t formats = 0;  // in ListingIndex::formats
};

struct ListingIndex {
  DocumentListing setup;                // the page setup; no stories
  std::vector<ListedStory> stories;     // in the order the listing gives them
  std::vector<ListingRun> formats;      // their texts empty; stories in a row that start alike share one
  std::vector<int32_t> noteReferences;  // each one's place in the main text, in order
  int32_t mainLength = 0;               // characters of the main text
};

// What a reader does with each story and each run, as it finishes reading
// them; false stops the reading.
struct ListingEvents {
  // `formats`: the formats the story's first run starts from.
  bool (*story)(void* context, const ListingStory& story, size_t runsAt, const ListingRun& formats);
  bool (*run)(void* context, const ListingRun& run);
};

// Reads a listing into its index; fails as ParseDocumentListing does.
bool IndexDocumentListing(const std::string& text, ListingIndex* index, std::string* error);

// Hands the runs of `story` (of the index made of `text`) to `each` in
// order. false when `each` did (the text, read once, reads again).
bool ReadListedRuns(const std::string& text, const ListingIndex& index, const ListedStory& story,
                    bool (*each)(void* context, const ListingRun& run), void* context);
