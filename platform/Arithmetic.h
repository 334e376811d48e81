// Integer helpers of every layer: 32-bit clamping, saturating sums, rounding halves to even and
// the bound on pixel values read from mark-up. Sizes are 32-bit; sums are taken in 64 bits and
// clamped where they are stored.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Platform {

inline constexpr int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// Nearest integer, halves to the even one (the default rounding mode); clamped to 32 bits, NaN 0.
inline int32_t RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(std::nearbyint(x));
}

inline constexpr int32_t SatAdd(int32_t a, int32_t b) {
  return ClampToInt32(int64_t(a) + b);
}

// Pixel values from mark-up are held to this where they enter the layout, so that no sum of a
// few of them can leave 32 bits.
inline constexpr int32_t MaxPixels = 1000000;

inline constexpr int32_t ClampPixels(int32_t v) {
  return std::clamp(v, -MaxPixels, MaxPixels);
}

}  // namespace Platform
