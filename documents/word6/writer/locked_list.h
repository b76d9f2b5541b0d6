// A singly linked list whose nodes are zero-filled blocks of fixed global
// memory (the support layer's MemAlloc), as the writer keeps its text
// chunks, finished property pages and buffered calls. Fixed, not moveable:
// a document of many notes buffers more calls than there are handles of
// moveable memory, and every node stays locked while it lives anyway. The
// list owns its nodes and frees them all when it is cleared or goes.
#pragma once

#include <new>
#include <type_traits>

#include "documents/support/support.h"

template <typename Payload>
class LockedList {
 public:
  struct Node {
    Payload value;
    Node* next;
  };
  static_assert(std::is_trivially_copyable_v<Payload>, "nodes live in raw global memory");

  LockedList() = default;
  ~LockedList() { Clear(); }
  LockedList(const LockedList&) = delete;
  LockedList& operator=(const LockedList&) = delete;

  // A new zero-filled node at the end; null when the memory is exhausted
  // (the list is then unchanged).
  Payload* Append() {
    HGLOBAL handle = MemAlloc(sizeof(Node));
    if (handle == nullptr) return nullptr;
    void* block = MemLock(handle);  // a fixed block's address is its handle
    Node* node = new (block) Node{};
    if (last_ == nullptr) {
      first_ = node;
    } else {
      last_->next = node;
    }
    last_ = node;
    ++count_;
    return &node->value;
  }

  void Clear() {
    while (first_ != nullptr) {
      void* block = first_;
      first_ = first_->next;
      MemFree(static_cast<HGLOBAL>(block));
    }
    last_ = nullptr;
    count_ = 0;
  }

  Node* first() const { return first_; }
  Payload* last() const { return last_ == nullptr ? nullptr : &last_->value; }
  int count() const { return count_; }

 private:
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  int count_ = 0;
};
