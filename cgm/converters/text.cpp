// Text and note objects, broken into lines at the object's right edge,
// aligned by paragraph, with tab stops every 36 units from the left bound.
#include <string.h>

#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/text_layout.h"
#include "cgm/encoder/element_writers.h"
#include "cgm/encoder/font_list.h"

using namespace drawrec;

namespace {

constexpr int32_t kTabStop = 36;
constexpr int32_t kCaptionEdge = 0x7FFF;
constexpr int32_t kNone = -1;

// The host's text record and style tables, bounded by their blocks.
struct TextInput {
  const char* chars = nullptr;
  int32_t length = 0;
  RecordView runs, styles, paragraphs;
  int32_t runCount = 0;

  bool IsParagraph(int32_t i) const { return runs.U8(i * kRunSize + kRunIsParagraph) != 0; }
  int32_t Index(int32_t i) const { return runs.I16(i * kRunSize + kRunIndex); }
  // A run's first character, within the text.
  int32_t Start(int32_t i) const {
    if (i >= runCount) return length;
    const int32_t start = runs.U16(i * kRunSize + kRunStart);
    return start < length ? start : length;
  }
  RecordView Style(int32_t i) const {
    const int32_t index = Index(i);
    return index < 0 ? RecordView{} : styles.From(static_cast<size_t>(index) * kTextStyleSize);
  }
  RecordView Paragraph(int32_t i) const {
    const int32_t index = Index(i);
    return index < 0 ? RecordView{} : paragraphs.From(static_cast<size_t>(index) * kParagraphSize);
  }
};

struct Paragraph {
  int32_t alignment = 0;
  int32_t leftIndent = 0, rightIndent = 0;
};

Paragraph ReadParagraph(const RecordView& record) {
  Paragraph p;
  p.alignment = record.I16(kParaAlignment);
  p.leftIndent = FixedToInt(record.I32(kParaLeftIndent));
  p.rightIndent = FixedToInt(record.I32(kParaRightIndent));
  return p;
}

int32_t StyleSize(const RecordView& style) { return style.U16(kTsSize) >> 2; }

void SetMeasuringFont(const RecordView& style) {
  SetFontFace(style.I16(kTsFace));
  SetFontSize(StyleSize(style));
}

// The characters of style run i that lie on the line lineStart..lineEnd.
struct Piece {
  int32_t start, end;  // end exclusive
  int32_t count() const { return end > start ? end - start : 0; }
};

Piece PieceOf(const TextInput& in, int32_t i, int32_t lastRun, int32_t lineStart, int32_t lineEnd) {
  Piece piece;
  piece.start = in.Start(i) > lineStart ? in.Start(i) : lineStart;
  piece.end = i == lastRun ? lineEnd + 1 : in.Start(i + 1);
  if (piece.end > lineEnd + 1) piece.end = lineEnd + 1;
  return piece;
}

struct LineBox {
  uint16_t height = 0, ascent = 0;
};

LineBox MeasureLineHeight(const TextInput& in, int32_t firstRun, int32_t lastRun, int32_t lineStart,
                          int32_t lineEnd) {
  LineBox box;
  if (firstRun == kNone) return box;
  for (int32_t i = firstRun; i <= lastRun; ++i) {
    if (in.IsParagraph(i) || PieceOf(in, i, lastRun, lineStart, lineEnd).count() == 0) continue;
    const RecordView style = in.Style(i);
    const uint16_t size = static_cast<uint16_t>(StyleSize(style));
    const uint16_t height = size == 0 ? 12 : size;
    if (height > box.height) box.height = height;
    uint16_t ascent = style.U16(kTsAscent);
    if (ascent & 1) --ascent;
    if (ascent > box.ascent) box.ascent = ascent;
    if (box.ascent > box.height) box.ascent = box.height;
  }
  return box;
}

int32_t MeasureLineWidth(const TextInput& in, int32_t firstRun, int32_t lastRun, int32_t lineStart,
                         int32_t lineEnd) {
  int32_t width = 0;
  for (int32_t i = firstRun; i <= lastRun; ++i) {
    if (in.IsParagraph(i)) continue;
    const Piece piece = PieceOf(in, i, lastRun, lineStart, lineEnd);
    if (piece.count() == 0) continue;
    SetMeasuringFont(in.Style(i));
    width += MeasureTextWidth(in.chars, piece.start, piece.count());
  }
  return width;
}

struct LineFrame {
  int32_t left, right;
  Paragraph paragraph;
};

// LibreOffice refuses a file holding a TEXT of 128 characters or more
// (and loses every object with it): a longer stretch goes out as TEXT
// elements of at most 127, each placed by the measured width of what comes
// before it. *x moves past the stretch.
constexpr int32_t kMostTextCharacters = 127;
int16_t WriteTextStretch(const TextInput& in, ExportContext& c, int32_t* x, int32_t baseline, int32_t start,
                         int32_t end) {
  for (int32_t h = start; h < end; h += kMostTextCharacters) {
    const int32_t count = end - h < kMostTextCharacters ? end - h : kMostTextCharacters;
    if (int16_t status = WriteText(c, *x, baseline, in.chars + h, count)) return status;
    *x += MeasureTextWidth(in.chars, h, count);
  }
  return CGM_OK;
}

int16_t WriteTextLine(const TextInput& in, ExportContext& c, const LineFrame& frame, int32_t firstRun,
                      int32_t lastRun, int32_t y, LineBox box, int32_t lineStart, int32_t lineEnd) {
  const Paragraph& para = frame.paragraph;
  int32_t x = frame.left + para.leftIndent;
  if (para.alignment == 1 || para.alignment == -1) {
    const int32_t free = frame.right - frame.left + 1 - para.leftIndent - para.rightIndent -
                         MeasureLineWidth(in, firstRun, lastRun, lineStart, lineEnd);
    x += para.alignment == 1 ? free / 2 : free;
  }
  for (int32_t i = firstRun; i <= lastRun; ++i) {
    if (in.IsParagraph(i)) continue;
    const RecordView style = in.Style(i);
    if (int16_t status = WriteTextAttributes(c, style)) return status;
    const Piece piece = PieceOf(in, i, lastRun, lineStart, lineEnd);
    if (piece.count() == 0) continue;
    int32_t size = StyleSize(style);
    if (size == 0) size = 12;
    const int32_t ascent = style.I16(kTsAscent) < size ? style.I16(kTsAscent) : size;
    int32_t baseline = y + box.ascent + size - ascent;
    FlipY(c, &baseline);
    SetMeasuringFont(style);
    int32_t h = piece.start;
    for (int32_t q = piece.start; q < piece.end; ++q) {
      if (in.chars[q] != '\t') continue;
      if (q > h) {
        if (int16_t status = WriteTextStretch(in, c, &x, baseline, h, q)) return status;
      }
      x += kTabStop - (x - frame.left) % kTabStop;
      h = q + 1;
    }
    if (piece.end > h) {
      if (int16_t status = WriteTextStretch(in, c, &x, baseline, h, piece.end)) return status;
    }
  }
  return CGM_OK;
}

bool ReadTextInput(const HostObject& object, TextInput* in) {
  RecordView data = object.data();
  if (object.block.objectClass == OBJ_NOTE) data = data.From(kNoteFlagsSize);
  const RecordView styleRecord = object.FindAttribute(ATTR_TEXT_STYLE);
  if (!data.Has(0, kTextChars) || !styleRecord.Has(0, kStyleHeaderSize)) return false;
  int64_t length = data.I32(kTextLength);
  const int64_t held = static_cast<int64_t>(data.size - kTextChars);
  if (length < 0) length = 0;
  if (length > held) length = held;
  in->chars = reinterpret_cast<const char*>(data.data + kTextChars);
  in->length = static_cast<int32_t>(length);
  in->runs = styleRecord.FromSigned(styleRecord.I32(kStyleRunTable));
  in->styles = styleRecord.FromSigned(styleRecord.I32(kStyleStyleTable));
  in->paragraphs = styleRecord.FromSigned(styleRecord.I32(kStyleParagraphTable));
  int64_t runCount = styleRecord.I32(kStyleRunCount);
  const int64_t runsHeld = static_cast<int64_t>(in->runs.size / kRunSize);
  if (runCount < 0) runCount = 0;
  if (runCount > runsHeld) runCount = runsHeld;
  in->runCount = static_cast<int32_t>(runCount);
  return true;
}

}  // namespace

