// The calls buffered before the main text, kept compactly: each call is
// encoded behind the one before it in chunks of fixed global memory (the
// support layer's MemAlloc, as every other list of the writer), with its
// run text by its length and its formats only when they changed. A
// document of many notes buffers hundreds of thousands of calls; a full
// copy of each would take many times the document.
#pragma once

#include <stdint.h>

#include "documents/word6/writer/export_record.h"
#include "documents/word6/writer/locked_list.h"

inline constexpr int kRecordChunkSize = 4096;

struct RecordChunk {
  uint8_t bytes[kRecordChunkSize];
  uint16_t used;
};

struct RecordStore {
  LockedList<RecordChunk> chunks;
  // The copy the next call is encoded against, as a reader decodes it;
  // the first is encoded against a zero-filled one.
  ExportRecordCopy previous{};
};

// A place in the store and the copy decoded there; copying a cursor keeps
// the place.
struct RecordCursor {
  const LockedList<RecordChunk>::Node* chunk;
  int offset;
  ExportRecordCopy previous;
};

// Releases every chunk; the next call is encoded against a reset copy.
void ClearRecordStore(RecordStore* store);

// Appends the call. false when no chunk can be allocated for it; the
// store is unchanged then. Bytes past the run's length, the face name's
// end and the note mark's length are not kept (nothing reads them): they
// decode as zeros.
bool StoreRecord(RecordStore* store, const ExportRecordCopy& copy);

// A cursor before the first call.
RecordCursor FirstRecord(const RecordStore& store);

// Decodes the call at the cursor into `out` and moves past it; false at
// the end.
bool NextRecord(RecordCursor* cursor, ExportRecordCopy* out);
