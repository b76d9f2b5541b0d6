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

// Presence bits of the odd pages' header and footer, the stories the
// host's third header and footer kinds are written as.
constexpr uint8_t kOddHeaderBit = 1u << 1;
constexpr uint8_t kOddFooterBit = 1u << 3;

struct HeaderPass {
  OpenStory open = STORY_NONE;
  bool headerSeen = false, footerSeen = false;
};

// A story is its paragraphs, the last one ended here, and one more
// paragraph mark, as Word closes each story of the header subdocument.
bool CloseStory(WordWriter* writer, HeaderPass* pass) {
  if (pass->open != STORY_NONE) {
    if (!EmitParagraphMark(writer)) return false;
    ForgetLastFormats(&writer->current);
    if (!EmptyParagraphs(writer, 1)) return false;
  }
  pass->open = STORY_NONE;
  return true;
}

// Pass 2: the header subdocument: a story for each kind the host has a
// slot for and sent, in the order of their presence bits. Any other
// header or footer story (or a second one of those kinds) has no slot,
// so its runs are dropped.
bool LayOutHeaderStories(WordWriter* writer, HeaderPass* pass, int* stories) {
  bool dropping = false;
  const int32_t base = writer->cp;  // the subdocument's CPs count from its start
  RecordCursor cursor = FirstRecord(writer->records);
  ExportRecordCopy record;
  while (NextRecord(&cursor, &record)) {
    if (record.storyKind == DOC_STORY_NOTE) continue;
    writer->current = record;
    const int32_t selector = writer->current.selector;
    const bool header = selector == kOddHeaderBegins && !pass->headerSeen && !pass->footerSeen;
    const bool footer = selector == kOddFooterBegins && !pass->footerSeen;
    if (header || footer) {
      if (!CloseStory(writer, pass)) return false;
      (header ? pass->headerSeen : pass->footerSeen) = true;
      pass->open = header ? STORY_HEADER : STORY_FOOTER;
      writer->headerTable[(*stories)++] = writer->cp - base;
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
  int stories = 0;
  const int32_t base = writer->cp;
  if (!LayOutHeaderStories(writer, &pass, &stories)) return false;
  // The closing story: two paragraph marks after the last story.
  ForgetLastFormats(&writer->current);
  if (stories > 0) {
    writer->headerTable[stories] = writer->cp - base;
    writer->headerTable[stories + 1] = writer->cp - base + 2;
    writer->headerTableCount = stories + 2;
    writer->headerStories = true;
    *headerPresence = static_cast<uint8_t>((pass.headerSeen ? kOddHeaderBit : 0) | (pass.footerSeen ? kOddFooterBit : 0));
  }
  return EmptyParagraphs(writer, 2);
}
