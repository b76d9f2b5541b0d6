// What a document import hands the host, as filterhost collects it: the
// page setup after the open, then every story in the order it was read,
// each with its kind and runs; a run with its text and the formats, the
// paragraph record and the tab stops that held for it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/document_listing.h"
#include "hostif/document_blocks.h"

struct RecordedRun {
  std::string text;  // host bytes: DOC_TXT_* codes and Windows ANSI characters
  int32_t charFlags = 0;
  int16_t fontSize = 0;  // whole points
  std::string faceName;
  int32_t fontFamily = 0;
  uint8_t colorIndex = DOC_COLOR_BLACK;
  int32_t alignment = DOC_ALIGN_LEFT;
  ParagraphRecord paragraph{};
  std::vector<TabEntry> tabs;  // up to the end marker
  std::string noteMark;        // the mark of a note reference in the run ("" automatic)
  int32_t pictureBytes = -1;   // the metafile bits of a picture run; -1 none
};

struct RecordedStory {
  int16_t storyKind = DOC_STORY_MAIN;
  std::vector<RecordedRun> runs;
};

struct DocumentRecording {
  int32_t marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
  int32_t columnGap = 0;
  int32_t columnCount = 1;
  int16_t firstPageNumber = 1;
  int16_t firstNoteNumber = 1;
  int32_t docSettings[8] = {};
  bool geometryValid = false;
  int16_t resolutionV = 0, resolutionH = 0;
  int32_t pageRect[4] = {};
  int32_t paperRect[4] = {};
  std::vector<RecordedStory> stories;
};

// The page setup as the block holds it after the open (or a story start).
void RecordPageSetup(const DocumentImportBlock& block, DocumentRecording* recording);
// One run as the block, its paragraph record and tabs hold it.
RecordedRun RecordRun(const DocumentImportBlock& block);

// The main text, then every note, as plain text: paragraph ends and line
// breaks become new lines, tabs tabs, page and column breaks new lines; the
// host's other codes (page number, note marks, pictures, dates) are left
// out. The characters stay bytes in the document's code page.
std::string PlainText(const DocumentRecording& recording);

// The recording in the listing's terms, for `filterhost import --listing`.
DocumentListing ListingOf(const DocumentRecording& recording);
