// The drawing surface the engine paints on. The base keeps the brush, the pen and the font;
// a backend supplies the three primitives.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/Font.h"
#include "platform/Types.h"

namespace Platform {

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TColor GetBrushColor() const { return BrushColor; }
  void SetBrushColor(TColor color) { BrushColor = color & 0xFFFFFF; }
  TColor GetPenColor() const { return PenColor; }
  void SetPenColor(TColor color) { PenColor = color & 0xFFFFFF; }
  TPoint GetPenPos() const { return PenPos; }
  void MoveTo(int32_t x, int32_t y) { PenPos = {x, y}; }
  TFont& Font() { return CanvasFont; }

  // Fills with the brush colour; right and bottom edges excluded.
  virtual void FillRect(const TRect& rect) = 0;
  // A one-pixel line in the pen colour from the pen position to (x, y), the end point
  // excluded; the pen is left at (x, y).
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // `text` in Font() with its top-left corner at (x, y), on the brush colour.
  virtual void TextOut(int32_t x, int32_t y, std::string_view text) = 0;

  // The area being painted, in canvas coordinates; painting may skip what lies outside it.
  virtual TRect ClipRect() const {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return {lo, lo, hi, hi};
  }

 protected:
  TColor BrushColor = 0xFFFFFF;
  TColor PenColor = 0;
  TPoint PenPos;
  TFont CanvasFont;
};

}  // namespace Platform
