#include "layout/Arena.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VELLUM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUM_ASAN 1
#endif
#endif
#ifdef VELLUM_ASAN
#include <sanitizer/asan_interface.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Quire {

namespace {

// A pooled slab is out of bounds to the address sanitizer until a page takes it again, so that a
// pointer into a freed page is still caught.
inline void Poison([[maybe_unused]] char* memory, [[maybe_unused]] size_t size) {
#ifdef VELLUM_ASAN
  ASAN_POISON_MEMORY_REGION(memory, size);
#endif
}
inline void Unpoison([[maybe_unused]] char* memory, [[maybe_unused]] size_t size) {
#ifdef VELLUM_ASAN
  ASAN_UNPOISON_MEMORY_REGION(memory, size);
#endif
}

// Slabs double up to this: a large page returns its memory in a few calls.
constexpr size_t MaxSlab = size_t(1) << 22;
// The header of a window: the arena pointer, padded to keep what follows aligned.
constexpr size_t WindowHeader = 16;

// Slabs this large are mapped on their own, aligned to the huge page and advised to use it: a
// large page then costs one fault every 2 MB instead of one every 4 KB, which is most of a
// first load's time spent in the kernel. The arena's own slabs are advised 2 MB at a time as it
// enters them (EnterWindow), the rest at once (`huge`).
constexpr size_t HugeSlab = size_t(2) << 20;

char* MapSlab(size_t size, [[maybe_unused]] bool huge) {
#ifdef __linux__
  if (size >= HugeSlab) {
    const size_t span = size + HugeSlab;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* base = static_cast<char*>(mapped);
    char* memory = reinterpret_cast<char*>((uintptr_t(base) + HugeSlab - 1) & ~uintptr_t(HugeSlab - 1));
    if (memory > base) ::munmap(base, size_t(memory - base));
    if (char* tail = memory + size; tail < base + span) ::munmap(tail, size_t(base + span - tail));
    if (huge) ::madvise(memory, size, MADV_HUGEPAGE);  // only advice: without it the slab works as well
    return memory;
  }
#endif
  return static_cast<char*>(::operator new(size, std::align_val_t(TElementArena::Window)));
}

void UnmapSlab(char* memory, size_t size) {
#ifdef __linux__
  if (size >= HugeSlab) {
    ::munmap(memory, size);
    return;
  }
#endif
  ::operator delete(memory, std::align_val_t(TElementArena::Window));
}

// Slabs of freed pages, kept for the next page up to this many bytes: a page goes in one step
// without handing its memory back to the system page by page, and the next one (a reload, most
// often) finds it already mapped.
constexpr size_t MaxPooled = size_t(16) << 20;

struct TSlabPool {
  std::mutex Lock;
  std::vector<std::pair<char*, size_t>> Slabs;
  size_t Bytes = 0;
};
// Never destroyed: a page may outlive the statics.
TSlabPool& Pool() {
  static TSlabPool* pool = new TSlabPool;
  return *pool;
}

void FreeSlab(char* memory, size_t size) {
  {
    TSlabPool& pool = Pool();
    const std::lock_guard<std::mutex> hold(pool.Lock);
    if (pool.Bytes + size <= MaxPooled && pool.Slabs.size() < pool.Slabs.capacity()) {
      Poison(memory, size);
      pool.Slabs.emplace_back(memory, size);
      pool.Bytes += size;
      return;
    }
  }
  UnmapSlab(memory, size);
}

// A pooled slab of exactly `size` bytes, else null.
char* PooledSlab(size_t size) {
  TSlabPool& pool = Pool();
  const std::lock_guard<std::mutex> hold(pool.Lock);
  if (pool.Slabs.capacity() == 0) pool.Slabs.reserve(MaxPooled / TElementArena::Window);
  for (size_t i = pool.Slabs.size(); i-- > 0;) {
    if (pool.Slabs[i].second != size) continue;
    char* memory = pool.Slabs[i].first;
    pool.Slabs.erase(pool.Slabs.begin() + std::ptrdiff_t(i));
    pool.Bytes -= size;
    Unpoison(memory, size);
    return memory;
  }
  return nullptr;
}

inline char* AlignUp(char* p, size_t align) {
  return reinterpret_cast<char*>((uintptr_t(p) + align - 1) & ~uintptr_t(align - 1));
}

}  // namespace

