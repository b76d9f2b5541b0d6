#include "documents/word6/writer/run_emitter.h"

#include <string.h>
#include <time.h>

#include "documents/word6/writer/date_fields.h"

namespace {

bool AddCharEntry(WordWriter* writer, int32_t cp, const uint8_t* modifiers, int length) {
  if (FkpAddEntry(&writer->charPages, cp, modifiers, length)) return true;
  FailExport(writer, DOC_ERR_NO_MEMORY);
  return false;
}

bool AddParagraphEntry(WordWriter* writer, int32_t cp) {
  BuildParagraphSprms(writer->current, writer->cp, &writer->paraSprms);
  if (FkpAddEntry(&writer->paraPages, cp, writer->paraSprms.bytes, writer->paraSprms.length)) return true;
  FailExport(writer, DOC_ERR_NO_MEMORY);
  return false;
}

// Adds the characters to the text and counts them.
bool AppendText(WordWriter* writer, const uint8_t* text, int length) {
  if (!AppendRunText(&writer->text, text, length)) {
    FailExport(writer, DOC_ERR_NO_MEMORY);
    return false;
  }
  writer->cp += length;
  return true;
}

// The run's character modifiers followed by the special character ones.
bool AddSpecialEntry(WordWriter* writer, int32_t cp) {
  SprmList special = writer->charSprms;
  special.Append(kSpecialCharProps, sizeof kSpecialCharProps);
  return AddCharEntry(writer, cp, special.bytes, special.length);
}

// Twips of space after and before a paragraph from which the reader gives
// a line break for the space.
constexpr int32_t kSpaceAfterBreak = 90;
constexpr int32_t kSpaceBeforeBreak = 110;

int32_t ParagraphTwips(int32_t value, int32_t unit) { return HostUnitsToTwips(value, UnitCode(unit)); }

// What a special character becomes in Word's text.
int WordSpecialChar(uint8_t code) {
  switch (code) {
    case DOC_TXT_PAGE_NUMBER: return 0;
    default: return -1;  // dates and times are written as fields
  }
}

// The run's text as written, from `base`: flushed into the text before a
// field, which goes in on its own.
struct RunOutput {
  uint8_t text[kRunTextSlot];
  int length = 0;
  int32_t base = 0;  // the CP of text[0]

  bool Flush(WordWriter* writer) {
    if (!AppendText(writer, text, length)) return false;
    base = writer->cp;
    length = 0;
    return true;
  }
};

// A date or time as Word's field, at the text's end: its begin, separator
// and end marks are special characters, listed for the file's field
// tables; the instruction and the result carry the run's formats.
bool EmitDateField(WordWriter* writer, const DatePicture& picture, bool more, RunOutput* out) {
  if (!out->Flush(writer)) return false;
  const time_t now = time(nullptr);
  struct tm when {};
  localtime_r(&now, &when);
  uint8_t text[kFieldTextRoom];
  int separator = 0;
  const int length = FieldText(picture, when, text, &separator);
  const int32_t cp = writer->cp;
  const struct {
    int offset;
    uint8_t kind;
  } marks[] = {{0, picture.fieldType}, {separator, 0}, {length - 1, kFieldHasSeparator}};
  for (const auto& mark : marks) {
    FieldMark* listed = writer->fields.Append();
    if (listed == nullptr) {
      FailExport(writer, DOC_ERR_NO_MEMORY);
      return false;
    }
    *listed = FieldMark{cp + mark.offset, text[mark.offset], mark.kind};
    if (!AddSpecialEntry(writer, cp + mark.offset)) return false;
    if ((mark.offset < length - 1 || more) &&
        !AddCharEntry(writer, cp + mark.offset + 1, writer->charSprms.bytes, writer->charSprms.length)) {
      return false;
    }
  }
  if (!AppendText(writer, text, length)) return false;
  out->base = writer->cp;
  return true;
}

}  // namespace

void ForgetLastFormats(ExportRecordCopy* copy) {
  copy->alignment = 0;
  copy->paragraph.leftIndent = 0;
  copy->paragraph.firstLineIndent = 0;
  copy->paragraph.rightIndent = 0;
  copy->paragraph.lineSpacing = 0;
  copy->paragraph.spaceBefore = 0;
  copy->paragraph.spaceAfter = 0;
  copy->fontSize = 0;
  copy->colorIndex = DOC_COLOR_WHITE;
}

bool EmitRunFormats(WordWriter* writer) {
  if (writer->paragraphPending) {
    writer->paragraphPending = false;
    if (!AddParagraphEntry(writer, writer->cp)) return false;
  }
  BuildCharSprms(writer->current, &writer->fonts, &writer->charSprms);
  return AddCharEntry(writer, writer->cp, writer->charSprms.bytes, writer->charSprms.length);
}

