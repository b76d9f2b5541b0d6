// The converter's buffered byte streams: over a file named by path, over a
// file handle the caller opened (from a start offset), or over a block of
// run-time heap memory that the caller hands in and gets back at close. File
// streams cache the file in pages that are loaded on demand, written back when
// dirty, and given up least recently used first when memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// ---- mode bits -----------------------------------------------------------
// The low bits are the access value handed to _lopen: bit 0x1 refuses
// reading, bits 0x3 both clear refuse writing, 0x8 appends every write,
// 0x100 lets the open create the file.
inline constexpr uint32_t STREAM_READ = 0x0;           // "r"
inline constexpr uint32_t STREAM_WRITE = 0x1;          // "w"
inline constexpr uint32_t STREAM_UPDATE = 0x2;         // "r+", "w+"
inline constexpr uint32_t STREAM_APPEND = 0x109;       // "a"
inline constexpr uint32_t STREAM_APPEND_UPDATE = 0x10A;  // "a+"
inline constexpr uint32_t STREAM_MEMORY = 0x1000;      // "m" anywhere
inline constexpr uint32_t STREAM_AT_OFFSET = 0x2000;   // "p" anywhere, and handle streams

inline constexpr uint32_t STREAM_REFUSES_READ = 0x1;
inline constexpr uint32_t STREAM_CAN_WRITE = 0x3;
inline constexpr uint32_t STREAM_APPENDS = 0x8;
inline constexpr uint32_t STREAM_CREATES = 0x100;
inline constexpr uint32_t STREAM_ACCESS_MASK = 0xFFF;

// The handle value that marks a memory stream.
inline constexpr int32_t STREAM_MEMORY_HANDLE = 4096;
// Bytes per page of a file stream, and the least capacity of a memory stream.
inline constexpr int32_t STREAM_PAGE_SIZE = 32767;
// Loaded pages a readable file stream keeps (about 512 KB) before its least
// recently used page gives up its buffer: the converters read and write
// front to back, so caching a whole file would only double its size in
// memory. A write-only stream cannot load an evicted page back, so it keeps
// every page until memory runs out.
inline constexpr int32_t STREAM_MAX_LOADED_PAGES = 16;

// ---- caller-owned source and destination forms ---------------------------
// Both cross the library boundary, so their layouts are fixed (packed,
// little-endian, 32-bit addresses).
#pragma pack(push, 1)
struct MemoryBlockSpec {
  uint8_t tag[2];       // 0, 'm'
  uint8_t reserved[2];
  uint32_t data;        // address of an RtMalloc block, or 0
  int32_t length;       // data bytes in the block
  uint16_t release;     // non-zero: the close frees the block instead of handing it back
};

struct HandleSpec {
  uint8_t tag[2];       // 0, 'p'
  int32_t handle;       // an open file handle; stays open after StreamClose
  int32_t startOffset;  // where the stream's data starts in the file
};
#pragma pack(pop)

static_assert(sizeof(void*) == sizeof(uint32_t), "block addresses travel as u32: build -m32");
static_assert(offsetof(MemoryBlockSpec, tag) == 0);
static_assert(offsetof(MemoryBlockSpec, data) == 4);
static_assert(offsetof(MemoryBlockSpec, length) == 8);
static_assert(offsetof(MemoryBlockSpec, release) == 12);
static_assert(sizeof(MemoryBlockSpec) == 14);
static_assert(offsetof(HandleSpec, tag) == 0);
static_assert(offsetof(HandleSpec, handle) == 2);
static_assert(offsetof(HandleSpec, startOffset) == 6);
static_assert(sizeof(HandleSpec) == 10);

inline constexpr uint8_t MEMORY_SPEC_TAG = 'm';
inline constexpr uint8_t HANDLE_SPEC_TAG = 'p';

// ---- the stream ----------------------------------------------------------
struct StreamPage {
  int32_t fileOffset;   // index x pageSize
  int32_t dirtyStart;   // file offset of the first byte not yet written back
  int32_t dirtyLength;  // 0 = clean
  uint32_t lruStamp;    // page counter when last created, read or written
  uint8_t* pageData;    // the page's bytes; 0 = not loaded
  uint8_t* pageBuffer;  // the buffer this page owns and frees
};

struct Stream {
  int32_t handle;       // file handle; STREAM_MEMORY_HANDLE for a memory stream
  uint32_t mode;        // STREAM_* bits
  int32_t pageSize;     // STREAM_PAGE_SIZE, or a memory stream's capacity
  int32_t size;         // data length (a handle stream's counts the whole file)
  void* name;           // path copy, the MemoryBlockSpec, or 0 for a handle stream
  StreamPage* pages;
  int32_t pageCount;
  int32_t position;     // from the start of the file or block
  int32_t baseOffset;   // a handle stream's start offset, else 0
  int32_t loadedPages;  // file streams: pages holding a buffer of their own
};

// -1 for a refused mode string, else the STREAM_* bits.
int32_t ParseStreamMode(const char* mode);

// With a mode, spec is a NUL-terminated path, or a MemoryBlockSpec when the
// mode holds "m". With a null mode, spec points at the handle and start
// offset of a HandleSpec (the byte after its tag). 0 on failure.
Stream* StreamOpen(const void* spec, const char* mode);
// 0, or -1 when data could not be written back. The stream is freed either way.
int StreamClose(Stream* stream);
// Whole items transferred; 0 for a size or count of 0; -1 when the mode
// refuses the direction or the arguments are invalid.
int32_t StreamRead(void* buffer, int32_t size, int32_t count, Stream* stream);
int32_t StreamWrite(const void* buffer, int32_t size, int32_t count, Stream* stream);
// origin 0 from the start (the base offset), 1 from the position, 2 from
// the end; others count as 0. 0 or -1.
int StreamSeek(Stream* stream, int32_t offset, int origin);
// The position, relative to the base offset for STREAM_AT_OFFSET streams.
int32_t StreamTell(Stream* stream);

// Owner for streams held by our own code.
struct StreamCloser {
  void operator()(Stream* stream) const noexcept { StreamClose(stream); }
};
using StreamPtr = std::unique_ptr<Stream, StreamCloser>;
