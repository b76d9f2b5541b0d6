#include "documents/word6/writer/word_layout.h"

#include <string.h>

#include "common/byteorder.h"
#include "user/user.h"
#include "documents/word6/properties/translator_caption.h"
#include "documents/word6/writer/doc_tables.h"
#include "documents/word6/writer/output_file.h"
#include "documents/word6/writer/run_emitter.h"
#include "documents/word6/writer/story_layout.h"

namespace {

constexpr int kFibLength = 674;

constexpr char kTooLargeMessage[] =
    "the document is too large for a Word 6 file (its text and formats need more than 65,535 pages of 512 bytes, "
    "about 33 MB)";

// The start of every file header this writer makes: identifier, version
// 101, product, language 0x0409, version again, and where the text starts.
constexpr uint8_t kFibHead[28] = {
    0xDC, 0xA5, 0x65, 0x00, 0x2D, 0xC0, 0x09, 0x04, 0x00, 0x00, 0x00, 0x00, 0x65, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
};

// File header fields.
enum : int {
  FIB_FC_MIN = 0x18,
  FIB_FC_MAC = 0x1C,
  FIB_CB_MAC = 0x20,
  FIB_CCP_TEXT = 0x34,
  FIB_CCP_FTN = 0x38,
  FIB_CCP_HDD = 0x3C,
  FIB_STSHF_ORIG = 0x58,
  FIB_STSHF = 0x60,
  FIB_PLCFFND_REF = 0x68,
  FIB_PLCFFND_TXT = 0x70,
  FIB_PLCFSED = 0x88,
  FIB_PLCFHDD = 0xB0,
  FIB_PLCFBTE_CHPX = 0xB8,
  FIB_PLCFBTE_PAPX = 0xC0,
  FIB_STTBFFFN = 0xD0,
  FIB_PLCFFLD_MOM = 0xD8,
  FIB_PLCFFLD_HDR = 0xE0,
  FIB_PLCFFLD_FTN = 0xE8,
  FIB_DOP = 0x150,
  FIB_STTBF_ASSOC = 0x158,
  FIB_PN_CHP_FIRST = 0x18A,
  FIB_PN_PAP_FIRST = 0x18C,
  FIB_CPN_BTE_CHP = 0x18E,
  FIB_CPN_BTE_PAP = 0x190,
};

struct Layout {
  WordWriter* writer;
  OutputFile out;
  uint8_t fib[kFibLength] = {};

