// Live heap bytes, counted by replacing the global allocation functions: include it in exactly
// one file of a benchmark program. RequestedBytes is what was asked for, ChunkBytes what glibc's
// allocator would hold for the same requests, PeakRequestedBytes the highest RequestedBytes since
// the last ResetPeak.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

// Live heap bytes as requested, counted by the replaced global allocation functions. Each block
// keeps its size in a header in front of it (the header is not counted). The two that do the
// work stay out of line, as the library's own do: inlined into callers, they would show GCC a
// free() of memory from new and a read in front of an object, and it warns on both.
static std::atomic<int64_t> RequestedBytes{0};
// What glibc's allocator would hold for the same requests: 8 bytes of chunk header, 16-byte
// granules, 32 bytes at least.
static std::atomic<int64_t> ChunkBytes{0};
static std::atomic<int64_t> PeakRequestedBytes{0};
inline void ResetPeak() {
  PeakRequestedBytes = RequestedBytes.load();
}
static constexpr size_t Header = alignof(std::max_align_t);
static constexpr int64_t Chunk(size_t n) {
  return int64_t(n + 8 + 15 < 32 ? 32 : (n + 8 + 15) & ~size_t(15));
}

[[gnu::noinline]] void* operator new(size_t size) {
  // No object exceeds PTRDIFF_MAX; refusing those also keeps size + Header from wrapping.
  if (size > size_t(std::numeric_limits<std::ptrdiff_t>::max()) - Header) throw std::bad_alloc();
  auto* p = static_cast<unsigned char*>(std::malloc(size + Header));
  if (!p) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(p) = size;
  const int64_t live = RequestedBytes += int64_t(size);
  ChunkBytes += Chunk(size);
  if (live > PeakRequestedBytes) PeakRequestedBytes = live;
  return p + Header;
}
void* operator new[](size_t size) {
  return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - Header;
  const size_t size = *reinterpret_cast<size_t*>(block);
  RequestedBytes -= int64_t(size);
  ChunkBytes -= Chunk(size);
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

// The aligned forms (a page's arena takes its slabs so), counted alike: the size sits in the
// word just before the block, in front of which `align` bytes are kept.
[[gnu::noinline]] void* operator new(size_t size, std::align_val_t al) {
  const size_t align = std::max(size_t(al), Header);
  if (size > size_t(std::numeric_limits<std::ptrdiff_t>::max()) - align) throw std::bad_alloc();
  auto* p = static_cast<unsigned char*>(std::aligned_alloc(align, (size + 2 * align - 1) / align * align));
  if (!p) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(p + align - sizeof(size_t)) = size;
  *reinterpret_cast<size_t*>(p + align - 2 * sizeof(size_t)) = align;
  const int64_t live = RequestedBytes += int64_t(size);
  ChunkBytes += Chunk(size);
  if (live > PeakRequestedBytes) PeakRequestedBytes = live;
  return p + align;
}
void* operator new[](size_t size, std::align_val_t al) {
  return operator new(size, al);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
  if (!p) return;
  auto* q = static_cast<unsigned char*>(p);
  const size_t size = *reinterpret_cast<size_t*>(q - sizeof(size_t));
  const size_t align = *reinterpret_cast<size_t*>(q - 2 * sizeof(size_t));
  RequestedBytes -= int64_t(size);
  ChunkBytes -= Chunk(size);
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
