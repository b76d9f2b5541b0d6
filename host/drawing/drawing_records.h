// The host's side of the drawing export: a drawing as the host holds it
// (objects with their bounds, data records and attribute records), the
// builders of each record in the layout the translator reads, and the run
// of one export through a translator's Export entry.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "hostif/drawing_blocks.h"

namespace drawhost {

using Bytes = std::vector<uint8_t>;

// A value in the host's 16.16 fixed point.
int32_t Fixed(double value);

struct Colour {
  uint16_t red = 0, green = 0, blue = 0;
};
// From 8-bit components: each byte repeated into 16 bits.
Colour Rgb8(uint8_t red, uint8_t green, uint8_t blue);

struct DrawingAttribute {
  int32_t type = 0;
  Bytes record;
};

struct DrawingObject {
  int32_t objectClass = 0;
  int32_t variant = 0;
  int32_t top = 0, left = 0, bottom = 0, right = 0;  // 16.16
  bool hasData = false;
  Bytes data;
  std::vector<DrawingAttribute> attributes;
  std::string name;  // for messages: the description's word or the class
  int line = 0;      // the description line it came from, 0 when built
};

struct Drawing {
  int32_t top = 0, left = 0, bottom = 0, right = 0;  // the picture's bounds, 16.16
  std::vector<DrawingObject> objects;
};

// Bounds in whole units.
void SetBounds(DrawingObject* object, double left, double top, double right, double bottom);

// ---- attribute records ----
Bytes PenWidthRecord(double width, double height);
Bytes PenRecord(int16_t kind, Colour colour);
Bytes FillRecord(int16_t kind, Colour colour, const uint8_t pattern[8], const uint8_t* substitute = nullptr);
// A gradient fill: the pattern mixing the two colours, first and second.
Bytes GradientFillRecord(Colour first, Colour second, const uint8_t pattern[8]);
Bytes DashRecord(double first, double second, int32_t third);
// angle in the host's unit (16.16, taken as radians after dividing by 65535).
Bytes RotationRecord(int32_t angle, bool preRotated, double top, double left, double bottom, double right);
Bytes ArrowRecord(bool atStart, bool atEnd, int16_t kind, double length, double width);

struct TextStyle {
  int16_t size = 12;  // points
  int16_t ascent = 10;
  int16_t font = 0;
  int16_t face = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  Colour colour;
};
struct TextParagraph {
  int16_t alignment = 0;  // 1 centred, -1 right, other left
  double leftIndent = 0, rightIndent = 0;
};
struct TextRun {
  uint16_t start = 0;
  bool isParagraph = false;
  int16_t index = 0;
};
Bytes TextStyleBytes(const TextStyle& style);  // one 56-byte style
Bytes TextStyleRecord(const std::vector<TextRun>& runs, const std::vector<TextStyle>& styles,
                      const std::vector<TextParagraph>& paragraphs);
Bytes RulerRecord(double x, double y, const std::string& text, const TextStyle& style);

// ---- object records ----
Bytes RoundRectData(bool roundEnds, double diameter);
Bytes ArcData(double begin, double segment, double top, double left, double bottom, double right);
Bytes LineData(bool startAtRight, bool startAtBottom);
struct Point {
  double x = 0, y = 0;
};
Bytes PointListPairData(bool closeFirst, bool closeLast, const std::vector<Point>& first,
                        const std::vector<Point>& second);
Bytes PointData(int32_t pointType);
Bytes PlainPolyData(bool closed, bool curveFit, const std::vector<Point>& points);
struct Vertex {
  bool threePoint = false;
  Point in, anchor, out;
};
Bytes FlaggedPolyData(bool closed, uint8_t curveFit, const std::vector<Vertex>& vertices);
Bytes TextData(bool caption, const std::string& text, bool note);
// Rows top first; pixelType 0 with a table for indexed pixels.
Bytes PixmapData(int16_t width, int16_t height, int16_t pixelType, int16_t pixelSize,
                 const std::vector<Colour>& table, const Bytes& rows);
// The same record without its rows, with room made for `rowsSize` bytes of
// them: a large image's rows are then built in place, not copied in.
Bytes PixmapHead(int16_t width, int16_t height, int16_t pixelType, int16_t pixelSize,
                 const std::vector<Colour>& table, size_t rowsSize);
Bytes BitmapData(int16_t rowBytes, int16_t width, int16_t height, const Bytes& rows);

// ---- running an export ----
struct DrawingRun {
  int32_t version = 0;        // the version step's reply
  int32_t beginStatus = 0;    // low 16 bits, sign-extended
  int16_t beginReply = 0;
  int32_t beginSelector = 0;  // 1 when the destination could not be opened
  std::vector<int16_t> objectStatuses;
  int32_t endStatus = 0;
  // The begin step succeeded and every object step gave 0 or 2 (not
  // converted), and the end step 0.
  bool Succeeded() const;
};

typedef void (*ObjectProgress)(void* user, size_t index, size_t count, const DrawingObject& object, int16_t status);

// Runs one export: version, begin (with the destination's path and the
// host's handle on it), every object, end. Records and blocks live in
// moveable global memory, as the host keeps them. False with *why when the
// host's memory runs out before the translator is called.
bool RunDrawingExport(DrawingExportProc exportEntry, const Drawing& drawing, const std::string& destPath,
                      int32_t openFileHandle, DrawingRun* run, std::string* why, ObjectProgress progress = nullptr,
                      void* user = nullptr);

// An object as the host hands it over, its records laid out already: the
// attribute directory (8 bytes a row: type, offset), the attribute records
// it points into, and the object's record.
struct ObjectRecords {
  int32_t objectClass = 0;
  int32_t variant = 0;
  int32_t top = 0, left = 0, bottom = 0, right = 0;  // 16.16
  bool hasData = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  int32_t attributeCount = 0;
  const uint8_t* directory = nullptr;  // attributeCount rows
  const uint8_t* attributes = nullptr;
  size_t attributesSize = 0;
};

// The same run a step at a time, for a host that hands each object over as
// it reads it.
class DrawingExportSteps {
 public:
  DrawingExportSteps(DrawingExportProc exportEntry, DrawingRun* run);
  // The version and begin steps, with the picture's bounds; false with *why
  // (and no step taken) when the path does not fit the block.
  bool Begin(const Drawing& picture, const std::string& destPath, int32_t openFileHandle, std::string* why);
  // Whether the begin step was taken and accepted, so objects may follow.
  bool Accepted() const;
  // One object step; false with *why when the host's memory runs out
  // before the translator is called.
  bool Object(const DrawingObject& object, int16_t* status, std::string* why);
  bool Object(const ObjectRecords& object, int16_t* status, std::string* why);
  void End();

  // A moveable global block reused from object to object: resized to each
  // record (its size is the record's, as the translator may check), it
  // moves only when a record outgrows every earlier one.
  class ReusedBlock {
   public:
    ReusedBlock() = default;
    ~ReusedBlock();
    ReusedBlock(const ReusedBlock&) = delete;
    ReusedBlock& operator=(const ReusedBlock&) = delete;
    // Holds a copy of the bytes (at least one byte of block); false when
    // memory runs out.
    bool Hold(const uint8_t* bytes, size_t count);
    uint32_t handle() const;

   private:
    void* handle_ = nullptr;
    size_t size_ = 0;
  };

 private:
  DrawingExportProc entry_;
  DrawingRun* run_;
  DrawingExportBlock block_;
  bool began_ = false;
  Bytes directory_, attributes_;  // reused from object to object
  ReusedBlock data_, directoryBlock_, attributeBlock_;
};

// The name of a step status: "success", "not converted", ...
std::string DrawingStatusName(int32_t status);

}  // namespace drawhost