bool EmitRun(WordWriter* writer) {
  ExportRecordCopy& copy = writer->current;
  const int length = copy.textLength;
  const uint8_t first = length > 0 ? copy.text[0] : 0;
  if (first == DOC_TXT_NOTE_REF || first == DOC_TXT_NOTE_REF_IN_NOTE) {
    // A main-text reference may open a paragraph (the document's first one
    // too): the paragraph still needs its own entry, or it would take the
    // previous paragraph's formats. A reference in a note opens the note's
    // paragraph below.
    const bool opensParagraph = writer->paragraphPending && first == DOC_TXT_NOTE_REF;
    writer->paragraphPending = false;
    if (opensParagraph && !AddParagraphEntry(writer, writer->cp)) return false;
    BuildCharSprms(copy, &writer->fonts, &writer->charSprms);
  } else if (!EmitRunFormats(writer)) {
    return false;
  }

  // A picture code has no picture behind it on export: it is dropped, so
  // the last character that is written may stand before it.
  int last = length - 1;
  while (last >= 0 && copy.text[last] == DOC_TXT_PICTURE) --last;

  RunOutput out;
  out.base = writer->cp;
  for (int i = 0; i < length; ++i) {
    const uint8_t code = copy.text[i];
    const int at = out.length;
    const int32_t cp = out.base;
    if (code == DOC_TXT_PICTURE) continue;
    const bool afterParagraphEnd = writer->paragraphJustEnded;
    writer->paragraphJustEnded = false;
    if (const DatePicture* picture = DatePictureOf(code)) {
      if (!EmitDateField(writer, *picture, i < last, &out)) return false;
      continue;
    }
    if (code == DOC_TXT_NOTE_REF || code == DOC_TXT_NOTE_REF_IN_NOTE) {
      if (code == DOC_TXT_NOTE_REF_IN_NOTE && !AddParagraphEntry(writer, cp + at)) return false;
      if (!AddSpecialEntry(writer, cp + at)) return false;
      if (code == DOC_TXT_NOTE_REF && writer->noteReferences != nullptr) {
        int32_t* reference = writer->noteReferences->Append();
        if (reference == nullptr) {
          FailExport(writer, DOC_ERR_NO_MEMORY);
          return false;
        }
        *reference = cp + at;
      }
      // A custom mark stands where the code stood, the rest of the run kept.
      // A run of many references keeps only each mark's first character
      // once whole marks would no longer leave room for the rest of the run
      // (each character after this one, and a hidden blank at the end).
      int markLength = copy.noteMark[0];
      if (out.length + markLength + (length - 1 - i) + 1 > kRunTextSlot) markLength = 1;
      if (markLength == 0) {
        out.text[out.length++] = 2;  // automatically numbered reference
      } else {
        memcpy(out.text + out.length, copy.noteMark + 1, static_cast<size_t>(markLength));
        out.length += markLength;
      }
      if (i < last && !AddCharEntry(writer, cp + out.length, writer->charSprms.bytes, writer->charSprms.length)) {
        return false;
      }
      continue;
    }
    const int special = WordSpecialChar(code);
    if (special >= 0) {
      if (!AddSpecialEntry(writer, cp + at)) return false;
      out.text[out.length++] = static_cast<uint8_t>(special);
      // At the run's end, whatever is written next opens its own entry: a
      // blank here would come back as text of its own.
      if (i < last && !AddCharEntry(writer, cp + at + 1, writer->charSprms.bytes, writer->charSprms.length)) {
        return false;
      }
      continue;
    }
    switch (code) {
      case DOC_TXT_LINE_BREAK:
        // The reader stands a line break for a paragraph's space after it
        // (right after its end) or before it (where its run begins): that
        // space is written already, so such a break is left out.
        if (afterParagraphEnd && i > 0 && copy.text[i - 1] == DOC_TXT_PARAGRAPH_END &&
            ParagraphTwips(copy.paragraph.spaceAfter, copy.paragraph.spaceAfterUnit) >= kSpaceAfterBreak) {
          writer->paragraphJustEnded = true;
          break;
        }
        if (afterParagraphEnd && i == 0 &&
            ParagraphTwips(copy.paragraph.spaceBefore, copy.paragraph.spaceBeforeUnit) >= kSpaceBeforeBreak) {
          break;
        }
        out.text[out.length++] = 11;  // Word's line break
        break;
      case DOC_TXT_COLUMN_BREAK:
        writer->paragraphPending = true;
        out.text[out.length++] = 14;
        break;
      case DOC_TXT_PARAGRAPH_END:
        writer->paragraphJustEnded = true;
        writer->paragraphPending = true;
        out.text[out.length++] = code;
        break;
      case DOC_TXT_PAGE_BREAK:
        writer->paragraphPending = true;
        out.text[out.length++] = code;
        break;
      default:
        out.text[out.length++] = code;
        break;
    }
  }

  return out.Flush(writer);
}

bool EmitParagraphMark(WordWriter* writer) {
  BuildCharSprms(writer->current, &writer->fonts, &writer->charSprms);
  if (!AddCharEntry(writer, writer->cp, writer->charSprms.bytes, writer->charSprms.length)) return false;
  static const uint8_t kMark = 13;
  if (!AppendText(writer, &kMark, 1)) return false;
  writer->paragraphJustEnded = false;  // a story's end: no space stands for a break
  writer->paragraphPending = true;
  return true;
}

bool EmitEmptyParagraph(WordWriter* writer) {
  writer->paragraphPending = false;
  if (!AddParagraphEntry(writer, writer->cp)) return false;
  return EmitParagraphMark(writer);
}
