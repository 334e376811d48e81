#include "layout/ElementList.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "layout/Arena.h"


namespace Quire {

namespace {

constexpr size_t RefBytes = sizeof(TElementRef);
constexpr uint32_t FirstCapacity = TElementArena::MinListBlock / RefBytes;
// Longer lists are the heap's.
constexpr uint32_t ArenaCapacity = TElementArena::MaxSmall / RefBytes;

bool IsOnHeap(uint32_t capacity) {
  return capacity > ArenaCapacity;
}

// A long list is the heap's, grown by realloc: the C library extends it in place or moves its
// pages where it can, and a reload finds the memory a freed page's lists left.
TElementRef* ResizeHeapList(TElementRef* list, size_t bytes) {
  void* memory = std::realloc(static_cast<void*>(list), bytes);
  if (!memory) throw std::bad_alloc();
  return static_cast<TElementRef*>(memory);
}

}  // namespace

TElementList::~TElementList() {
  if (IsOnHeap(Capacity)) std::free(static_cast<void*>(Data));
}

void TElementList::Grow(TElementArena& arena) {
  if (Size >= UINT32_MAX / 2) throw std::bad_alloc();
  // A power of two, so that the block a list leaves fits the next list's need exactly.
  const uint32_t capacity = std::max(FirstCapacity, std::bit_ceil(Size + 1));
  const size_t bytes = size_t(capacity) * RefBytes;
  if (IsOnHeap(Capacity)) {
    Data = ResizeHeapList(Data, bytes);
  } else {
    TElementRef* grown = IsOnHeap(capacity) ? ResizeHeapList(nullptr, bytes)
                                            : static_cast<TElementRef*>(arena.AllocateListBlock(bytes));
    if (Size) std::memcpy(static_cast<void*>(grown), Data, size_t(Size) * RefBytes);
    if (Capacity) arena.GiveBackListRange(Data, size_t(Capacity) * RefBytes);
    Data = grown;
  }
  Capacity = capacity;
}

void TElementList::Fit(TElementArena& arena) {
  if (IsOnHeap(Capacity)) {
    // Kept longer than the arena's longest, so that the list stays the heap's.
    if (Size <= ArenaCapacity || Size == Capacity) return;
    Data = ResizeHeapList(Data, size_t(Size) * RefBytes);
    Capacity = Size;
    return;
  }
  const uint32_t kept = (Size + FirstCapacity - 1) / FirstCapacity * FirstCapacity;
  if (kept >= Capacity) return;
  arena.GiveBackListRange(Data + kept, size_t(Capacity - kept) * RefBytes);
  Capacity = kept;
  if (!kept) Data = nullptr;
}

}  // namespace Quire
