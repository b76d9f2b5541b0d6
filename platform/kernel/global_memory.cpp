// Windows global memory. A fixed block's handle is its address, as on
// Windows. A moveable block's handle is an address inside a reserved,
// inaccessible range: it can never equal a real pointer, faults if used as
// one, fits 32 bits, and is handed out round the range so that a freed
// handle stays invalid for a long time.
//
// The tables keep every block's address complemented. The leak checker
// finds live blocks by scanning memory for their addresses; were the tables
// to hold them plainly, a block whose every handle the program lost would
// stay reachable and its leak would go unreported.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

namespace {

constexpr uintptr_t kHandleStep = 8;
constexpr size_t kHandleSlots = size_t{1} << 17;  // 1 MiB of address space

using HiddenAddress = uintptr_t;

HiddenAddress Hide(const void* data) { return ~reinterpret_cast<uintptr_t>(data); }
char* Reveal(HiddenAddress hidden) { return reinterpret_cast<char*>(~hidden); }

struct Block {
  HiddenAddress data;
  DWORD size;       // as asked for; what the budget counts
  size_t capacity;  // what is allocated; a block shrinks in place
  UINT lockCount;   // moveable blocks only
};

// A moveable block's handle names its slot, so the slots are a plain array
// indexed by the handle (grown as handles are first handed out); a slot
// whose data is 0 is free (no block's hidden address is 0).
struct GlobalHeap {
  std::mutex lock;
  uintptr_t handleBase = 0;
  size_t nextSlot = 0;
  std::vector<Block> moveable;
  std::unordered_map<HiddenAddress, uintptr_t> moveableByData;
  std::unordered_map<HiddenAddress, Block> fixed;
};

GlobalHeap& Heap() {
  static GlobalHeap* heap = new GlobalHeap;  // never destroyed: used until exit
  return *heap;
}

bool ReserveHandleRange(GlobalHeap& heap) {
  if (heap.handleBase != 0) return true;
  void* range = mmap(nullptr, kHandleSlots * kHandleStep, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return false;
  heap.handleBase = reinterpret_cast<uintptr_t>(range);
  return true;
}

bool SlotFree(const GlobalHeap& heap, size_t slot) {
  return slot >= heap.moveable.size() || heap.moveable[slot].data == 0;
}

// The next free handle round the range, its slot made; 0 when every slot
// is taken. Throws bad_alloc when the slots cannot grow.
uintptr_t NextFreeHandle(GlobalHeap& heap) {
  for (size_t tries = 0; tries < kHandleSlots; ++tries) {
    const size_t slot = heap.nextSlot;
    heap.nextSlot = (heap.nextSlot + 1) % kHandleSlots;
    if (SlotFree(heap, slot)) {
      if (slot >= heap.moveable.size()) heap.moveable.resize(slot + 1, Block{0, 0, 0, 0});
      return heap.handleBase + slot * kHandleStep;
    }
  }
  return 0;
}

Block* FindMoveable(GlobalHeap& heap, HGLOBAL mem) {
  uintptr_t handle = reinterpret_cast<uintptr_t>(mem);
  if (heap.handleBase == 0 || handle < heap.handleBase) return nullptr;
  const uintptr_t offset = handle - heap.handleBase;
  if (offset % kHandleStep != 0) return nullptr;
  const size_t slot = offset / kHandleStep;
  return SlotFree(heap, slot) ? nullptr : &heap.moveable[slot];
}

void FreeSlot(GlobalHeap& heap, uintptr_t handle) {
  heap.moveable[(handle - heap.handleBase) / kHandleStep] = Block{0, 0, 0, 0};
}

Block* FindFixed(GlobalHeap& heap, const void* mem) {
  auto it = heap.fixed.find(Hide(mem));
  return it == heap.fixed.end() ? nullptr : &it->second;
}

char* AllocateData(size_t bytes, bool zero) {
  if (bytes == 0) bytes = 1;  // every block has an address of its own
  return static_cast<char*>(zero ? calloc(1, bytes) : malloc(bytes));
}

// Gives a block its new size. Growth past the allocation moves the data only
// when `mayMove`; otherwise it fails, as an in-place-only resize does on
// Windows. On failure the block is untouched. `relocate` records a moved
// address in the tables before the old data goes; it returns false (and
// must not throw) when it cannot.
template <typename Relocate>
bool Resize(Block& block, DWORD bytes, UINT flags, bool mayMove, Relocate relocate) {
  DWORD old = block.size;
  if (bytes > old && !winkernel::ReserveBytes(bytes - old)) return false;
  if (bytes > block.capacity) {
    char* moved = mayMove ? AllocateData(bytes, false) : nullptr;
    if (moved == nullptr || !relocate(block.data, Hide(moved))) {
      free(moved);
      winkernel::ReleaseBytes(bytes - old);
      return false;
    }
    memcpy(moved, Reveal(block.data), old);
    free(Reveal(block.data));
    block.data = Hide(moved);
    block.capacity = bytes;
  }
  if (bytes > old && (flags & GMEM_ZEROINIT)) memset(Reveal(block.data) + old, 0, bytes - old);
  if (bytes < old) winkernel::ReleaseBytes(old - bytes);
  block.size = bytes;
  return true;
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (!winkernel::ReserveBytes(bytes)) return nullptr;
  char* data = AllocateData(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (data == nullptr) {
    winkernel::ReleaseBytes(bytes);
    return nullptr;
  }
  Block block{Hide(data), bytes, bytes == 0 ? 1u : bytes, 0};
  GlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  try {
    if (flags & GMEM_MOVEABLE) {
      uintptr_t handle = ReserveHandleRange(heap) ? NextFreeHandle(heap) : 0;
      if (handle != 0) {
        heap.moveableByData.emplace(block.data, handle);
        heap.moveable[(handle - heap.handleBase) / kHandleStep] = block;
        return reinterpret_cast<HGLOBAL>(handle);
      }
    } else {
      heap.fixed.emplace(block.data, block);
      return data;
    }
  } catch (const std::bad_alloc&) {
  }
  free(data);
  winkernel::ReleaseBytes(bytes);
  return nullptr;
}

void* GlobalLock(HGLOBAL mem) {
  if (mem == nullptr) return nullptr;
  GlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  if (Block* block = FindMoveable(heap, mem)) {
    ++block->lockCount;
    return Reveal(block->data);
  }
  return FindFixed(heap, mem) != nullptr ? mem : nullptr;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  if (mem == nullptr) return FALSE;
  GlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* block = FindMoveable(heap, mem);
  if (block == nullptr || block->lockCount == 0) return FALSE;  // fixed: never locked
  --block->lockCount;
  return block->lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  if (mem == nullptr) return nullptr;
  GlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block block;
  if (Block* found = FindMoveable(heap, mem)) {
    block = *found;
    heap.moveableByData.erase(block.data);
    FreeSlot(heap, reinterpret_cast<uintptr_t>(mem));
  } else if (Block* found = FindFixed(heap, mem)) {
    block = *found;
    heap.fixed.erase(Hide(mem));
  } else {
    return mem;
  }
  free(Reveal(block.data));
  winkernel::ReleaseBytes(block.size);
  return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  if (mem == nullptr) return nullptr;
  GlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  if (Block* block = FindMoveable(heap, mem)) {
    // A locked block keeps its address unless the caller allows a move.
    bool mayMove = block->lockCount == 0 || (flags & GMEM_MOVEABLE);
    uintptr_t handle = reinterpret_cast<uintptr_t>(mem);
    bool done = Resize(*block, bytes, flags, mayMove, [&](HiddenAddress from, HiddenAddress to) {
      try {
        heap.moveableByData.emplace(to, handle);
      } catch (const std::bad_alloc&) {
        return false;
      }
      heap.moveableByData.erase(from);
      return true;
    });
    return done ? mem : nullptr;
  }
  if (Block* block = FindFixed(heap, mem)) {
    // A fixed block moves only when asked; its handle is then the new address.
    Block resized = *block;
    bool moved = false;
    bool done = Resize(resized, bytes, flags, (flags & GMEM_MOVEABLE) != 0,
                       [&](HiddenAddress, HiddenAddress to) {
                         try {
                           heap.fixed.emplace(to, Block{});
                         } catch (const std::bad_alloc&) {
                           return false;
                         }
                         moved = true;
                         return true;
                       });
    if (!done) return nullptr;
    if (moved) heap.fixed.erase(Hide(mem));
    heap.fixed[resized.data] = resized;
    return Reveal(resized.data);
  }
  return nullptr;
}

DWORD GlobalSize(HGLOBAL mem) {
  if (mem == nullptr) return 0;
  GlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  if (Block* block = FindMoveable(heap, mem)) return block->size;
  if (Block* block = FindFixed(heap, mem)) return block->size;
  return 0;
}

HGLOBAL GlobalHandle(const void* data) {
  if (data == nullptr) return nullptr;
  GlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  auto it = heap.moveableByData.find(Hide(data));
  if (it != heap.moveableByData.end()) return reinterpret_cast<HGLOBAL>(it->second);
  if (FindFixed(heap, data) != nullptr) return const_cast<void*>(data);
  return nullptr;
}

DWORD GlobalCompact(DWORD) {
  // Nothing to compact; the answer is what the budget still allows.
  size_t available = winkernel::BytesAvailable();
  return available > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(available);
}

}  // extern "C"
