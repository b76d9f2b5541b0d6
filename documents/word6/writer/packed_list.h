// A list of small values kept many to a node of a LockedList, as the
// writer keeps one entry per note and per note reference: a block of
// global memory for each would cost far more than the values, in a
// document of tens of thousands of notes. Values never move: a pointer
// from Append stays good until the list is cleared.
#pragma once

#include "documents/word6/writer/locked_list.h"

template <typename Payload, int kPerNode = 512>
class PackedList {
 public:
  struct Packet {
    Payload values[kPerNode];
    int used;
  };
  using Node = typename LockedList<Packet>::Node;

  // A walk through the values in the order appended.
  class Cursor {
   public:
    explicit Cursor(const Node* node) : node_(node) {}
    // The next value; null at the end.
    const Payload* Next() {
      if (node_ != nullptr && index_ == node_->value.used) {
        node_ = node_->next;
        index_ = 0;
      }
      return node_ == nullptr ? nullptr : &node_->value.values[index_++];
    }

   private:
    const Node* node_;
    int index_ = 0;
  };

  // A new zero-filled value at the end; null when the memory is exhausted
  // (the list is then unchanged).
  Payload* Append() {
    Packet* packet = packets_.last();
    if (packet == nullptr || packet->used == kPerNode) {
      packet = packets_.Append();
      if (packet == nullptr) return nullptr;
    }
    return &packet->values[packet->used++];
  }

  void Clear() { packets_.Clear(); }

  Cursor Walk() const { return Cursor(packets_.first()); }
  // Every packet but the last is full.
  int count() const {
    const Packet* last = packets_.last();
    return last == nullptr ? 0 : (packets_.count() - 1) * kPerNode + last->used;
  }

 private:
  LockedList<Packet> packets_;
};
