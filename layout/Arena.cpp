#include "layout/Arena.h"

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

namespace Quire {

namespace {

// Slabs double up to this: a large page returns its memory in a few calls.
constexpr size_t MaxSlab = size_t(1) << 22;
// The header of a window: the arena pointer, padded to keep what follows aligned.
constexpr size_t WindowHeader = 16;

inline char* AlignUp(char* p, size_t align) {
  return reinterpret_cast<char*>((uintptr_t(p) + align - 1) & ~uintptr_t(align - 1));
}

size_t WordHash(std::string_view text, const Platform::TFont* font) {
  const size_t h = std::hash<std::string_view>{}(text) ^ (size_t(uintptr_t(font) >> 4) * 0x9E3779B97F4A7C15ull);
  return h ^ (h >> 29);
}

}  // namespace

TWordTable::TWordTable() : Used(1) {}

void TWordTable::Grow() {
  const size_t size = Slots.empty() ? 64 : Slots.size() * 2;
  std::vector<uint32_t> slots(size, 0);
  const size_t mask = size - 1;
  for (uint32_t n = 1; n < Used; ++n) {
    const TWordRecord& r = Record(n);
    size_t i = WordHash(r.View(), r.Font) & mask;
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = n;
  }
  Slots.swap(slots);
}

uint32_t TWordTable::Intern(std::string_view text, Platform::TFont* font, TElementArena& arena) {
  if (text.empty() && !font) return 0;
  if (text.size() > UINT32_MAX) throw std::length_error("word too long");
  if (size_t(Used) * 4 >= Slots.size() * 3) Grow();
  const size_t mask = Slots.size() - 1;
  size_t i = WordHash(text, font) & mask;
  for (; Slots[i]; i = (i + 1) & mask) {
    const TWordRecord& r = Record(Slots[i]);
    if (r.Font == font && r.Size == text.size() && (text.empty() || std::memcmp(r.Text, text.data(), text.size()) == 0))
      return Slots[i];
  }
  if (Used == UINT32_MAX) throw std::bad_alloc();
  const uint32_t n = Used;
  if ((n >> BlockBits) >= Blocks.size()) {
    Blocks.reserve(Blocks.size() + 1);
    Blocks.push_back(static_cast<TWordRecord*>(arena.Allocate(sizeof(TWordRecord) * BlockSize, alignof(TWordRecord))));
  }
  const std::string_view copy = arena.CopyText(text);
  Record(n) = {font, copy.data(), uint32_t(copy.size()), 0, {0, 0}};
  Slots[i] = n;
  ++Used;
  return n;
}

TElementArena::~TElementArena() {
  for (const TSlab& slab : Slabs) ::operator delete(slab.Memory, std::align_val_t(Window));
}

void TElementArena::NewSlab(size_t atLeast) {
  size_t size = Slabs.empty() ? Window : std::min(MaxSlab, Slabs.back().Size * 2);
  while (size < atLeast) size *= 2;
  Slabs.reserve(Slabs.size() + 1);  // so that the push below cannot throw and lose the slab
  char* memory = static_cast<char*>(::operator new(size, std::align_val_t(Window)));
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
    TElementArena* self = this;
    std::memcpy(NextWindow, &self, sizeof self);
    Cursor = NextWindow + WindowHeader;
    NextWindow += Window;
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
