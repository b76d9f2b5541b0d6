// The state of one Word 6 export: the buffered calls that came before the
// main text, the text written so far, the two property-page builders, the
// modifier lists of the current run and the faces in use. One lives in the
// module (a loaded translator serves one export at a time); tests make
// their own.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"
#include "documents/word6/writer/export_fonts.h"
#include "documents/word6/writer/export_record.h"
#include "documents/word6/writer/fkp_builder.h"
#include "documents/word6/writer/packed_list.h"
#include "documents/word6/writer/record_store.h"
#include "documents/word6/writer/run_sprms.h"
#include "documents/word6/writer/text_chunks.h"

// One footnote as the file's tables need it: where its reference stands in
// the main text and where its text ends in the note stories.
struct NoteEntry {
  int32_t referenceCp;
  int32_t textEnd;  // characters of all note texts up to this note's end
  bool automatic;   // numbered by Word, not marked by the host's own mark
};

// One of a field's three marks (begin 19, separator 20, end 21) as the
// file's field tables list it: where it stands and its second byte (the
// field's type at its begin, flags at its end).
struct FieldMark {
  int32_t cp;
  uint8_t mark;
  uint8_t detail;
};
// A field end's flag: the field has a separator, and its result shows.
inline constexpr uint8_t kFieldHasSeparator = 0x80;

struct WordWriter {
  DocumentExportBlock* block = nullptr;  // the call being served
  ExportRecordCopy current{};
  RecordStore records;  // calls buffered before the main text
  TextChunkList text;
  FkpBuilder charPages, paraPages;
  int32_t cp = 0;  // characters written, all stories together
  SprmList paraSprms{}, charSprms{};
  bool started = false;
  bool buffering = false;
  bool paragraphPending = false;
  // The last character written ended a paragraph (a line break the
  // paragraph's space stands for may have been left out after it).
  bool paragraphJustEnded = false;
  // Set once the export has stopped on a failure (DOC_ERR_*): later runs
  // are dropped and no file is written over the truncated one.
  int16_t failure = 0;
  ExportFontTable fonts{};

  // Where the story being written records its note references; null
  // outside the main text.
  PackedList<int32_t>* noteReferences = nullptr;
  PackedList<int32_t> mainReferences;  // reference positions, in emission order
  PackedList<NoteEntry> notes;
  int32_t noteCharacters = 0;
  int32_t headerTable[4] = {};  // the stories' CPs, then the closing story's two
  int headerTableCount = 0;
  bool headerStories = false;
  // Header and footer stories without a slot in the file: bit k for the
  // story the host begins with request k (1 to 6).
  uint8_t droppedStories = 0;
  LockedList<FieldMark> fields;  // in the order written, all stories together
};

// Stops the export with `code` (DOC_ERR_NO_MEMORY or DOC_ERR_BAD_FILE),
// stored behind the host's errorRef. The first failure stays.
void FailExport(WordWriter* writer, int16_t code);

// Everything the writer holds is released; the writer is as new.
void FreeWordExport(WordWriter* writer);
