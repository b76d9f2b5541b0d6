/*
 * Writes one CGM element as a stream: a command header, the parameter bytes cut into partitions,
 * and a closing pad byte. Start looks the name up and declares the total length. The parameter
 * calls then count down left_, the room in the current partition, and rest_, the bytes still owed;
 * Put opens the next partition when left_ runs out. Callers work out the length beforehand, call
 * Begin or BeginCellArray, put the parameters in order, and call End. A nonzero status is returned
 * at once.
 */
#include "cgm/encoder/element_stream.h"

#include <string.h>

#include "cgm/encoder/element_directory.h"
#include "cgm/encoder/file_io.h"
#include "common/byteorder.h"

namespace {

// The longest even partition: partitions other than the last keep the
// data that follows on a word boundary.
constexpr int32_t kEvenPartitionMax = kPartitionMax - 1;

int16_t WriteWordTo(ExportContext& context, uint16_t word) {
  context.writeCount = 2;
  return FileWriteWord(context, word);
}

}  // namespace

// Must count exactly what String writes, since the length goes out in the header before the text.
// For 40000 characters there are 2 pieces, so 1 + 4 + 40000 = 40005 bytes.
int32_t ElementOut::StringLength(int32_t count) {
  if (count < 255) return 1 + count;
  const int32_t pieces = (count + kPartitionMax - 1) / kPartitionMax;
  return 1 + 2 * pieces + count;
}

int16_t ElementOut::Begin(const char* name, int32_t length) { return Start(name, length, PLAN_WORDS, 2); }

int16_t ElementOut::BeginCellArray(int32_t length, int32_t rowBytes) {
  return Start("CELL ARRAY", length, PLAN_ROWS, rowBytes > 0 ? rowBytes : 2);
}

// Sizes the partition about to start from rest_ and changes nothing itself. With rows of 3000
// bytes the first takes 20 + 10 * 3000 = 30020 bytes and a later full one 30000.
int32_t ElementOut::NextPartition() const {
  if (rest_ <= kPartitionMax) return rest_;
  if (plan_ == PLAN_ROWS) {
    // The first partition carries the 20 bytes of parameters before the rows.
    const int32_t head = first_ ? kCellArrayParameters : 0;
    const int32_t rows = (kPartitionMax - head) / rowBytes_;
    if (rows > 0) return head + rows * rowBytes_;
  }
  return kEvenPartitionMax;
}

int16_t ElementOut::Start(const char* name, int32_t length, Plan plan, int32_t rowBytes) {
  const ElementRow* row = FindElement(context_.elementDirectory, name);
  active_ = row != nullptr;
  if (!active_) return CGM_OK;
  plan_ = plan;
  rowBytes_ = rowBytes;
  rest_ = length;
  first_ = true;
  // Class in the top four bits, identifier in the next seven, length in the low five: class 4,
  // identifier 1 with 8 bytes gives 0x4028.
  const uint16_t head = static_cast<uint16_t>(row->elementClass << 12 | row->elementId << 5);
  if (length <= kShortFormMax) {
    left_ = partition_ = length;
    return WriteWordTo(context_, static_cast<uint16_t>(head | length));
  }
  // 31 in the length bits marks the long form; the real length follows in a word of its own.
  if (int16_t status = WriteWordTo(context_, static_cast<uint16_t>(head | 31))) return status;
  // Asked before first_ is cleared, or the 20 leading bytes would be left out of the row count.
  partition_ = left_ = NextPartition();
  first_ = false;
  const uint16_t word = static_cast<uint16_t>(left_ | (left_ < rest_ ? kPartitionFollows : 0));
  return WriteWordTo(context_, word);
}

int16_t ElementOut::Put(const uint8_t* bytes, int32_t count) {
  if (!active_) return CGM_OK;
  while (count > 0) {
    if (left_ == 0) {
      // The next partition; the parameters never run past their length.
      if (rest_ <= 0) return CGM_OK;
      partition_ = left_ = NextPartition();
      const uint16_t word = static_cast<uint16_t>(left_ | (left_ < rest_ ? kPartitionFollows : 0));
      if (int16_t status = WriteWordTo(context_, word)) return status;
    }
    const int32_t chunk = count < left_ ? count : left_;
    // FileWriteBytes has no count argument; the number travels in the context, so it is set before
    // the call.
    context_.writeCount = chunk;
    if (int16_t status = FileWriteBytes(context_, bytes)) return status;
    bytes += chunk;
    count -= chunk;
    left_ -= chunk;
    rest_ -= chunk;
  }
  return CGM_OK;
}

int16_t ElementOut::Word(int32_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  if (!active_) return CGM_OK;
  // A word that does not straddle a partition goes out through the word writer.
  if (left_ >= 2) {
    if (int16_t status = WriteWordTo(context_, static_cast<uint16_t>(value))) return status;
    left_ -= 2;
    rest_ -= 2;
    return CGM_OK;
  }
  return Put(bytes, 2);
}

int16_t ElementOut::Words(const int32_t* values, int count) {
  // Words that all fit the current partition and the file buffer go
  // straight into the buffer, as the word writer would put them one by one.
  const int32_t bytes = 2 * count;
  if (active_ && count > 0 && left_ >= bytes && context_.pendingCount <= kPendingBytes - bytes) {
    // The host order is asked once, not per word: swapped or as it is.
    const bool swap = HostOrder16(1) != 1;
    uint8_t* at = context_.pending + context_.pendingCount;
    for (int i = 0; i < count; ++i, at += 2) {
      const uint16_t word = static_cast<uint16_t>(values[i]);
      at[swap ? 1 : 0] = static_cast<uint8_t>(word);
      at[swap ? 0 : 1] = static_cast<uint8_t>(word >> 8);
    }
    context_.writeCount = 2;
    context_.pendingCount += bytes;
    left_ -= bytes;
    rest_ -= bytes;
    return CGM_OK;
  }
  for (int i = 0; i < count; ++i) {
    if (int16_t status = Word(values[i])) return status;
  }
  return CGM_OK;
}

int16_t ElementOut::Bytes(const void* bytes, int32_t count) { return Put(static_cast<const uint8_t*>(bytes), count); }

int16_t ElementOut::String(const char* text, int32_t count) {
  if (count < 0) count = 0;
  if (count < 255) {
    const uint8_t length = static_cast<uint8_t>(count);
    if (int16_t status = Put(&length, 1)) return status;
    return Put(reinterpret_cast<const uint8_t*>(text), count);
  }
  const uint8_t longForm = 255;
  if (int16_t status = Put(&longForm, 1)) return status;
  while (count > 0) {
    // These counts belong to the string and are independent of the element's partitions, whose own
    // length words Put inserts wherever they fall.
    const int32_t piece = count < kPartitionMax ? count : kPartitionMax;
    const int32_t word = piece | (piece < count ? kPartitionFollows : 0);
    const uint8_t header[2] = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
    if (int16_t status = Put(header, 2)) return status;
    if (int16_t status = Put(reinterpret_cast<const uint8_t*>(text), piece)) return status;
    text += piece;
    count -= piece;
  }
  return CGM_OK;
}

int16_t ElementOut::End() {
  // partition_ still holds the full length of the last partition, while left_ has been counted
  // down.
  if (!active_ || (partition_ & 1) == 0) return CGM_OK;
  const uint8_t pad = 0;
  context_.writeCount = 1;
  active_ = false;
  return FileWriteBytes(context_, &pad);
}
