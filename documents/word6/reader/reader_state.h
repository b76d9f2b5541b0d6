// The state of one Word 6 import, kept between the host's requests in one
// module global, as the translator serves one conversion at a time.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"
#include "kernel/kernel.h"
#include "documents/word6/properties/property_engine.h"
#include "documents/word6/reader/fib.h"
#include "documents/word6/reader/handoff_lock.h"
#include "documents/support/fixed_block.h"

// Kinds of the run table's entries.
enum : int16_t {
  RUN_SECTION = 1,
  RUN_MARK = 2,  // an entry of the 6-byte table: marks a position only
  RUN_NOTE_REF = 3,
  RUN_PARAGRAPH = 21,
  RUN_CHARACTER = 22,
};

struct PropertyRun {
  int32_t filePos;       // where the run starts
  int32_t recordOffset;  // its PAPX, CHPX or section descriptor; 0: none
  int16_t kind;
  uint8_t firstByte;
  uint8_t pad;
};

// The two meanings of a lone 7 inside a table.
enum : uint8_t {
  TABLE_MARK_NONE = 0,
  TABLE_MARK_CELL = 1,
  TABLE_MARK_ROW_END = 2,
};

constexpr uint32_t kNoRun = 0xFFFFFFFFu;

struct RunTable {
  FixedBlock<PropertyRun> entries;  // capacity: entries.size()
  uint32_t count = 0;
  uint32_t cachedIndex = 0;  // the first entry not applied yet
  // The character run that covers the text: the last character entry among
  // the entries before `coveredTo` (kNoRun: none).
  uint32_t coveredTo = 0;
  uint32_t coveringChar = kNoRun;
};

struct StoryEntry {
  int32_t position;
  int32_t length;
};

constexpr int32_t kTextCacheSize = 3062;

// A few characters of the current story replaced in place: blanks for a
// header's leading and trailing breaks, a symbol's code for its placeholder.
constexpr int kPatchCount = 4;

struct TextCache {
  uint8_t bytes[kTextCacheSize];
  int32_t start = 0;   // file position of bytes[0]
  int32_t filled = 0;  // bytes read there
  int32_t textPos = 0;  // file position of the next character
  int32_t storyStart = 0;
  int32_t storyEnd = 0;  // exclusive
  struct Patch {
    int32_t position;
    uint8_t value;
  } patches[kPatchCount];
  int patchCount = 0;
};

struct WordReader {
  DocumentImportBlock* block = nullptr;
  uint32_t document = 0;  // the handle read from: the host's, or the extracted file's
  bool documentOpen = false;
  bool extracted = false;  // the document is the helper's "__xls.$$$"
  // Held from before the hand-off file is looked for until the close has
  // deleted this import's own.
  HandoffLock handoffLock;
  bool handoffMade = false;  // this import's helper wrote "__xls.$$$"
  bool opened = false;     // the open succeeded: stories may be asked for
  Fib fib{};
  int32_t fileSize = 0;

  PropertyEngine engine;
  RunTable runs;
  FixedBlock<StoryEntry> headerStories;
  uint32_t headerStoryCount = 0;
  FixedBlock<StoryEntry> noteStories;
  uint32_t noteStoryCount = 0;
  uint32_t nextNote = 0;
  bool notesLoaded = false;

  TextCache cache;
  bool boundaryPending = false;
  bool firstBoundary = false;  // the first after open or the main text's start: no breaks
  bool pendingPageBreakBefore = false;
  int pendingSectionBreak = 0;
  bool noteRefDue = false;
  bool noteMarkDue = false;  // a note without Word's own number mark
  bool paragraphEnded = false;
  uint8_t pendingNonBreaking = 0;  // '-' or ' ' still to deliver
  // A table's cell mark or row end read but not yet delivered: its code
  // depends on the paragraph that follows it.
  uint8_t pendingTableMark = 0;  // TABLE_MARK_*
  int32_t lastNumberTextPos = -1;
};

extern WordReader gReader;

// A file position computed from a CP of the file's tables, kept within the
// file so that no sum of the file's numbers overflows.
inline int32_t FilePositionOf(const WordReader& reader, int64_t base, int64_t cp) {
  int64_t position = base + cp;
  if (position < 0) return 0;
  return position > reader.fileSize ? reader.fileSize : static_cast<int32_t>(position);
}

// ---- steps of the import, one file each --------------------------------------
void PrepareDocumentFile(WordReader& reader);
void OpenWordDocument(WordReader& reader);
void FreeReaderTables(WordReader& reader);
void CloseWordDocument(WordReader& reader);

bool BuildRunTable(WordReader& reader, bool forMainText);
// Adds an entry after those read so far (dropped when the table is full).
void AppendRun(RunTable& runs, const PropertyRun& run);
// Puts the entries from `from` on among those before them by file position;
// among equal positions, in the order they were added.
void MergeRuns(RunTable& runs, uint32_t from);
// Applies every run table entry that starts at the current text position.
void ApplyRunBoundary(WordReader& reader);
// The index of the first entry at or after `position`.
uint32_t FindRun(const WordReader& reader, int32_t position);

void SelectHeaderStory(WordReader& reader);
void SelectFooterStory(WordReader& reader);
void StartMainText(WordReader& reader);
void OpenNextNoteStory(WordReader& reader);
int32_t ReadWordRun(WordReader& reader);

// ---- the text cache -----------------------------------------------------------------
void StartStory(WordReader& reader, int32_t start, int32_t end);
bool AtStoryEnd(WordReader& reader);
// The character at the text position without reading it; -1 at the story's end.
int PeekChar(WordReader& reader);
int PeekCharAt(WordReader& reader, int32_t position);
// Reads the character at the text position; -1 at the story's end.
int NextChar(WordReader& reader);
void PatchChar(WordReader& reader, int32_t position, uint8_t value);
// The story ends before its trailing carriage returns and line feeds: the
// marks that close it are no text of the host's.
void CutTrailingBreaks(WordReader& reader);

// The field at a field-begin character; puts its codes into the run.
struct RunText;
void TranslateField(WordReader& reader, RunText& run);

struct RunText {
  char* buffer;
  int32_t length;
  void Put(uint8_t c) {
    if (length < kDocMaxRunChars) buffer[length++] = static_cast<char>(c);
  }
};
