// Integer helpers shared by the layout code: rounding of shares and saturating size arithmetic.
// Sizes are 32-bit; sums are taken in 64 bits and clamped where they are stored.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Quire {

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
inline constexpr int32_t SatSub(int32_t a, int32_t b) {
  return ClampToInt32(int64_t(a) - b);
}

}  // namespace Quire
