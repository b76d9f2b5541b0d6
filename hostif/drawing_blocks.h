// The host's side of the drawing-object export (cgmexport): the parameter
// block handed to every Export call, its selectors, the object classes and
// attribute codes, and the layouts of the host's object and attribute
// records. Everything is little-endian and packed; handles are 32-bit.
// Records are read field by field at the offsets named here (kOff*), the
// structs only pin the block that the host passes by address.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

struct DrawingExportBlock {
  int32_t selector;            // in/out: DRAW_SEL_*; 0 handled, 1 refused
  int16_t reply;               // out: version, query answer, begin failure
  uint8_t unused6[2];
  int16_t refuseBegin;         // in: non-zero refuses the begin step
  int32_t openFileHandle;      // in: low byte is the host's handle on the destination
  char destPath[256];          // in: NUL-terminated destination path
  int16_t handleState;         // in: not used by the conversion
  uint8_t unused272[16];
  uint32_t filterContext;      // in/out: the filter's context handle
  uint8_t unused292[4];
  int32_t objectClass;         // in: OBJ_* (or the code a query asks about)
  int32_t objectVariant;       // in: class-specific variant
  int32_t boundsTop;           // in: 16.16 bounds, y growing downwards
  int32_t boundsLeft;
  int32_t boundsBottom;
  int32_t boundsRight;
  uint32_t objectData;         // in: global handle of the object's record, or 0
  int32_t attributeCount;      // in: rows in attributeDirectory
  uint32_t attributeDirectory; // in: global handle of AttributeEntry rows
  uint32_t attributeData;      // in: global handle of the attribute records
};

struct AttributeEntry {
  int32_t type;    // ATTR_*
  int32_t offset;  // of the record from the start of attributeData
};

#pragma pack(pop)

static_assert(sizeof(DrawingExportBlock) == 336);
static_assert(offsetof(DrawingExportBlock, reply) == 4);
static_assert(offsetof(DrawingExportBlock, refuseBegin) == 8);
static_assert(offsetof(DrawingExportBlock, openFileHandle) == 10);
static_assert(offsetof(DrawingExportBlock, destPath) == 14);
static_assert(offsetof(DrawingExportBlock, handleState) == 270);
static_assert(offsetof(DrawingExportBlock, filterContext) == 288);
static_assert(offsetof(DrawingExportBlock, objectClass) == 296);
static_assert(offsetof(DrawingExportBlock, objectVariant) == 300);
static_assert(offsetof(DrawingExportBlock, boundsTop) == 304);
static_assert(offsetof(DrawingExportBlock, boundsLeft) == 308);
static_assert(offsetof(DrawingExportBlock, boundsBottom) == 312);
static_assert(offsetof(DrawingExportBlock, boundsRight) == 316);
static_assert(offsetof(DrawingExportBlock, objectData) == 320);
static_assert(offsetof(DrawingExportBlock, attributeCount) == 324);
static_assert(offsetof(DrawingExportBlock, attributeDirectory) == 328);
static_assert(offsetof(DrawingExportBlock, attributeData) == 332);
static_assert(sizeof(AttributeEntry) == 8);

// The export entry: stdcall, the block's address.
typedef int32_t(__attribute__((stdcall)) * DrawingExportProc)(DrawingExportBlock* block);

enum DrawingSelector : int32_t {
  DRAW_SEL_VERSION = 1,
  DRAW_SEL_QUERY = 501,
  DRAW_SEL_BEGIN = 2000,
  DRAW_SEL_OBJECT = 2001,
  DRAW_SEL_END = 3001,
};

// Begin-step failures in `reply`.
enum : int16_t { DRAW_REPLY_NO_MEMORY = 8, DRAW_REPLY_WRITE_FAILED = 4 };

enum ObjectClass : int32_t {
  OBJ_TEXT = 1,
  OBJ_LINE = 2,
  OBJ_RECTANGLE = 3,
  OBJ_ROUND_RECTANGLE = 4,
  OBJ_OVAL = 5,
  OBJ_ARC = 6,
  OBJ_FREEHAND = 7,
  OBJ_POLYGON = 8,
  OBJ_BITMAP = 9,
  OBJ_NOTE = 10,
  OBJ_BEZIGON = 11,
  OBJ_EPS = 12,
  OBJ_PIXMAP = 13,
  OBJ_PICT = 14,
  OBJ_POINT = 15,
  OBJ_POINT_LIST_PAIR = 16,
  OBJ_BEGIN_CROP = 1000,
  OBJ_END_CROP = 1001,
  OBJ_BEGIN_GROUP = 1002,
  OBJ_END_GROUP = 1003,
  OBJ_LAYER = 2000,
};

