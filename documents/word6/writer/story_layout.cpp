#include "documents/word6/writer/story_layout.h"

#include <stdio.h>
#include <string.h>

#include "documents/word6/writer/run_emitter.h"

namespace {

// The host's third header and third footer kinds: the only header stories
// with a slot, and the requests that end them.
constexpr int32_t kOddHeaderBegins = 3;
constexpr int32_t kOddFooterBegins = 6;

bool EmptyParagraphs(WordWriter* writer, int count) {
  for (int i = 0; i < count; ++i) {
    if (!EmitEmptyParagraph(writer)) return false;
  }
  return true;
}

// Word starts a note's text with its reference (character 2 for an
// automatic number, else the mark): a note the host sent without one among
// its runs gets it, in the formats of the note's first run, or a reader
// would take the text's first letter for the mark.
bool EmitNoteReference(WordWriter* writer, RecordCursor after) {
  ExportRecordCopy record{}, firstRun{};
  bool runSeen = false;
  while (NextRecord(&after, &record)) {
    if (record.selector == DOC_EXPORT_NOTE || record.selector == DOC_EXPORT_NOTE_END) break;
    if (record.selector != DOC_EXPORT_RUN || record.storyKind != DOC_STORY_NOTE) continue;
    if (memchr(record.text, DOC_TXT_NOTE_REF_IN_NOTE, static_cast<size_t>(record.textLength)) != nullptr) return true;
    if (!runSeen) firstRun = record;
    runSeen = true;
  }
  const ExportRecordCopy saved = writer->current;
  if (runSeen) writer->current = firstRun;
  memcpy(writer->current.noteMark, saved.noteMark, sizeof saved.noteMark);
  writer->current.text[0] = DOC_TXT_NOTE_REF_IN_NOTE;
  writer->current.textLength = 1;
  const bool written = EmitRun(writer);
  writer->current = saved;
  return written;
}

// Pass 1: every footnote's text, one after the other. Runs outside a note
// have no place in the note stories and are dropped.
bool LayOutNotes(WordWriter* writer, int32_t mainEnd) {
  bool open = false;
  NoteEntry* note = nullptr;
  auto closeNote = [&]() -> bool {
    if (!open) return true;
    open = false;
    ForgetLastFormats(&writer->current);
    if (!EmitParagraphMark(writer)) return false;
    writer->paragraphPending = false;
    note->textEnd = writer->cp - mainEnd;
    ForgetLastFormats(&writer->current);
    return true;
  };
  RecordCursor cursor = FirstRecord(writer->records);
  while (NextRecord(&cursor, &writer->current)) {
    switch (writer->current.selector) {
      case DOC_EXPORT_NOTE:
        if (!closeNote()) return false;
        note = writer->notes.Append();
        if (note == nullptr) {
          FailExport(writer, DOC_ERR_NO_MEMORY);
          return false;
        }
        note->referenceCp = writer->current.noteRefPosition;
        note->textEnd = writer->cp - mainEnd;
        note->automatic = writer->current.noteMark[0] == 0;
        open = true;
        if (!EmitNoteReference(writer, cursor)) return false;
        break;
      case DOC_EXPORT_RUN:
        if (open && writer->current.storyKind == DOC_STORY_NOTE && !EmitRun(writer)) return false;
        break;
      case DOC_EXPORT_NOTE_END:
        if (!closeNote()) return false;
        break;
      default:
        break;
    }
  }
  if (!closeNote()) return false;
  writer->noteCharacters = writer->cp - mainEnd;
  return true;
}

enum OpenStory { STORY_NONE, STORY_HEADER, STORY_FOOTER };

struct HeaderPass {
  OpenStory open = STORY_NONE;
  bool headerSeen = false, footerSeen = false;
  int32_t storyStart = 0;
  int32_t headerLength = 0, footerLength = 0;
};

bool CloseStory(WordWriter* writer, HeaderPass* pass) {
  if (pass->open == STORY_HEADER) {
    if (!EmitParagraphMark(writer)) return false;
    pass->headerLength = writer->cp - pass->storyStart;
    if (!EmptyParagraphs(writer, 2)) return false;
    ForgetLastFormats(&writer->current);
    if (!EmptyParagraphs(writer, 1)) return false;
  } else if (pass->open == STORY_FOOTER) {
    ForgetLastFormats(&writer->current);
    if (!EmitParagraphMark(writer)) return false;
    pass->footerLength = writer->cp - pass->storyStart;
  }
  pass->open = STORY_NONE;
  return true;
}

// Pass 2: the header subdocument. Only the host's third header and third
// footer kind have a story of their own; any other header or footer story
// (or a second one of those kinds) would shift the fixed stories, so its
// runs are dropped.
bool LayOutHeaderStories(WordWriter* writer, HeaderPass* pass) {
  bool dropping = false;
  RecordCursor cursor = FirstRecord(writer->records);
  ExportRecordCopy record;
  while (NextRecord(&cursor, &record)) {
    if (record.storyKind == DOC_STORY_NOTE) continue;
    writer->current = record;
    const int32_t selector = writer->current.selector;
    if (selector == kOddHeaderBegins && !pass->headerSeen && !pass->footerSeen) {
      if (!CloseStory(writer, pass) || !EmptyParagraphs(writer, 2)) return false;
      pass->headerSeen = true;
      pass->open = STORY_HEADER;
      pass->storyStart = writer->cp;
      writer->paragraphPending = true;
      dropping = false;
    } else if (selector == kOddFooterBegins && !pass->footerSeen) {
      if (!CloseStory(writer, pass)) return false;
      // The even header (two paragraphs), the odd header and the even
      // footer (one and two more when no header was written) come first;
      // a sixth paragraph would stand at the head of the footer's story.
      if (!pass->headerSeen && !EmptyParagraphs(writer, 5)) return false;
      pass->footerSeen = true;
      pass->open = STORY_FOOTER;
      pass->storyStart = writer->cp;
      writer->paragraphPending = true;
      dropping = false;
    } else if (selector >= DOC_EXPORT_HEADER_FOOTER_FIRST && selector <= DOC_EXPORT_HEADER_FOOTER_LAST) {
      if (!CloseStory(writer, pass)) return false;
      writer->droppedStories |= static_cast<uint8_t>(1u << selector);
      dropping = true;
    } else if (selector == DOC_EXPORT_RUN) {
      if (pass->open != STORY_NONE && !dropping && !EmitRun(writer)) return false;
    } else if (selector >= DOC_EXPORT_HEADER_FOOTER_END_FIRST && selector <= DOC_EXPORT_HEADER_FOOTER_END_LAST) {
      if (!CloseStory(writer, pass)) return false;
      dropping = false;
    }
  }
  return CloseStory(writer, pass);
}

}  // namespace

