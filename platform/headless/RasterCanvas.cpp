#include "platform/headless/RasterCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/TextMeasure.h"

namespace Headless {

using Platform::TColor;

TRasterCanvas::TRasterCanvas(int32_t width, int32_t height, TColor background)
    : FWidth(std::max(width, 0)),
      FHeight(std::max(height, 0)),
      FPixels(size_t(FWidth) * size_t(FHeight), background & 0xFFFFFF) {}

TColor TRasterCanvas::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0xFFFFFFFFu;
  return FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
}

void TRasterCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  FPixels[size_t(y) * size_t(FWidth) + size_t(x)] = color & 0xFFFFFF;
}

void TRasterCanvas::Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, TColor color) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, FWidth);
  bottom = std::min<int64_t>(bottom, FHeight);
  for (int64_t row = top; row < bottom; ++row) {
    TColor* line = FPixels.data() + size_t(row) * size_t(FWidth);
    std::fill(line + left, line + std::max(left, right), color);
  }
}

void TRasterCanvas::FillRect(const Platform::TRect& rect) {
  Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, BrushColor);
}

void TRasterCanvas::LineTo(int32_t x, int32_t y) {
  const int64_t x0 = PenPos.x, y0 = PenPos.y;
  PenPos = {x, y};
  const int64_t dx = int64_t(x) - x0, dy = int64_t(y) - y0;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  // Pixel i of n (the end point, i = n, is not drawn) steps the major axis by i and the minor
  // one by round(i * minor / n), halves away from the start: what the incremental error walk
  // draws.
  const int64_t n = xMajor ? adx : ady;
  if (n == 0) return;
  const int64_t minor = xMajor ? ady : adx;
  const int64_t sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t major0 = xMajor ? x0 : y0;
  const int64_t minor0 = xMajor ? y0 : x0;
  const int64_t majorLimit = xMajor ? FWidth : FHeight;
  const int64_t minorLimit = xMajor ? FHeight : FWidth;
  // Only the steps whose major coordinate lies in the image: at most its width or height.
  int64_t first, last;  // i in [first, last)
  if (sMajor > 0) {
    first = std::max<int64_t>(0, -major0);
    last = std::min<int64_t>(n, majorLimit - major0);
  } else {
    first = std::max<int64_t>(0, major0 - (majorLimit - 1));
    last = std::min<int64_t>(n, major0 + 1);
  }
  for (int64_t i = first; i < last; ++i) {
    const int64_t m = int64_t((__int128(2) * i * minor + n) / (__int128(2) * n));
    const int64_t a = major0 + sMajor * i;
    const int64_t b = minor0 + sMinor * m;
    if (b < 0 || b >= minorLimit) continue;
    const int64_t px = xMajor ? a : b, py = xMajor ? b : a;
    FPixels[size_t(py) * size_t(FWidth) + size_t(px)] = PenColor;
  }
}

void TRasterCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  Platform::TTextMeasurer& measurer = Platform::TextMeasurer();
  const Platform::TPoint box = measurer.TextExtent(text, CanvasFont);
  Fill(x, y, int64_t(x) + box.x, int64_t(y) + box.y, BrushColor);
  // Nothing of the cells can show outside the box.
  if (y >= FHeight || int64_t(y) + box.y <= 0 || x >= FWidth || int64_t(x) + box.x <= 0) return;
  const TColor ink = CanvasFont.GetColor() & 0xFFFFFF;
  int64_t cx = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t advance = measurer.TextExtent(text.substr(i, 1), CanvasFont).x;
    if (text[i] != ' ') Fill(cx + 1, int64_t(y) + 1, cx + advance - 1, int64_t(y) + box.y - 1, ink);
    cx += advance;
    if (cx >= FWidth) break;  // the rest lies right of the image
  }
}

}  // namespace Headless