// CGM's character height runs from the baseline to the capitals' top,
// while the host's size is the whole em: the capitals of the face text is
// measured with (Arial's metrics, Liberation Sans) are 1409/2048 em tall.
namespace {
int32_t CapitalsHeight(int32_t size) { return (size * 1409 + 1024) / 2048; }
}  // namespace

int16_t WriteTextAttributes(ExportContext& c, const RecordView& style) {
  if (int16_t status = WriteCharacterOrientation(c, 0)) return status;
  if (int16_t status = WriteCharacterHeight(c, CapitalsHeight(StyleSize(style)))) return status;
  // The style names its face by the host's font number only, and no table
  // maps those numbers to names: the face is left empty, which is the
  // first font of the list.
  int32_t index = 1;
  FindOrAddFont(c, "", &index);
  if (int16_t status = WriteTextFontIndex(c, index)) return status;
  return WriteTextColour(c, {style.U16(kTsRed), style.U16(kTsGreen), style.U16(kTsBlue)});
}

int16_t ConvertText(const HostObject& object, ExportContext& c) {
  TextInput in;
  if (!ReadTextInput(object, &in)) return CGM_OK;
  const IntBounds b = ObjectBounds(object.block);
  const RecordView data =
      object.block.objectClass == OBJ_NOTE ? object.data().From(kNoteFlagsSize) : object.data();
  const int32_t edge = data.U8(kTextIsCaption) ? kCaptionEdge : b.right;
  LineFrame frame = {b.left, b.right, Paragraph{}};
  bool paragraphCurrent = false;
  int32_t x = b.left, y = b.top;
  int32_t pos = 0, lineStart = 0, firstRun = kNone, lastRun = kNone;
  int32_t lastBreak = kNone, breakRun = 0;

  // Every pass either advances a run or ends a line that holds at least one
  // character; the bound only guards against host data that defeats that.
  int64_t passes = 4 * (static_cast<int64_t>(in.runCount) + in.length) + 16;
  int32_t i = 0;
  while (i < in.runCount && passes-- > 0) {
    bool advance = true, lineEnds = false;
    int32_t lineEnd = pos - 1;
    if (!in.IsParagraph(i)) {
      lastRun = i;
      if (firstRun == kNone) firstRun = i;
      SetMeasuringFont(in.Style(i));
      const int32_t runLen = in.Start(i + 1) - pos;
      const int32_t margin = edge - frame.paragraph.rightIndent;
      // The width of the run's characters up to j, measured piece by piece
      // as j grows: measuring the whole prefix afresh at every character
      // would make a long line cost the square of its length.
      int32_t tabAdvance = 0, width = 0, measured = 0, j = 0;
      bool skipStop = false;
      for (; j < runLen; ++j) {
        const char ch = in.chars[pos + j];
        if (ch == ' ' || ch == '\t') {
          breakRun = i;
          lastBreak = pos + j;
        }
        if (ch == '\r') {
          lineEnds = skipStop = true;
          break;
        }
        if (ch == '\t') {
          int32_t d = (width + x + tabAdvance - b.left) % kTabStop;
          tabAdvance += kTabStop - d;
          if (width + x + tabAdvance >= margin) {
            lineEnds = skipStop = true;
            break;
          }
          continue;
        }
        width += MeasureTextWidth(in.chars, pos + measured, j + 1 - measured);
        measured = j + 1;
        if (ch != ' ' && width + x + tabAdvance > margin) {
          lineEnds = true;
          if (lastBreak != kNone && lastBreak >= lineStart) {
            // Back to the last space or tab of the line, which ends it.
            i = breakRun;
            lastRun = breakRun;
            pos = lastBreak + 1;
            j = 0;
          } else if (j == 0 && pos == lineStart) {
            j = 1;  // a character too wide for an empty line stays on it
          }
          break;
        }
      }
      if (j < runLen) advance = false;
      lineEnd = pos + j - 1;
      x += width + tabAdvance;
      if (skipStop) pos += 1;
      pos += j;
      if (lineEnds && pos > in.length) pos = in.length;
    }
    if (lineEnds || (advance && i == in.runCount - 1)) {
      const LineBox box = MeasureLineHeight(in, firstRun, lastRun, lineStart, lineEnd);
      if (firstRun != kNone && lineEnd >= lineStart) {
        if (WriteTextLine(in, c, frame, firstRun, lastRun, y, box, lineStart, lineEnd) != CGM_OK)
          return CGM_WRITE_FAILED;
      }
      y += box.height;
      lineStart = pos;
      firstRun = kNone;
      x = b.left + frame.paragraph.leftIndent;
      lastBreak = kNone;
    } else if (in.IsParagraph(i) && paragraphCurrent) {
      lastBreak = kNone;
      lineStart = pos;
      firstRun = kNone;
    }
    if (in.IsParagraph(i)) {
      frame.paragraph = ReadParagraph(in.Paragraph(i));
      paragraphCurrent = true;
      x = b.left + frame.paragraph.leftIndent;
    }
    if (advance) ++i;
  }
  return CGM_OK;
}
