// The translator's growable tables (the reader's and the writer's notes) in
// locked global memory.
#pragma once

#include <stdint.h>

#include "documents/support/support.h"

// Makes room for one more entry: a full table doubles (growing by at least
// `growth` entries), so that filling it costs time in proportion to its
// entries, not to their square. False when it cannot grow; the table then
// stays as it was, whole.
template <typename T>
bool GrowWpTable(T** table, int32_t* capacity, int32_t count, int32_t growth) {
  if (count < *capacity) return true;
  int64_t larger = static_cast<int64_t>(*capacity) + (*capacity > growth ? *capacity : growth);
  if (larger * static_cast<int64_t>(sizeof(T)) > INT32_MAX) return false;
  void* grown = ReallocLocked(*table, static_cast<uint32_t>(sizeof(T) * larger));
  if (grown == nullptr) return false;
  *table = static_cast<T*>(grown);
  *capacity = static_cast<int32_t>(larger);
  return true;
}