// Eight bytes a step: words are short, and this runs once per word of a page.
uint64_t TWordTable::Hash(std::string_view text, const Platform::TFont* font) {
  constexpr uint64_t K = 0xBF58476D1CE4E5B9ull;
  uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size() ^ (uint64_t(uintptr_t(font)) * 0x94D049BB133111EBull);
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    h = (h ^ v) * K;
    h ^= h >> 31;
  }
  if (n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    h = (h ^ v) * K;
  }
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 32);
}

namespace {

// A slot: the word's number in the low half, the high half of its hash above, 0 when free.
inline uint64_t Slot(uint64_t hash, uint32_t number) {
  return (hash & ~uint64_t(UINT32_MAX)) | number;
}

// Where a hash (or its slot) starts looking: from the half the slot keeps, so that growing the
// table moves slots without reading their words again.
inline size_t Home(uint64_t hashOrSlot, size_t mask) {
  return size_t(hashOrSlot >> 32) & mask;
}

}  // namespace

TSlotArray::TSlotArray(size_t count) : Count(count) {
  const size_t bytes = count * sizeof(uint64_t);
  if (bytes >= HugeSlab) {
    Data = reinterpret_cast<uint64_t*>(MapSlab(bytes, true));
#ifndef __linux__
    std::memset(Data, 0, bytes);  // operator new's memory; a fresh mapping is zero already
#endif
    return;
  }
  Data = static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t)));
  if (!Data) throw std::bad_alloc();
}

TSlotArray::~TSlotArray() {
  if (!Data) return;
  if (const size_t bytes = Count * sizeof(uint64_t); bytes >= HugeSlab)
    UnmapSlab(reinterpret_cast<char*>(Data), bytes);
  else
    std::free(Data);
}

TSlotArray& TSlotArray::operator=(TSlotArray&& other) noexcept {
  if (this != &other) {
    TSlotArray gone(std::move(*this));
    Data = std::exchange(other.Data, nullptr);
    Count = std::exchange(other.Count, 0);
  }
  return *this;
}

TWordTable::TWordTable() : Used(1) {}

void TWordTable::Grow() {
  const size_t size = Slots.empty() ? 64 : Slots.size() * 2;
  TSlotArray slots(size);
  const size_t mask = size - 1;
  for (const uint64_t slot : Slots) {
    if (!slot) continue;
    size_t i = Home(slot, mask);
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = slot;
  }
  Slots = std::move(slots);
}

uint32_t TWordTable::Intern(std::string_view text, Platform::TFont* font, TElementArena& arena,
                            uint64_t hash) {
  if (text.empty() && !font) return 0;
  if (text.size() > INT32_MAX) throw std::length_error("word too long");
  if (size_t(Used) * 4 >= Slots.size() * 3) Grow();
  const size_t mask = Slots.size() - 1;
  const uint64_t tag = Slot(hash, 0);
  size_t i = Home(hash, mask);
  for (; Slots[i]; i = (i + 1) & mask) {
    if (Slot(Slots[i], 0) != tag) continue;
    const uint32_t number = uint32_t(Slots[i]);
    const TWordRecord& r = Record(number);
    if (r.Font == font && r.Size == text.size() &&
        (text.empty() || std::memcmp(r.Text, text.data(), text.size()) == 0))
      return number;
  }
  if (Used == UINT32_MAX) throw std::bad_alloc();
  const uint32_t n = Used;
  if ((n >> BlockBits) >= Blocks.size()) {
    Blocks.reserve(Blocks.size() + 1);
    Blocks.push_back(
        static_cast<TWordRecord*>(arena.Allocate(sizeof(TWordRecord) * BlockSize, alignof(TWordRecord))));
  }
  const std::string_view copy = arena.CopyText(text);
  Record(n) = {font, copy.data(), uint32_t(copy.size()), Platform::IsLatin1(text), 0, {0, 0}};
  Slots[i] = Slot(hash, n);
  ++Used;
  return n;
}

TElementArena::~TElementArena() {
  for (const TSlab& slab : Slabs) FreeSlab(slab.Memory, slab.Size);
}

