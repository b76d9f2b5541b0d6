// Opening, closing, reading, writing and positioning streams. File streams go
// through the page cache; a memory stream keeps everything in page 0, one
// block that grows in steps of 32768 bytes.
#include "picture/model/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kernel/kernel.h"
#include "picture/model/stream_page.h"

namespace {

constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();
constexpr int32_t kGrowthStep = 32768;
constexpr int kCreateAttribute = 0x300;

bool IsMemoryStream(const Stream* stream) { return stream->handle == STREAM_MEMORY_HANDLE; }

uint8_t* BlockAt(uint32_t address) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
}

uint32_t AddressOf(const void* block) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
}

MemoryBlockSpec* SpecOf(Stream* stream) { return static_cast<MemoryBlockSpec*>(stream->name); }

Stream* NewStream() { return static_cast<Stream*>(RtCalloc(1, sizeof(Stream))); }

// Takes the file's length and puts the file at the stream's base offset.
bool StartFileStream(Stream* stream) {
  const LONG end = _llseek(stream->handle, 0, 2);
  if (end < 0) return false;
  if (_llseek(stream->handle, stream->baseOffset, 0) != stream->baseOffset) return false;
  stream->size = end;
  stream->position = stream->baseOffset;
  stream->pageSize = STREAM_PAGE_SIZE;
  stream->pages = nullptr;
  stream->pageCount = 0;
  return true;
}

Stream* OpenHandleStream(const void* spec) {
  int32_t handle;
  int32_t startOffset;
  std::memcpy(&handle, spec, sizeof handle);
  std::memcpy(&startOffset, static_cast<const uint8_t*>(spec) + sizeof handle, sizeof startOffset);
  if (handle <= 0 || handle == STREAM_MEMORY_HANDLE || startOffset < 0) return nullptr;

  Stream* stream = NewStream();
  if (stream == nullptr) return nullptr;
  stream->handle = handle;
  stream->baseOffset = startOffset;
  stream->mode = STREAM_AT_OFFSET | STREAM_UPDATE;
  if (!StartFileStream(stream)) {
    RtFree(stream);
    return nullptr;
  }
  return stream;
}

// "w" asks for a fresh file, but one that already exists: it is never created.
bool ModeTruncates(const char* mode) { return mode[0] == 'w' || mode[0] == 'W'; }

// A "w" mode starts the block empty, as it truncates a file: the data the
// caller's block held must not come back behind a shorter result.
Stream* OpenMemoryStream(const void* spec, uint32_t mode, bool truncates) {
  auto* block = static_cast<MemoryBlockSpec*>(const_cast<void*>(spec));
  if (block->tag[0] != 0 || block->tag[1] != MEMORY_SPEC_TAG || block->length < 0) return nullptr;

  Stream* stream = NewStream();
  if (stream == nullptr) return nullptr;
  stream->name = block;
  stream->handle = STREAM_MEMORY_HANDLE;
  stream->mode = mode;
  stream->pageSize = std::max(block->length, STREAM_PAGE_SIZE);
  stream->size = truncates ? 0 : block->length;
  stream->position = 0;
  stream->pages = static_cast<StreamPage*>(RtCalloc(1, sizeof(StreamPage)));
  if (stream->pages == nullptr) {
    RtFree(stream);
    return nullptr;
  }
  StampStreamPage(&stream->pages[0]);

  if (block->data != 0) {
    uint8_t* data = BlockAt(block->data);
    // The capacity is taken to be at least STREAM_PAGE_SIZE, but the caller's
    // block may be smaller: make it that large before anything is written
    // into it. Failing, the block stays with the caller.
    if ((mode & STREAM_CAN_WRITE) != 0 && RtSize(data) < static_cast<size_t>(stream->pageSize)) {
      data = static_cast<uint8_t*>(RtRealloc(data, static_cast<size_t>(stream->pageSize)));
      if (data == nullptr) {
        RtFree(stream->pages);
        RtFree(stream);
        return nullptr;
      }
    }
    stream->pages[0].pageData = data;
    stream->pages[0].pageBuffer = data;
    stream->pageCount = 1;
    block->data = 0;
  }
  return stream;
}

