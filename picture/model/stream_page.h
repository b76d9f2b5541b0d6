// The page cache behind file streams; used only by the stream layer itself.
#pragma once

#include "picture/model/stream.h"

// The page holding the stream's position, loaded; 0 when no memory can be
// found for it (or an evicted page could not be written back).
StreamPage* GetStreamPage(Stream* stream);
// The loaded page with the smallest stamp (the first among equals), or 0.
StreamPage* FindOldestPage(Stream* stream);
// Writes the page's dirty range back; 0, or -1 with the page left dirty.
int FlushStreamPage(Stream* stream, StreamPage* page);
// Reads up to n bytes of the page from the file; the number read (0 on any
// failure).
int32_t LoadStreamPage(Stream* stream, StreamPage* page, int32_t n);
// Writes back and frees every page of a file stream; frees the page array.
// 0, or -1 when a write-back failed (no later page is written then).
int StreamFlush(Stream* stream);
// Gives the page the next value of the page counter.
void StampStreamPage(StreamPage* page);
