// What a document import hands the host, printed as it arrives: the page
// setup after the open, then every story in the order it is read, each
// with its kind and runs; a run with its text and the formats, the
// paragraph record and the tab stops that held for it. Nothing is kept but
// what the printed order needs later: a note's runs until the run that
// carries its mark, as the listing names the mark before the runs.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "host/document/document_code_page.h"
#include "host/document/document_listing.h"
#include "hostif/document_blocks.h"

enum DocumentPrintForm {
  // The main text, then every note, as plain text in UTF-8: paragraph ends
  // and line breaks become new lines, tabs tabs, page and column breaks new
  // lines; the host's other codes (page number, note marks, pictures,
  // dates) are left out. The document's bytes are converted from the
  // code page named (`codePage`) or, when none is, from the one its face's
  // script suffix names (Windows-1252 for a face without one), as they are
  // written.
  PRINT_PLAIN_TEXT,
  // The listing of `filterhost import --listing`, every story in the order
  // read.
  PRINT_LISTING,
};

struct DocumentPrinter {
  DocumentPrintForm form = PRINT_PLAIN_TEXT;
  FILE* out = nullptr;
  const char* codePage = nullptr;  // of plain text's bytes; null: by each run's face
  const char* pendingCodePage = kDefaultCodePage;  // of the plain text pending
  int failure = 0;       // errno of the first failed write; 0 none
  std::string pending;   // printed, not yet written
  // Plain text: whether anything was printed, and the last byte.
  bool printedAny = false;
  char lastByte = 0;
  // Listing.
  int16_t storyKind = DOC_STORY_MAIN;
  bool previousHadTabs = false;
  bool holdingNote = false;  // a note whose mark has not come yet
  std::string heldRuns;      // its runs, printed
  ListingRun run;            // reused for every run
};

// Starts printing in `form` to `out`.
void StartPrinting(DocumentPrinter* printer, DocumentPrintForm form, FILE* out);
// The page setup as the block holds it after the open.
void PrintPageSetup(DocumentPrinter* printer, const DocumentImportBlock& block);
void PrintStoryStart(DocumentPrinter* printer, int16_t storyKind);
// One run as the block, its paragraph record and tabs hold it.
void PrintRun(DocumentPrinter* printer, const DocumentImportBlock& block);
void PrintStoryEnd(DocumentPrinter* printer);
// Ends the text and writes what is pending; false with errno set when a
// write failed.
bool FinishPrinting(DocumentPrinter* printer);
