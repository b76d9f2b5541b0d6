// One CGM element on its way to the file: the command header (short form,
// long form, or long form with partitions when the parameters pass 32767
// bytes), the parameters item by item, each written at once, and the pad
// byte that keeps the next element on a word boundary.
#pragma once

#include <stdint.h>

#include "cgm/encoder/export_context.h"

inline constexpr int32_t kShortFormMax = 30;
inline constexpr int32_t kPartitionMax = 32767;
inline constexpr uint16_t kPartitionFollows = 0x8000;
// The bytes of a CELL ARRAY's parameters before its rows.
inline constexpr int32_t kCellArrayParameters = 20;

class ElementOut {
 public:
  explicit ElementOut(ExportContext& context) : context_(context) {}

  // Writes the header of the element named `name` (a directory key) for
  // `length` parameter bytes. A name the directory lacks writes nothing and
  // every later call is then a no-op. Parameter lists over 32767 bytes are
  // cut into partitions of 32766 bytes with the continuation flag.
  int16_t Begin(const char* name, int32_t length);
  // The same for a CELL ARRAY: partitions end on whole rows (20 parameter
  // bytes and as many rows as fit the first, as many rows as fit each
  // later one); only a row longer than a partition is cut by byte count.
  // rowBytes must be even.
  int16_t BeginCellArray(int32_t length, int32_t rowBytes);

  int16_t Word(int32_t value);  // its low 16 bits
  int16_t Words(const int32_t* values, int count);
  int16_t Bytes(const void* bytes, int32_t count);
  // A string: a count byte for up to 254 characters, else the long form
  // (count byte 255, then 15-bit counts with the continuation flag).
  int16_t String(const char* text, int32_t count);
  // The pad byte after a last partition of odd length.
  int16_t End();

  // Bytes a string of `count` characters takes in a parameter list.
  static int32_t StringLength(int32_t count);

 private:
  enum Plan { PLAN_WORDS, PLAN_ROWS };
  int16_t Start(const char* name, int32_t length, Plan plan, int32_t rowBytes);
  int32_t NextPartition() const;
  int16_t Put(const uint8_t* bytes, int32_t count);

  ExportContext& context_;
  bool active_ = false;
  bool first_ = true;
  Plan plan_ = PLAN_WORDS;
  int32_t rowBytes_ = 2;
  int32_t rest_ = 0;       // parameter bytes not yet written
  int32_t left_ = 0;       // bytes left in the current partition
  int32_t partition_ = 0;  // length of the current partition
};
