// The slot table and the operations on one record array.
#include "records/record_array.h"

#include <string.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace setup {
namespace {

// Keeps up to 60 growable arrays of fixed-size records and hands callers small integer handles
// instead of pointers. A handle is allocated first, then initialised with a record size and grow
// step, and only then can it take records; the sort key is set after that, because initialising
// wipes it. Appending grows the storage when it is full, and appending or replacing then re-sorts
// if auto-sort is on. The sorts pass their array to the comparators through one shared variable,
// so only one sort may run at a time.
RecordArraySlot gSlots[MAX_RECORD_ARRAYS];
bool gSlotsReady = false;
// The array being sorted, read by the comparators (sorts do not nest).
int gSortingHandle = 0;

// Handles count from 1 and the table from 0, so handle 1 is gSlots[0]. There is no range check
// here; callers validate the handle first.
RecordArraySlot& Slot(int handle) { return gSlots[handle - 1]; }

void ResetSlot(RecordArraySlot& slot) { memset(&slot, 0, sizeof slot); }

using TypedSort = int (*)(int);

// Returns 0 when there is no key or no storage yet, and 1 once the heap sort has run, even over
// zero or one record.
int SortWith(int handle, RecordCompare compare) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  if (slot.keySize == 0 || slot.data == nullptr) return 0;
  // The comparators receive only two record pointers, so they find the key offset and compare mode
  // through this handle. It must be set before the first comparison.
  gSortingHandle = handle;
  HeapSortRecords(slot.data, static_cast<uint32_t>(slot.count), slot.elementSize, compare);
  gSortingHandle = 0;
  return 1;
}

}  // namespace

bool IsValidRecordArray(int handle) {
  // The range tests come before Slot(), so a handle such as 0 or 61 never indexes outside the
  // table.
  return gSlotsReady && handle >= 1 && handle <= MAX_RECORD_ARRAYS && Slot(handle).inUse != 0;
}

// Takes the lowest free slot, so a freed handle number is soon handed out again. The new array has
// record size and grow step 0, and appends to it fail until InitRecordArray has run.
int AllocRecordArray() {
  if (!gSlotsReady) {
    for (RecordArraySlot& slot : gSlots) ResetSlot(slot);
    gSlotsReady = true;
  }
  for (int handle = 1; handle <= MAX_RECORD_ARRAYS; ++handle) {
    if (Slot(handle).inUse == 0) {
      Slot(handle).inUse = 1;
      return handle;
    }
  }
  return 0;
}

int FreeRecordArray(int handle) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  if (slot.storage != nullptr) {
    GlobalUnlock(slot.storage);
    GlobalFree(slot.storage);
  }
  // Zeroing the slot also clears inUse, which is what makes a second free of the same handle
  // return 0.
  ResetSlot(slot);
  return 1;
}

int InitRecordArray(int handle, uint32_t elementSize, int growStep) {
  if (!IsValidRecordArray(handle)) return 0;
  // Tests the same low 16 bits that are stored below: 65536 becomes 0 and is refused, while 65537
  // is accepted as a record size of 1.
  if ((elementSize & 0xFFFF) == 0 || growStep <= 0) return 0;
  RecordArraySlot& slot = Slot(handle);
  if (slot.storage != nullptr) {  // initialised again: the old records go
    GlobalUnlock(slot.storage);
    GlobalFree(slot.storage);
  }
  ResetSlot(slot);
  // The reset cleared inUse too; without setting it again the caller's handle would become
  // invalid.
  slot.inUse = 1;
  slot.elementSize = static_cast<uint16_t>(elementSize);
  slot.growStep = growStep;
  return 1;
}

int GrowRecordArray(int handle, int by) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  // The sums are done in 64 bits so the limit test sees the true size. Capacity 10 grown by 10
  // with 8-byte records asks for 160 bytes.
  long long newCapacity = static_cast<long long>(slot.capacity) + by;
  long long bytes = newCapacity * slot.elementSize;
  if (by <= 0 || bytes > 0x7FFFFFFF) return 0;
  if (slot.storage != nullptr) {
    // The block is moveable and may change address when reallocated, so it is unlocked first and
    // the data pointer is taken afresh from the new lock.
    GlobalUnlock(slot.storage);
    HGLOBAL grown = GlobalReAlloc(slot.storage, static_cast<DWORD>(bytes), GMEM_MOVEABLE);
    HGLOBAL keep = grown != nullptr ? grown : slot.storage;
    // A failed reallocation leaves the old block: lock it again and go on.
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(keep));
    if (data == nullptr) return 0;
    slot.storage = keep;
    slot.data = data;
    if (grown == nullptr) return 0;
  } else {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes));
    if (block == nullptr) return 0;
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(block));
    if (data == nullptr) {
      GlobalFree(block);
      return 0;
    }
    slot.storage = block;
    slot.data = data;
    slot.allocated = 1;
  }
  // Reached only on success, so after a failed growth the capacity still matches the old block.
  slot.capacity = static_cast<int32_t>(newCapacity);
  return 1;
}

int AppendRecord(int handle, const void* record) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  // The slot is a reference into the table, so the copy below sees the data pointer that growing
  // may have changed.
  if (slot.count >= slot.capacity && !GrowRecordArray(handle, slot.growStep)) return 0;
  CopyRecordBytes(record, slot.data + static_cast<size_t>(slot.count) * slot.elementSize,
                  slot.elementSize);
  ++slot.count;
  AutoSortRecords(handle);
  return 1;
}

