#include "support/HeapCount.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace HeapCount {

std::atomic<int64_t> Allocations{0};
std::atomic<int64_t> RequestedBytes{0};
std::atomic<int64_t> ChunkBytes{0};
std::atomic<int64_t> PeakRequestedBytes{0};
std::atomic<int64_t> PeakChunkBytes{0};

void ResetPeak() {
  PeakRequestedBytes = RequestedBytes.load();
  PeakChunkBytes = ChunkBytes.load();
}

}  // namespace HeapCount

namespace {

using namespace HeapCount;

constexpr size_t Header = alignof(std::max_align_t);

constexpr int64_t Chunk(size_t n) {
  return int64_t(n + 8 + 15 < 32 ? 32 : (n + 8 + 15) & ~size_t(15));
}

void RaisePeak(std::atomic<int64_t>& peak, int64_t live) {
  int64_t seen = peak.load();
  while (live > seen && !peak.compare_exchange_weak(seen, live)) {
  }
}

void Count(size_t size) {
  ++Allocations;
  RaisePeak(PeakRequestedBytes, RequestedBytes += int64_t(size));
  RaisePeak(PeakChunkBytes, ChunkBytes += Chunk(size));
}

void Uncount(size_t size) {
  RequestedBytes -= int64_t(size);
  ChunkBytes -= Chunk(size);
}

// Each block keeps its size in a header in front of it (the header is not counted); an aligned
// block keeps its size and alignment in the two words just before it, `align` bytes in.
void* Allocate(size_t size) noexcept {
  // No object exceeds PTRDIFF_MAX; refusing those also keeps size + Header from wrapping.
  if (size > size_t(std::numeric_limits<std::ptrdiff_t>::max()) - Header) return nullptr;
  auto* p = static_cast<unsigned char*>(std::malloc(size + Header));
  if (!p) return nullptr;
  *reinterpret_cast<size_t*>(p) = size;
  Count(size);
  return p + Header;
}

void* AllocateAligned(size_t size, std::align_val_t al) noexcept {
  const size_t align = std::max(size_t(al), Header);
  if (size > size_t(std::numeric_limits<std::ptrdiff_t>::max()) - 2 * align) return nullptr;
  auto* p = static_cast<unsigned char*>(std::aligned_alloc(align, (size + 2 * align - 1) / align * align));
  if (!p) return nullptr;
  *reinterpret_cast<size_t*>(p + align - sizeof(size_t)) = size;
  *reinterpret_cast<size_t*>(p + align - 2 * sizeof(size_t)) = align;
  Count(size);
  return p + align;
}

}  // namespace

// The ones that do the work stay out of line: inlined into callers, they would show GCC a free()
// of memory from new and a read in front of an object, and it warns on both.
[[gnu::noinline]] void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - Header;
  Uncount(*reinterpret_cast<size_t*>(block));
  std::free(block);
}
void operator delete[](void* p) noexcept {
  operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
  operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  operator delete(p);
}

[[gnu::noinline]] void* operator new(size_t size, std::align_val_t al) {
  if (void* p = AllocateAligned(size, al)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t al) {
  return operator new(size, al);
}
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, al);
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, al);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
  if (!p) return;
  auto* q = static_cast<unsigned char*>(p);
  const size_t size = *reinterpret_cast<size_t*>(q - sizeof(size_t));
  const size_t align = *reinterpret_cast<size_t*>(q - 2 * sizeof(size_t));
  Uncount(size);
  std::free(q - align);
}
void operator delete[](void* p, std::align_val_t al) noexcept {
  operator delete(p, al);
}
void operator delete(void* p, size_t, std::align_val_t al) noexcept {
  operator delete(p, al);
}
void operator delete[](void* p, size_t, std::align_val_t al) noexcept {
  operator delete(p, al);
}
void operator delete(void* p, std::align_val_t al, const std::nothrow_t&) noexcept {
  operator delete(p, al);
}
void operator delete[](void* p, std::align_val_t al, const std::nothrow_t&) noexcept {
  operator delete(p, al);
}
