// The translator's growable tables (the reader's and the writer's notes) in
// locked global memory.
#pragma once

#include <stdint.h>

#include "documents/support/support.h"

// Makes room for one more entry: a full table grows by `growth` entries.
// False when it cannot grow; the table then stays as it was, whole.
template <typename T>
bool GrowWpTable(T** table, int32_t* capacity, int32_t count, int32_t growth) {
  if (count < *capacity) return true;
  int32_t larger = *capacity + growth;
  void* grown = ReallocLocked(*table, static_cast<uint32_t>(sizeof(T) * larger));
  if (grown == nullptr) return false;
  *table = static_cast<T*>(grown);
  *capacity = larger;
  return true;
}