void DroppedStoriesNote(uint8_t droppedStories, char* out, size_t room) {
  if (room == 0) return;
  out[0] = '\0';
  if (droppedStories == 0) return;
  size_t used = static_cast<size_t>(snprintf(out, room, "not written:"));
  const char* separator = " ";
  for (int kind = DOC_EXPORT_HEADER_FOOTER_FIRST; kind <= DOC_EXPORT_HEADER_FOOTER_LAST && used < room; ++kind) {
    if ((droppedStories & (1u << kind)) == 0) continue;
    // Only a second story of a kept kind can be dropped for that kind.
    const bool kept = kind == kOddHeaderBegins || kind == kOddFooterBegins;
    used += static_cast<size_t>(snprintf(out + used, room - used, "%s%s%s %d", separator, kept ? "another " : "",
                                         kind <= kOddHeaderBegins ? "header" : "footer", kind));
    separator = ", ";
  }
  if (used < room) snprintf(out + used, room - used, " (Word 6 keeps header 3 and footer 6)");
}

bool WriteStories(WordWriter* writer, uint8_t* headerPresence) {
  *headerPresence = 0;
  writer->droppedStories = 0;
  const int32_t mainEnd = writer->cp;
  writer->noteReferences = nullptr;
  if (!LayOutNotes(writer, mainEnd)) return false;

  HeaderPass pass;
  if (!LayOutHeaderStories(writer, &pass)) return false;
  if (pass.headerSeen || pass.footerSeen) {
    if (!EmptyParagraphs(writer, 6)) return false;
    const int32_t h = pass.headerLength, f = pass.footerLength;
    const int32_t table[8] = {0, 2, h + 3, h + 5, h + f + 8, h + f + 10, h + f + 12, h + f + 14};
    memcpy(writer->headerTable, table, sizeof table);
    writer->headerStories = true;
    *headerPresence = kAllHeaderStories;
  }
  ForgetLastFormats(&writer->current);
  return EmptyParagraphs(writer, 2);
}