Stream* OpenPathStream(const char* path, const char* modeText, uint32_t mode) {
  Stream* stream = NewStream();
  if (stream == nullptr) return nullptr;
  const size_t length = std::strlen(path);
  auto* copy = static_cast<char*>(RtMalloc(length + 1));
  if (copy == nullptr) {
    RtFree(stream);
    return nullptr;
  }
  std::memcpy(copy, path, length + 1);

  HFILE handle = _lopen(copy, static_cast<int>(mode & STREAM_ACCESS_MASK));
  if (handle == HFILE_ERROR) {
    if ((mode & STREAM_CREATES) != 0) handle = _lcreat(copy, kCreateAttribute);
  } else if (ModeTruncates(modeText)) {
    // Output written over a longer file must not keep the old tail.
    _lclose(handle);
    handle = _lcreat(copy, 0);
  }
  if (handle == HFILE_ERROR) {
    RtFree(copy);
    RtFree(stream);
    return nullptr;
  }

  stream->handle = handle;
  stream->name = copy;
  stream->mode = mode;
  stream->baseOffset = 0;
  if (!StartFileStream(stream)) {
    _lclose(handle);
    RtFree(copy);
    RtFree(stream);
    return nullptr;
  }
  return stream;
}

// Hands the block back through its MemoryBlockSpec, or frees it when the release word asks so.
void ReleaseMemoryBlock(Stream* stream) {
  MemoryBlockSpec* spec = SpecOf(stream);
  uint8_t* block = stream->pageCount > 0 ? stream->pages[0].pageBuffer : nullptr;
  if (spec->release != 0) {
    RtFree(block);
    if (spec->data == 0) spec->length = 0;
  } else if (spec->data == 0) {
    spec->data = AddressOf(block);
    spec->length = stream->size;
  } else {
    // The caller already put another block there; ours would be lost.
    RtFree(block);
  }
  if (stream->pageCount > 0) {
    stream->pages[0].pageData = nullptr;
    stream->pages[0].pageBuffer = nullptr;
  }
}

int32_t ReadFromBlock(uint8_t* to, int32_t n, Stream* stream) {
  if (stream->pageCount == 0 || stream->pages[0].pageData == nullptr) return 0;
  const int32_t m = std::min(stream->size - stream->position, n);
  if (m < 1) return 0;
  std::memcpy(to, stream->pages[0].pageData + stream->position, static_cast<size_t>(m));
  stream->position += m;
  return m;
}

int32_t ReadFromPages(uint8_t* to, int32_t n, Stream* stream) {
  int32_t copied = 0;
  while (copied < n && stream->position < stream->size) {
    StreamPage* page = GetStreamPage(stream);
    if (page == nullptr || stream->position >= stream->size) break;
    const int32_t offset = stream->position - page->fileOffset;
    int32_t m = std::min(stream->pageSize - offset, n - copied);
    bool last = false;
    if (m > stream->size - stream->position) {
      m = stream->size - stream->position;
      last = true;
    }
    std::memcpy(to + copied, page->pageData + offset, static_cast<size_t>(m));
    stream->position += m;
    copied += m;
    StampStreamPage(page);
    if (last) break;
  }
  return copied;
}

// -1 when the block cannot be allocated or grown.
int32_t WriteToBlock(const uint8_t* from, int32_t n, Stream* stream) {
  StreamPage& page = stream->pages[0];
  if (stream->pageCount == 0 || page.pageData == nullptr) {
    auto* block = static_cast<uint8_t*>(RtCalloc(1, static_cast<size_t>(stream->pageSize)));
    if (block == nullptr) return -1;
    page.pageData = block;
    page.pageBuffer = block;
    stream->pageCount = 1;
  }
  const int32_t end = stream->position + n;  // checked by the caller
  if (end > stream->pageSize) {
    // Cannot pass INT32_MAX: end / 32768 is at most 65535.
    const int32_t capacity = (end / kGrowthStep + 1) * kGrowthStep - 1;
    auto* grown = static_cast<uint8_t*>(RtRealloc(page.pageBuffer, static_cast<size_t>(capacity)));
    if (grown == nullptr) return -1;
    page.pageData = grown;
    page.pageBuffer = grown;
    stream->pageSize = capacity;
  }
  // Bytes skipped by a seek past the end read back as zeros, not as old heap.
  if (stream->position > stream->size)
    std::memset(page.pageData + stream->size, 0, static_cast<size_t>(stream->position - stream->size));
  std::memcpy(page.pageData + stream->position, from, static_cast<size_t>(n));
  stream->position = end;
  return n;
}

