// Heap use, counted by the replaced global allocation functions of HeapCount.cpp: a program that
// links the test-support library allocates through them, and these figures are its own.
#pragma once

#include <atomic>
#include <cstdint>

namespace HeapCount {

// Calls of any operator new since the start.
extern std::atomic<int64_t> Allocations;
// Live bytes as requested.
extern std::atomic<int64_t> RequestedBytes;
// What glibc's allocator would hold for the same requests: 8 bytes of chunk header, 16-byte
// granules, 32 bytes at least.
extern std::atomic<int64_t> ChunkBytes;
// The highest RequestedBytes and ChunkBytes since the last ResetPeak.
extern std::atomic<int64_t> PeakRequestedBytes;
extern std::atomic<int64_t> PeakChunkBytes;

void ResetPeak();

}  // namespace HeapCount
