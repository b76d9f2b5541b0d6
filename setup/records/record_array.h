// Record arrays: growable arrays of fixed-size records in one moveable
// global memory block, reached through small integer handles (1 to 60),
// each with a sort descriptor and an in-place heap sort. The setup keeps
// its file and media lists in them.
#pragma once

#include <stdint.h>

#include "kernel/kernel.h"

namespace setup {

constexpr int MAX_RECORD_ARRAYS = 60;

constexpr uint16_t KEY_TYPE_STRING = 10;
constexpr uint16_t KEY_TYPE_U16 = 20;
constexpr uint16_t KEY_TYPE_NONE = 30;
constexpr uint16_t COMPARE_EXACT = 40;

struct RecordArraySlot {
  int32_t capacity;
  int32_t count;
  int32_t allocated;
  HGLOBAL storage;
  uint8_t* data;  // kept locked while the array has storage
  uint16_t elementSize;
  int32_t cursor;
  int32_t growStep;
  int32_t inUse;
  int32_t keyOffset;
  int32_t keySize;  // 0: no key, sorting does nothing
  int32_t autoSort;
  uint16_t keyType;
  uint16_t compareMode;
  uint16_t groupTag;
};

using RecordCompare = int (*)(const uint8_t* a, const uint8_t* b);

bool IsValidRecordArray(int handle);
int AllocRecordArray();  // 0 when every slot is taken
// Releases the storage and the slot; the handle is invalid afterwards.
int FreeRecordArray(int handle);
int InitRecordArray(int handle, uint32_t elementSize, int growStep);
int GrowRecordArray(int handle, int by);
int AppendRecord(int handle, const void* record);
int ReplaceRecord(int handle, const void* record);
// 0 for a bad handle or an index outside 0 .. count - 1.
int GetRecordAt(int handle, void* out, int index);
int GetRecordCount(int handle);
int SetRecordCursor(int handle, int index);
int SetRecordSortKey(int handle, int keyOffset, int keySize, int autoSort, uint16_t keyType,
                     uint16_t compareMode);
int ClearRecordSortKey(int handle);
int AutoSortRecords(int handle);
int SortRecordsByString(int handle);
int SortRecordsByU16(int handle);
int SortRecordsNone(int handle);
// Like SortRecordsByU16, but records with equal keys keep their order.
int SortRecordsByU16Stable(int handle);

int CompareStringKeys(const uint8_t* a, const uint8_t* b);
int CompareU16Keys(const uint8_t* a, const uint8_t* b);
void CopyRecordBytes(const void* source, void* destination, uint32_t count);
void SwapBytes(uint8_t* a, uint8_t* b, uint32_t length);
void HeapSortRecords(uint8_t* base, uint32_t n, uint32_t size, RecordCompare compare);

// Test access to a slot's fields.
const RecordArraySlot* RecordArraySlotFor(int handle);

}  // namespace setup
