#include "layout/ElementList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "layout/Arena.h"

#ifdef __linux__
#include <sys/mman.h>

#include <mutex>
#include <utility>
#endif

namespace Quire {

namespace {

constexpr size_t RefBytes = sizeof(TElementRef);
constexpr uint32_t FirstCapacity = TElementArena::MinListBlock / RefBytes;
// Longer lists are mapped on their own.
constexpr uint32_t ArenaCapacity = TElementArena::MaxSmall / RefBytes;

bool IsMapped(uint32_t capacity) {
  return capacity > ArenaCapacity;
}

#ifdef __linux__
// A long list is mapped on its own and grows by mremap, its pages moved over rather than copied,
// so that a fresh process faults only the pages the list fills. A freed page's mappings are kept
// for the next page's long lists, which a reload then builds without a fault.
constexpr size_t MaxPooledLists = 8;
constexpr size_t MaxPooledListBytes = size_t(16) << 20;

struct TListPool {
  std::mutex Lock;
  std::pair<void*, size_t> Lists[MaxPooledLists];
  size_t Count = 0;
  size_t Bytes = 0;
};
TListPool& ListPool() {
  static TListPool* pool = new TListPool;  // never destroyed: a page may outlive the statics
  return *pool;
}

// A mapping of at least `bytes`: the smallest pooled one that holds them, else a new one.
std::pair<TElementRef*, size_t> MapList(size_t bytes) {
  {
    TListPool& pool = ListPool();
    const std::lock_guard<std::mutex> hold(pool.Lock);
    size_t best = pool.Count;
    for (size_t i = 0; i < pool.Count; ++i)
      if (pool.Lists[i].second >= bytes &&
          (best == pool.Count || pool.Lists[i].second < pool.Lists[best].second))
        best = i;
    if (best < pool.Count) {
      const auto taken = pool.Lists[best];
      pool.Lists[best] = pool.Lists[--pool.Count];
      pool.Bytes -= taken.second;
      return {static_cast<TElementRef*>(taken.first), taken.second};
    }
  }
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return {static_cast<TElementRef*>(memory), bytes};
}

void UnmapList(TElementRef* list, size_t bytes) {
  {
    TListPool& pool = ListPool();
    const std::lock_guard<std::mutex> hold(pool.Lock);
    if (pool.Count < MaxPooledLists && pool.Bytes + bytes <= MaxPooledListBytes) {
      pool.Lists[pool.Count++] = {list, bytes};
      pool.Bytes += bytes;
      return;
    }
  }
  ::munmap(list, bytes);
}

TElementRef* GrowMapping(TElementRef* list, size_t from, size_t to) {
  void* memory = ::mremap(list, from, to, MREMAP_MAYMOVE);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return static_cast<TElementRef*>(memory);
}
#else
std::pair<TElementRef*, size_t> MapList(size_t bytes) {
  return {static_cast<TElementRef*>(::operator new(bytes)), bytes};
}

void UnmapList(TElementRef* list, size_t bytes) {
  ::operator delete(list, bytes);
}

TElementRef* GrowMapping(TElementRef* list, size_t from, size_t to) {
  auto [grown, bytes] = MapList(to);
  std::memcpy(static_cast<void*>(grown), list, from);
  UnmapList(list, from);
  return grown;
}
#endif

}  // namespace

TElementList::~TElementList() {
  if (IsMapped(Capacity)) UnmapList(Data, size_t(Capacity) * RefBytes);
}

void TElementList::Grow(TElementArena& arena) {
  if (Size >= UINT32_MAX / 2) throw std::bad_alloc();
  // A power of two, so that the block a list leaves fits the next list's need exactly.
  const uint32_t capacity = std::max(FirstCapacity, std::bit_ceil(Size + 1));
  const size_t bytes = size_t(capacity) * RefBytes;
  if (IsMapped(Capacity)) {
    Data = GrowMapping(Data, size_t(Capacity) * RefBytes, bytes);
    Capacity = capacity;
    return;
  }
  TElementRef* grown;
  uint32_t got = capacity;
  if (IsMapped(capacity)) {
    const auto [memory, mapped] = MapList(bytes);
    grown = memory;
    got = uint32_t(mapped / RefBytes);  // a pooled mapping may hold more
  } else {
    grown = static_cast<TElementRef*>(arena.AllocateListBlock(bytes));
  }
  if (Size) std::memcpy(static_cast<void*>(grown), Data, size_t(Size) * RefBytes);
  if (Capacity) arena.GiveBackListRange(Data, size_t(Capacity) * RefBytes);
  Data = grown;
  Capacity = got;
}

void TElementList::Fit(TElementArena& arena) {
  // A mapped list keeps its mapping: it holds only the pages its children filled, and goes to
  // the next page's lists whole.
  if (IsMapped(Capacity)) return;
  const uint32_t kept = (Size + FirstCapacity - 1) / FirstCapacity * FirstCapacity;
  if (kept >= Capacity) return;
  arena.GiveBackListRange(Data + kept, size_t(Capacity - kept) * RefBytes);
  Capacity = kept;
  if (!kept) Data = nullptr;
}

}  // namespace Quire