int ReplaceRecord(int handle, const void* record) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  if (slot.count == 0) return 0;
  CopyRecordBytes(record, slot.data + static_cast<size_t>(slot.cursor) * slot.elementSize,
                  slot.elementSize);
  // The cursor steps on before the sort and is a plain index: with 11 records it goes from 10 back
  // to 0, and a re-sort does not move it along with any record.
  slot.cursor = slot.cursor + 1 >= slot.count ? 0 : slot.cursor + 1;
  AutoSortRecords(handle);
  return 1;
}

int GetRecordAt(int handle, void* out, int index) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  if (slot.count == 0 || index < 0 || index >= slot.count) return 0;
  CopyRecordBytes(slot.data + static_cast<size_t>(index) * slot.elementSize, out, slot.elementSize);
  return 1;
}

int GetRecordCount(int handle) { return IsValidRecordArray(handle) ? Slot(handle).count : 0; }

int SetRecordCursor(int handle, int index) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  // In an empty array the upper bound is -1, so even index 0 is refused.
  if (index < 0 || index > slot.count - 1) return 0;
  slot.cursor = index;
  return 1;
}

// Only stores the description; records already present keep their order until a sort runs. The
// sorts test keySize just for being nonzero.
int SetRecordSortKey(int handle, int keyOffset, int keySize, int autoSort, uint16_t keyType,
                     uint16_t compareMode) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  slot.keyOffset = keyOffset;
  slot.keySize = keySize;
  slot.autoSort = autoSort;
  slot.keyType = keyType;
  slot.compareMode = compareMode;
  return 1;
}

int ClearRecordSortKey(int handle) { return SetRecordSortKey(handle, 0, 0, 0, 0, 0); }

int AutoSortRecords(int handle) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  if (slot.autoSort == 0) return 0;
  static const struct {
    uint16_t keyType;
    TypedSort sort;
  } kSorts[] = {{KEY_TYPE_STRING, SortRecordsByString},
                {KEY_TYPE_U16, SortRecordsByU16},
                {KEY_TYPE_NONE, SortRecordsNone}};
  for (const auto& entry : kSorts)
    if (entry.keyType == slot.keyType) return entry.sort(handle);
  // A key type outside the table leaves the records as they are.
  return 0;
}

int SortRecordsByString(int handle) { return SortWith(handle, CompareStringKeys); }
int SortRecordsByU16(int handle) { return SortWith(handle, CompareU16Keys); }
int SortRecordsNone(int) { return 0; }

int SortRecordsByU16Stable(int handle) {
  if (!IsValidRecordArray(handle)) return 0;
  RecordArraySlot& slot = Slot(handle);
  if (slot.keySize == 0 || slot.data == nullptr) return 0;
  gSortingHandle = handle;
  size_t size = slot.elementSize;
  // Sorts record numbers rather than records. Keys 2 1 2 1 2 0 give the order 5 1 3 0 2 4, with
  // equal keys still in ascending position.
  std::vector<size_t> order(static_cast<size_t>(slot.count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return CompareU16Keys(slot.data + a * size, slot.data + b * size) < 0;
  });
  // The records are gathered into a second buffer, since writing them straight into place would
  // overwrite some not yet copied.
  std::vector<uint8_t> sorted(order.size() * size);
  for (size_t i = 0; i < order.size(); ++i)
    CopyRecordBytes(slot.data + order[i] * size, sorted.data() + i * size, static_cast<uint32_t>(size));
  if (!sorted.empty()) memcpy(slot.data, sorted.data(), sorted.size());
  gSortingHandle = 0;
  return 1;
}

// Reads each key up to its terminating zero, not up to keySize. Any mode other than COMPARE_EXACT
// ignores case.
int CompareStringKeys(const uint8_t* a, const uint8_t* b) {
  const RecordArraySlot& slot = Slot(gSortingHandle);
  const char* x = reinterpret_cast<const char*>(a + slot.keyOffset);
  const char* y = reinterpret_cast<const char*>(b + slot.keyOffset);
  return slot.compareMode == COMPARE_EXACT ? lstrcmpA(x, y) : lstrcmpiA(x, y);
}

int CompareU16Keys(const uint8_t* a, const uint8_t* b) {
  const RecordArraySlot& slot = Slot(gSortingHandle);
  // Records are plain bytes in host (little-endian) order, as written.
  uint16_t x = static_cast<uint16_t>(a[slot.keyOffset] | a[slot.keyOffset + 1] << 8);
  // Built byte by byte, so the key may sit at an odd offset. Bytes 34 12 in hex give 0x1234.
  uint16_t y = static_cast<uint16_t>(b[slot.keyOffset] | b[slot.keyOffset + 1] << 8);
  return x < y ? -1 : x > y ? 1 : 0;
}

void CopyRecordBytes(const void* source, void* destination, uint32_t count) {
  const uint8_t* from = static_cast<const uint8_t*>(source);
  uint8_t* to = static_cast<uint8_t*>(destination);
  for (uint32_t i = 0; i < (count & 0xFFFF); ++i) to[i] = from[i];
}

const RecordArraySlot* RecordArraySlotFor(int handle) {
  return IsValidRecordArray(handle) ? &Slot(handle) : nullptr;
}

}  // namespace setup
