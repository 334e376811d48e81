// The drawing surface the engine paints on. The base keeps the brush, the pen and the font;
// a backend supplies the three primitives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace Platform {

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TColor GetBrushColor() const { return BrushColor; }
  void SetBrushColor(TColor color) { BrushColor = color & 0xFFFFFF; }
  void SetPenColor(TColor color) { PenColor = color & 0xFFFFFF; }
  TPoint GetPenPos() const { return PenPos; }
  void MoveTo(int32_t x, int32_t y) { PenPos = {x, y}; }
  TFont& Font() { return CanvasFont; }
  // The service the texts being drawn were measured with: a page sets its own while it paints;
  // the fixed metrics otherwise.
  TTextMeasurer& Measurer() const { return PageMeasurer ? *PageMeasurer : Fixed; }
  TTextMeasurer* PageMeasurerSet() const { return PageMeasurer; }
  void SetMeasurer(TTextMeasurer* measurer) { PageMeasurer = measurer; }

  // Fills with the brush colour; right and bottom edges excluded.
  virtual void FillRect(const TRect& rect) = 0;
  // A one-pixel line in the pen colour from the pen position to (x, y), the end point
  // excluded; the pen is left at (x, y).
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // `text` in Font() with its top-left corner at (x, y), on the brush colour.
  virtual void TextOut(int32_t x, int32_t y, std::string_view text) = 0;
  // As TextOut after Font().Assign(font). A backend may draw in `font` without taking it over,
  // which leaves Font() as it was: a page's words change font every few words.
  virtual void TextOutIn(int32_t x, int32_t y, std::string_view text, const TFont& font) {
    CanvasFont.Assign(font);
    TextOut(x, y, text);
  }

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
  TTextMeasurer* PageMeasurer = nullptr;
  mutable TFixedMetrics Fixed;
};

// The pixels of a one-pixel line from (x0, y0) to (x1, y1), the end point excluded, that lie in
// `clip`; `plot(x, y)` runs for each. Pixel i of n steps the major axis by i and the minor one
// by round(i * minor / n), halves away from the start (what the incremental error walk draws).
// Every backend draws lines with this walk, so all of them hit the same pixels. Only the steps
// whose major coordinate lies in the clip are walked.
template <class F>
void ForEachLinePixel(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const TRect& clip, F&& plot) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady;
  if (n == 0) return;
  const int64_t minor = xMajor ? ady : adx;
  const int64_t sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int64_t majorLo = xMajor ? clip.Left : clip.Top, majorHi = xMajor ? clip.Right : clip.Bottom;
  const int64_t minorLo = xMajor ? clip.Top : clip.Left, minorHi = xMajor ? clip.Bottom : clip.Right;
  int64_t first, last;  // i in [first, last)
  if (sMajor > 0) {
    first = std::max<int64_t>(0, majorLo - major0);
    last = std::min<int64_t>(n, majorHi - major0);
  } else {
    first = std::max<int64_t>(0, major0 - (majorHi - 1));
    last = std::min<int64_t>(n, major0 - majorLo + 1);
  }
  __extension__ typedef __int128 TWide;  // 2 * i * minor passes 64 bits on long lines
  for (int64_t i = first; i < last; ++i) {
    const int64_t m = int64_t((TWide(2) * i * minor + n) / (TWide(2) * n));
    const int64_t a = major0 + sMajor * i, b = minor0 + sMinor * m;
    if (b < minorLo || b >= minorHi) continue;
    if (xMajor)
      plot(a, b);
    else
      plot(b, a);
  }
}

}  // namespace Platform
