// The page cache of file streams: pages of STREAM_PAGE_SIZE bytes loaded on
// demand, dirty ranges written back on eviction and at close, and the least
// recently used page giving up its buffer when no new one can be allocated.
#include "picture/model/stream_page.h"

#include <algorithm>
#include <cstring>

#include "kernel/kernel.h"

namespace {

// Shared by every stream; only ever counts up.
uint32_t gStreamPageCounter = 0;

bool StreamCanRead(const Stream* stream) {
  return (stream->mode & STREAM_REFUSES_READ) == 0;
}

// After a load came up short, the file ends at `end` unless data of our own
// that is not yet written back lies beyond: then the missing bytes are a hole
// that the write-back will leave as zeros.
void ClampSizeAfterShortLoad(Stream* stream, int32_t end) {
  for (int32_t i = 0; i < stream->pageCount; ++i) {
    const StreamPage& page = stream->pages[i];
    if (page.pageData != nullptr && page.dirtyLength > 0)
      end = std::max(end, page.dirtyStart + page.dirtyLength);
  }
  if (end < stream->size) stream->size = end;
}

bool GrowPageTable(Stream* stream, int32_t index) {
  const int32_t count = index + 1;
  const size_t bytes = static_cast<size_t>(count) * sizeof(StreamPage);
  void* grown = stream->pages == nullptr ? RtMalloc(bytes) : RtRealloc(stream->pages, bytes);
  if (grown == nullptr) return false;
  stream->pages = static_cast<StreamPage*>(grown);
  for (int32_t i = stream->pageCount; i < count; ++i) {
    StreamPage& page = stream->pages[i];
    page = StreamPage{};
    page.fileOffset = i * stream->pageSize;
    StampStreamPage(&page);
  }
  stream->pageCount = count;
  return true;
}

// A buffer for a page that is about to be loaded: a new one, or the one of the
// least recently used page once that is written back (when memory runs out,
// or when a readable stream holds its share of pages already).
uint8_t* TakePageBuffer(Stream* stream) {
  if (!StreamCanRead(stream) || stream->loadedPages < STREAM_MAX_LOADED_PAGES) {
    auto* buffer = static_cast<uint8_t*>(RtMalloc(static_cast<size_t>(stream->pageSize)));
    if (buffer != nullptr) {
      ++stream->loadedPages;
      return buffer;
    }
  }
  if (stream->pageCount < 2) return nullptr;
  StreamPage* oldest = FindOldestPage(stream);
  if (oldest == nullptr) return nullptr;
  if (FlushStreamPage(stream, oldest) != 0) return nullptr;
  uint8_t* buffer = oldest->pageBuffer;
  oldest->pageData = nullptr;
  oldest->pageBuffer = nullptr;
  return buffer;
}

}  // namespace

void StampStreamPage(StreamPage* page) { page->lruStamp = gStreamPageCounter++; }

StreamPage* GetStreamPage(Stream* stream) {
  // 32-bit index: pages past the first 65536 must not alias earlier ones.
  const int32_t index = stream->position / stream->pageSize;
  if (index >= stream->pageCount && !GrowPageTable(stream, index)) return nullptr;

  StreamPage* page = &stream->pages[index];
  if (page->pageData != nullptr) return page;

  uint8_t* buffer = TakePageBuffer(stream);
  if (buffer == nullptr) return nullptr;
  page->pageData = buffer;
  page->pageBuffer = buffer;

  int32_t loaded = 0;
  if (page->fileOffset < stream->size) {
    const int32_t wanted = std::min(stream->size - page->fileOffset, stream->pageSize);
    loaded = LoadStreamPage(stream, page, wanted);
    // Nothing that a reader is served may come from an earlier use of the
    // buffer. A write-only handle cannot read back, which says nothing
    // about where its data ends.
    if (loaded < wanted && StreamCanRead(stream))
      ClampSizeAfterShortLoad(stream, page->fileOffset + loaded);
  }
  std::memset(buffer + loaded, 0, static_cast<size_t>(stream->pageSize - loaded));
  return page;
}

StreamPage* FindOldestPage(Stream* stream) {
  StreamPage* oldest = nullptr;
  for (int32_t i = 0; i < stream->pageCount; ++i) {
    StreamPage* page = &stream->pages[i];
    if (page->pageData == nullptr) continue;
    if (oldest == nullptr || page->lruStamp < oldest->lruStamp) oldest = page;
  }
  return oldest;
}

int FlushStreamPage(Stream* stream, StreamPage* page) {
  if (page->dirtyLength == 0) return 0;
  // A page that could not be written stays dirty, so that its data is not
  // dropped as if written and the close still reports the failure.
  if (_llseek(stream->handle, page->dirtyStart, 0) != page->dirtyStart) return -1;
  const char* from = reinterpret_cast<const char*>(page->pageData) + (page->dirtyStart - page->fileOffset);
  const UINT written = _lwrite(stream->handle, from, static_cast<UINT>(page->dirtyLength));
  if (written != static_cast<UINT>(page->dirtyLength)) return -1;
  page->dirtyStart = 0;
  page->dirtyLength = 0;
  return 0;
}

int32_t LoadStreamPage(Stream* stream, StreamPage* page, int32_t n) {
  if (_llseek(stream->handle, page->fileOffset, 0) != page->fileOffset) return 0;
  const UINT got = _lread(stream->handle, page->pageData, static_cast<UINT>(n));
  if (got == static_cast<UINT>(-1)) return 0;
  return static_cast<int32_t>(std::min(got, static_cast<UINT>(n)));
}

int StreamFlush(Stream* stream) {
  int result = 0;
  if (stream->handle != STREAM_MEMORY_HANDLE) {
    for (int32_t i = 0; i < stream->pageCount; ++i) {
      StreamPage& page = stream->pages[i];
      if (page.pageData == nullptr) continue;
      if (result == 0 && FlushStreamPage(stream, &page) != 0) result = -1;
      RtFree(page.pageBuffer);
      page.pageData = nullptr;
      page.pageBuffer = nullptr;
    }
  }
  // A memory stream's block has already been handed back or freed by the close.
  RtFree(stream->pages);
  stream->pages = nullptr;
  stream->pageCount = 0;
  stream->loadedPages = 0;
  return result;
}