enum AttributeType : int32_t {
  ATTR_PEN_WIDTH = 2,
  ATTR_DASHING = 3,
  ATTR_ARROW = 4,
  ATTR_FILL_PATTERN = 5,
  ATTR_PEN_PATTERN = 6,
  ATTR_RULER = 7,
  ATTR_TEXT_STYLE = 12,
  ATTR_ROTATION = 13,
  ATTR_TYPE_15 = 15,
};

// Field offsets of the host's records, from each record's start.
namespace drawrec {
// ATTR_PEN_WIDTH: two 16.16 pen sizes.
inline constexpr size_t kPenWidthH = 0, kPenWidthV = 4, kPenWidthSize = 8;
// ATTR_PEN_PATTERN: kind 0 no pen, 1 coloured pen.
inline constexpr size_t kPenKind = 0, kPenRed = 12, kPenGreen = 14, kPenBlue = 16, kPenSize = 18;
// ATTR_FILL_PATTERN.
inline constexpr size_t kFillKind = 0, kFillPattern = 4, kFillRed = 12, kFillGreen = 14, kFillBlue = 16,
                        kFillHasSubstitute = 28, kFillSubstitute = 30, kFillSize = 38;
inline constexpr size_t kGradientPatternOffset = 8, kGradientRampOffset = 72, kGradientSize = 76;
// Inside the gradient ramp: the colour pair at +8; second colour at +2, first at +10.
inline constexpr size_t kRampPair = 8, kRampSecond = 2, kRampFirst = 10, kRampSize = 24;
// ATTR_DASHING.
inline constexpr size_t kDashFirst = 0, kDashSecond = 8, kDashThird = 16, kDashSize = 20;
// ATTR_ROTATION.
inline constexpr size_t kRotAngle = 0, kRotPreRotated = 4, kRotTop = 6, kRotLeft = 10, kRotBottom = 14,
                        kRotRight = 18, kRotSize = 22;
// ATTR_ARROW.
inline constexpr size_t kArrowAtStart = 0, kArrowAtEnd = 1, kArrowKind = 2, kArrowLength = 4, kArrowWidth = 8,
                        kArrowSize = 12;
// ATTR_RULER: label position, length byte, at most 25 characters, text style.
inline constexpr size_t kRulerX = 4, kRulerY = 8, kRulerLength = 16, kRulerText = 17, kRulerTextMax = 25,
                        kRulerStyle = 42;
// ATTR_TEXT_STYLE.
inline constexpr size_t kStyleRunCount = 0, kStyleRunTable = 4, kStyleStyleTable = 12, kStyleParagraphTable = 20,
                        kStyleHeaderSize = 24;
// A style run (6 bytes), a text style (56 bytes), a paragraph (238 bytes).
inline constexpr size_t kRunStart = 0, kRunIsParagraph = 2, kRunIndex = 4, kRunSize = 6;
inline constexpr size_t kTsHeight = 6, kTsAscent = 8, kTsFont = 10, kTsFace = 12, kTsSize = 14, kTsRed = 30,
                        kTsGreen = 32, kTsBlue = 34, kTextStyleSize = 56;
inline constexpr size_t kParaAlignment = 2, kParaLeftIndent = 6, kParaRightIndent = 14, kParagraphSize = 238;
// Object records.
inline constexpr size_t kRoundEnds = 0, kCurveDiameter = 2, kRoundRectSize = 6;
inline constexpr size_t kArcBegin = 0, kArcSegment = 4, kArcTop = 8, kArcLeft = 12, kArcBottom = 16, kArcRight = 20,
                        kArcSize = 24;
inline constexpr size_t kLineStartAtRight = 0, kLineStartAtBottom = 1, kLineSize = 2;
inline constexpr size_t kPairCloseFirst = 0, kPairCloseLast = 1, kPairCount1 = 8, kPairCount2 = 10, kPairPoints = 12,
                        kPairPointSize = 8;
inline constexpr size_t kPointType = 0, kPointSize = 4;
inline constexpr size_t kPolyIsClosed = 0, kPolyCurveFit = 1, kPolyNumPoints = 2, kPolyVertices = 4;
inline constexpr size_t kVertexOnePointFlag = 8, kPlainVertexSize = 8, kOnePointVertexSize = 10,
                        kThreePointVertexSize = 26;
inline constexpr size_t kTextIsCaption = 0, kTextLength = 2, kTextChars = 6, kNoteFlagsSize = 4;
inline constexpr size_t kPixTop = 2, kPixLeft = 4, kPixBottom = 6, kPixRight = 8, kPixType = 26, kPixSize = 28,
                        kPixTableOffset = 38, kPixTableLength = 42, kPixDataOffset = 46, kPixDataLength = 50,
                        kPixRecordSize = 54;
inline constexpr size_t kColourTableHeader = 8, kColourEntrySize = 8;
inline constexpr size_t kBitRowBytes = 0, kBitTop = 2, kBitLeft = 4, kBitBottom = 6, kBitRight = 8, kBitRows = 10;
}  // namespace drawrec