  void Set32(int offset, int32_t value) { PutLE32(fib + offset, static_cast<uint32_t>(value)); }
  void Set16(int offset, uint32_t value) { PutLE16(fib + offset, value); }
  // A table's place and length in the header.
  void Table(int offset, int32_t position, int32_t length) {
    Set32(offset, position);
    Set32(offset + 4, length);
  }
};

void WriteTextChunks(Layout* layout) {
  layout->out.SeekTo(kTextStart);
  for (auto* chunk = layout->writer->text.first(); chunk != nullptr; chunk = chunk->next) {
    layout->out.Put(chunk->value.text, chunk->value.used);
  }
  layout->writer->text.Clear();
  static const uint8_t kLastMark = 13;
  layout->out.Put(&kLastMark, 1);
}

// A footnote's reference: where the main text really holds it (the
// references in the order written, walked along with the notes), or the
// host's position once the main text holds no more references.
int32_t ReferenceCp(PackedList<int32_t>::Cursor* references, int32_t hostPosition) {
  const int32_t* cp = references->Next();
  return cp == nullptr ? hostPosition : *cp;
}

void WriteNotePlcs(Layout* layout, int32_t mainCharacters) {
  WordWriter& writer = *layout->writer;
  const int n = writer.notes.count();
  if (n == 0) return;
  layout->Set32(FIB_CCP_FTN, writer.noteCharacters);
  OutputFile& out = layout->out;
  const int32_t refPosition = out.Position();
  PackedList<int32_t>::Cursor references = writer.mainReferences.Walk();
  for (auto notes = writer.notes.Walk(); const NoteEntry* note = notes.Next();) {
    out.Put32(static_cast<uint32_t>(ReferenceCp(&references, note->referenceCp)));
  }
  out.Put32(static_cast<uint32_t>(mainCharacters + writer.noteCharacters));
  // A reference numbered by Word says so (readers otherwise take the
  // special character for a mark of the host's own); a custom mark is 0.
  for (auto notes = writer.notes.Walk(); const NoteEntry* note = notes.Next();) out.Put16(note->automatic ? 1 : 0);
  layout->Table(FIB_PLCFFND_REF, refPosition, 6 * n + 4);

  const int32_t textPosition = out.Position();
  out.Put32(0);
  int32_t last = 0;
  for (auto notes = writer.notes.Walk(); const NoteEntry* note = notes.Next();) {
    last = note->textEnd;
    out.Put32(static_cast<uint32_t>(last));
  }
  out.Put32(static_cast<uint32_t>(last + 3));
  layout->Set32(FIB_CCP_FTN, last + 1);
  layout->Table(FIB_PLCFFND_TXT, textPosition, 4 * n + 8);
}

void WriteHeaderPlc(Layout* layout) {
  WordWriter& writer = *layout->writer;
  if (!writer.headerStories) return;
  layout->Set32(FIB_CCP_FTN, writer.noteCharacters);
  const int count = writer.headerTableCount;
  layout->Set32(FIB_CCP_HDD, writer.headerTable[count - 2]);
  const int32_t position = layout->out.Position();
  for (int i = 0; i < count; ++i) layout->out.Put32(static_cast<uint32_t>(writer.headerTable[i]));
  layout->out.Put32(static_cast<uint32_t>(writer.headerTable[count - 1] + 3));
  layout->Table(FIB_PLCFHDD, position, 4 * count);
}

// The field table of one subdocument, the CPs [from, to): each mark's CP
// from the subdocument's start, the subdocument's length, then each mark's
// two bytes. Nothing when it holds no field.
void WriteFieldTable(Layout* layout, int offset, int32_t from, int32_t to) {
  const LockedList<FieldMark>& fields = layout->writer->fields;
  auto inside = [&](const FieldMark& field) { return field.cp >= from && field.cp < to; };
  int count = 0;
  for (auto* field = fields.first(); field != nullptr; field = field->next) {
    if (inside(field->value)) ++count;
  }
  if (count == 0) return;
  OutputFile& out = layout->out;
  const int32_t position = out.Position();
  for (auto* field = fields.first(); field != nullptr; field = field->next) {
    if (inside(field->value)) out.Put32(static_cast<uint32_t>(field->value.cp - from));
  }
  out.Put32(static_cast<uint32_t>(to - from));
  for (auto* field = fields.first(); field != nullptr; field = field->next) {
    if (!inside(field->value)) continue;
    const uint8_t fld[2] = {field->value.mark, field->value.detail};
    out.Put(fld, sizeof fld);
  }
  layout->Table(offset, position, 6 * count + 4);
}

void WriteBinTable(Layout* layout, int offset, int32_t endOfText, uint32_t firstPage) {
  const int32_t position = layout->out.Position();
  layout->out.Put32(kTextStart);
  layout->out.Put32(static_cast<uint32_t>(endOfText));
  layout->out.Put16(firstPage);
  layout->Table(offset, position, 10);
}

void WritePages(Layout* layout, const FkpBuilder& builder) {
  for (auto* page = builder.pages.first(); page != nullptr; page = page->next) {
    layout->out.Put(page->value.bytes, kFkpSize);
  }
}

}  // namespace

