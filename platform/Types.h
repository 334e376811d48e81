// Basic value types shared by every layer: points, rectangles, colours.
#pragma once

#include <cstdint>

namespace Platform {

// A pixel position or size; 32-bit signed like every coordinate of the engine.
struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left/top inclusive, right/bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// 0x00BBGGRR for plain colours; mark-up colours carry 0xFF in the high byte.
using TColor = uint32_t;

}  // namespace Platform