int32_t WriteToPages(const uint8_t* from, int32_t n, Stream* stream) {
  int32_t written = 0;
  while (written < n) {
    StreamPage* page = GetStreamPage(stream);
    if (page == nullptr) break;
    const int32_t offset = stream->position - page->fileOffset;
    const int32_t m = std::min(stream->pageSize - offset, n - written);
    std::memcpy(page->pageData + offset, from + written, static_cast<size_t>(m));
    if (page->dirtyLength == 0) {
      page->dirtyStart = stream->position;
      page->dirtyLength = m;
    } else {
      const int32_t start = std::min(page->dirtyStart, stream->position);
      const int32_t stop = std::max(page->dirtyStart + page->dirtyLength, stream->position + m);
      page->dirtyStart = start;
      page->dirtyLength = stop - start;
    }
    stream->position += m;
    written += m;
    StampStreamPage(page);
  }
  return written;
}

}  // namespace

Stream* StreamOpen(const void* spec, const char* mode) {
  if (spec == nullptr) return nullptr;
  if (mode == nullptr) return OpenHandleStream(spec);
  const int32_t bits = ParseStreamMode(mode);
  if (bits < 0) return nullptr;
  const auto parsed = static_cast<uint32_t>(bits);
  if ((parsed & STREAM_MEMORY) != 0) return OpenMemoryStream(spec, parsed, ModeTruncates(mode));
  return OpenPathStream(static_cast<const char*>(spec), mode, parsed);
}

int StreamClose(Stream* stream) {
  if (stream == nullptr) return -1;
  if (IsMemoryStream(stream)) ReleaseMemoryBlock(stream);
  int result = StreamFlush(stream);
  // Handle streams belong to the caller; only a stream opened by path owns its file.
  if (!IsMemoryStream(stream) && stream->name != nullptr) {
    if (_lclose(stream->handle) == HFILE_ERROR) result = -1;
    RtFree(stream->name);
  }
  RtFree(stream);
  return result;
}

int32_t StreamRead(void* buffer, int32_t size, int32_t count, Stream* stream) {
  if (stream == nullptr || size < 0 || count < 0) return -1;
  if (size == 0 || count == 0) return 0;
  if ((stream->mode & STREAM_REFUSES_READ) != 0 || buffer == nullptr) return -1;
  // No stream holds more than INT32_MAX bytes, so a larger request reads the same.
  const auto n = static_cast<int32_t>(std::min(static_cast<int64_t>(size) * count, kMaxPosition));
  auto* to = static_cast<uint8_t*>(buffer);
  const int32_t copied = IsMemoryStream(stream) ? ReadFromBlock(to, n, stream) : ReadFromPages(to, n, stream);
  return copied / size;
}

int32_t StreamWrite(const void* buffer, int32_t size, int32_t count, Stream* stream) {
  if (stream == nullptr || size < 0 || count < 0) return -1;
  if (size == 0 || count == 0) return 0;
  if ((stream->mode & STREAM_CAN_WRITE) == 0 || buffer == nullptr) return -1;
  const int64_t total = static_cast<int64_t>(size) * count;
  if ((stream->mode & STREAM_APPENDS) != 0) stream->position = stream->size;
  // Positions and sizes are 32-bit: refuse what would carry past them.
  if (stream->position + total > kMaxPosition) return -1;
  const auto n = static_cast<int32_t>(total);
  const auto* from = static_cast<const uint8_t*>(buffer);
  int32_t written;
  if (IsMemoryStream(stream)) {
    written = WriteToBlock(from, n, stream);
    if (written < 0) return -1;
  } else {
    written = WriteToPages(from, n, stream);
  }
  stream->size = std::max(stream->size, stream->position);
  return written / size;
}

int StreamSeek(Stream* stream, int32_t offset, int origin) {
  if (stream == nullptr) return -1;
  int64_t base;
  switch (origin) {
    case 1: base = stream->position; break;
    case 2: base = stream->size; break;
    default: base = stream->baseOffset; break;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > kMaxPosition) return -1;
  stream->position = static_cast<int32_t>(target);
  if (IsMemoryStream(stream)) return 0;
  if ((stream->mode & STREAM_CAN_WRITE) != 0)
    return _llseek(stream->handle, stream->size, 0) == stream->size ? 0 : -1;
  return target > stream->size ? -1 : 0;
}

int32_t StreamTell(Stream* stream) {
  if (stream == nullptr) return -1;
  return (stream->mode & STREAM_AT_OFFSET) != 0 ? stream->position - stream->baseOffset : stream->position;
}