void WriteWordDocument(WordWriter* writer) {
  if (writer->block->outputFileRef == nullptr) {
    FailExport(writer, DOC_ERR_BAD_FILE);
    return;
  }
  Layout layout{writer, {}};
  layout.out.handle = static_cast<uint16_t>(*writer->block->outputFileRef);
  memcpy(layout.fib, kFibHead, sizeof kFibHead);

  // The main text's closing paragraph mark.
  ForgetLastFormats(&writer->current);
  if (!EmitParagraphMark(writer)) return;
  const int32_t mainCharacters = writer->cp;
  layout.Set32(FIB_CCP_TEXT, mainCharacters);
  layout.Set32(FIB_FC_MIN, kTextStart);

  uint8_t headerPresence = 0;
  if (!WriteStories(writer, &headerPresence)) return;
  const bool stories = headerPresence != 0 || writer->notes.count() > 0;
  const int32_t endOfText = kTextStart + writer->cp + (stories ? 1 : -1);
  layout.Set32(FIB_FC_MAC, endOfText);

  // The property pages' last runs: the extra paragraph mark behind the
  // text is no special character, and both kinds end behind it.
  static const uint8_t kSpecialOff[2] = {0x75, 0x00};
  if (!FkpAddEntry(&writer->charPages, writer->cp, kSpecialOff, sizeof kSpecialOff) ||
      !FkpFinish(&writer->charPages, writer->cp + 1) || !FkpFinish(&writer->paraPages, writer->cp + 1)) {
    FailExport(writer, DOC_ERR_NO_MEMORY);
    return;
  }

  SprmList sepx;
  BuildSepx(*writer->block, headerPresence, &sepx);
  const int32_t charPages = writer->charPages.pages.count();
  const int32_t paraPages = writer->paraPages.pages.count();
  // The text, the section's modifiers and the property pages must end
  // within the pages a 16-bit page number can name; the limit is told
  // before anything is written.
  const int64_t afterSepx = int64_t{kTextStart} + writer->cp + 1 + sepx.length + 2;
  const int64_t firstCharPage = (afterSepx + kFkpSize - 1) / kFkpSize;
  if (firstCharPage + charPages + paraPages > UINT16_MAX) {
    MessageBoxA(nullptr, kTooLargeMessage, kWord6Caption, MB_ICONINFORMATION);
    FailExport(writer, DOC_ERR_BAD_FILE);
    return;
  }

  OutputFile& out = layout.out;
  out.SeekTo(0);
  out.Put(layout.fib, kFibLength);
  out.PutZeros(kTextStart - kFibLength);
  WriteTextChunks(&layout);

  const int32_t sepxPosition = out.Position();
  WriteSepx(&out, sepx);
  out.PutZeros((kFkpSize - out.Position() % kFkpSize) % kFkpSize);
  ClearRecordStore(&writer->records);

  const int32_t firstParaPage = static_cast<int32_t>(firstCharPage) + charPages;
  layout.Set16(FIB_PN_CHP_FIRST, static_cast<uint32_t>(firstCharPage));
  layout.Set16(FIB_PN_PAP_FIRST, static_cast<uint32_t>(firstParaPage));
  layout.Set16(FIB_CPN_BTE_CHP, static_cast<uint32_t>(charPages));
  layout.Set16(FIB_CPN_BTE_PAP, static_cast<uint32_t>(paraPages));
  WritePages(&layout, writer->charPages);
  WritePages(&layout, writer->paraPages);

  const int32_t styles = out.Position();
  WriteStyleSheet(&out);
  layout.Table(FIB_STSHF_ORIG, styles, kStyleSheetLength);
  layout.Table(FIB_STSHF, styles, kStyleSheetLength);
  WriteNotePlcs(&layout, mainCharacters);
  WriteHeaderPlc(&layout);
  const int32_t notesEnd = mainCharacters + writer->noteCharacters;
  WriteFieldTable(&layout, FIB_PLCFFLD_MOM, 0, mainCharacters);
  WriteFieldTable(&layout, FIB_PLCFFLD_FTN, mainCharacters, notesEnd);
  WriteFieldTable(&layout, FIB_PLCFFLD_HDR, notesEnd, writer->cp);

  // One section over the whole text.
  const int32_t sections = out.Position();
  out.Put32(0);
  out.Put32(static_cast<uint32_t>(sepxPosition - kTextStart));
  out.Put16(4);
  out.Put32(static_cast<uint32_t>(sepxPosition));
  out.Put16(0);
  out.Put32(0xFFFFFFFFu);
  layout.Table(FIB_PLCFSED, sections, 20);

  WriteBinTable(&layout, FIB_PLCFBTE_CHPX, endOfText, static_cast<uint32_t>(firstCharPage));
  WriteBinTable(&layout, FIB_PLCFBTE_PAPX, endOfText, static_cast<uint32_t>(firstParaPage));
  const int32_t fonts = out.Position();
  layout.Table(FIB_STTBFFFN, fonts, WriteFontTable(&out, writer->fonts));
  const int32_t dop = out.Position();
  layout.Table(FIB_DOP, dop, WriteDop(&out, *writer->block));
  const int32_t strings = out.Position();
  layout.Table(FIB_STTBF_ASSOC, strings, WriteAssociatedStrings(&out));

  layout.Set32(FIB_CB_MAC, out.Position());
  out.SeekTo(0);
  out.Put(layout.fib, kFibLength);
  if (out.failed) {
    FailExport(writer, DOC_ERR_BAD_FILE);
    return;
  }
  // The file is good, but without the stories it has no slot for.
  char note[128];
  DroppedStoriesNote(writer->droppedStories, note, sizeof note);
  if (note[0] != '\0') MessageBoxA(nullptr, note, kWord6Caption, MB_ICONINFORMATION);
}