bool TElementArena::WillFill(size_t bytes) const {
  if (!LoadTotal) return true;
  const size_t used = Slabs.empty() ? 0 : SlabBase + size_t(Cursor - Slabs.back().Memory);
  // used / done of the page read so far, as much again for the rest of it
  return double(used) * double(LoadTotal) >= double(bytes) * double(LoadDone);
}

void TElementArena::EnterWindow([[maybe_unused]] char* window) {
#ifdef __linux__
  const TSlab& slab = Slabs.back();
  const size_t at = size_t(window - slab.Memory);
  // only advice: without it the slab works as well
  if (slab.Size >= HugeSlab && at % HugeSlab == 0 && WillFill(SlabBase + at + HugeSlab))
    ::madvise(window, HugeSlab, MADV_HUGEPAGE);
#endif
}

void TElementArena::NewSlab(size_t atLeast) {
  size_t size = Window;
  if (!Slabs.empty()) {
    const size_t filled = SlabBase + Slabs.back().Size;
    size = std::min(MaxSlab, Slabs.back().Size * 2);
    // A page past its second slab is a large one: its slabs are huge at once, as the 4 KB faults of
    // the doublings between would cost more than zeroing the rest of a huge page; so is a load
    // that will fill a huge page. Only the part expected to be filled takes huge pages (EnterWindow).
    if (Slabs.size() >= 2 || (LoadTotal && WillFill(filled + HugeSlab))) size = std::max(size, HugeSlab);
  }
  while (size < atLeast) size *= 2;
  Slabs.reserve(Slabs.size() + 1);  // so that the push below cannot throw and lose the slab
  char* memory = PooledSlab(size);
  if (!memory) memory = MapSlab(size, false);
  if (!Slabs.empty()) SlabBase += Slabs.back().Size;
  Slabs.push_back({memory, size});
  End = memory + size;
  NextWindow = memory;
  Cursor = memory;
}

void* TElementArena::Allocate(size_t size, size_t align) {
  if (size > MaxSmall) throw std::bad_alloc();  // elements are small; texts use CopyText
  for (;;) {
    char* p = AlignUp(Cursor, align);
    if (Cursor && p + size <= NextWindow) {
      Cursor = p + size;
      return p;
    }
    if (NextWindow == End) {
      NewSlab(Window);
      continue;
    }
    // Into the next window: its header first.
    EnterWindow(NextWindow);
    TElementArena* self = this;
    std::memcpy(NextWindow, &self, sizeof self);
    Cursor = NextWindow + WindowHeader;
    NextWindow += Window;
  }
}

namespace {

// Callers pass a power of two from MinListBlock to MaxSmall; the bound keeps the index inside.
size_t ListClass(size_t bytes) {
  return std::min(size_t(std::countr_zero(bytes / TElementArena::MinListBlock)), size_t(10));
}

}  // namespace

void* TElementArena::AllocateListBlock(size_t bytes) {
  static_assert(MinListBlock << (ListClasses - 1) == MaxSmall);
  void*& head = FreeListBlocks[ListClass(bytes)];
  if (!head) return Allocate(bytes, alignof(void*));
  void* block = head;
  Unpoison(static_cast<char*>(block) + sizeof(void*), bytes - sizeof(void*));
  std::memcpy(&head, block, sizeof head);
  return block;
}

void TElementArena::GiveBackListRange(void* memory, size_t bytes) {
  char* p = static_cast<char*>(memory);
  while (bytes >= MinListBlock) {
    const size_t piece = std::min(MaxSmall, std::bit_floor(bytes));
    void*& head = FreeListBlocks[ListClass(piece)];
    std::memcpy(p, &head, sizeof head);
    head = p;
    Poison(p + sizeof(void*), piece - sizeof(void*));  // a stale list read is still caught
    p += piece;
    bytes -= piece;
  }
}

std::string_view TElementArena::CopyText(std::string_view text) {
  if (text.empty()) return {};
  char* copy;
  if (text.size() > MaxSmall) {
    Large.reserve(Large.size() + 1);
    Large.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
    copy = Large.back().get();
  } else {
    copy = static_cast<char*>(Allocate(text.size(), 1));
  }
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

}  // namespace Quire
