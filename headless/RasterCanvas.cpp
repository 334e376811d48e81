/*
 * Draws filled rectangles, lines and text boxes into one row-major pixel array. FillRect and
 * TextOut paint through Fill, which clips to the image, while LineTo writes pixels itself within
 * ClipRect. Nothing is blended, so later drawing replaces earlier.
 */
#include "headless/RasterCanvas.h"

#include <algorithm>

#include "platform/TextMeasure.h"

namespace Headless {

using Platform::TColor;

// FWidth and FHeight are declared before FPixels, so the array is sized from the clamped values; a
// negative side gives an empty image.
TRasterCanvas::TRasterCanvas(int32_t width, int32_t height, TColor background)
    : FWidth(std::max(width, 0)),
      FHeight(std::max(height, 0)),
      FPixels(size_t(FWidth) * size_t(FHeight), background & 0xFFFFFF) {}

TColor TRasterCanvas::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0xFFFFFFFFu;
  return FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
}

// Right and bottom are excluded. The edges are 64-bit so that callers can add an extent to a
// 32-bit position without overflow.
void TRasterCanvas::Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, TColor color) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, FWidth);
  bottom = std::min<int64_t>(bottom, FHeight);
  for (int64_t row = top; row < bottom; ++row) {
    TColor* line = FPixels.data() + size_t(row) * size_t(FWidth);
    // A cell one pixel wide arrives with right one less than left; the max turns that into an
    // empty range.
    std::fill(line + left, line + std::max(left, right), color);
  }
}

void TRasterCanvas::FillRect(const Platform::TRect& rect) {
  Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, BrushColor);
}

void TRasterCanvas::LineTo(int32_t x, int32_t y) {
  const Platform::TPoint from = PenPos;
  // The pen moves even when the whole line is clipped away.
  PenPos = {x, y};
  Platform::ForEachLinePixel(from.x, from.y, x, y, ClipRect(), [this](int64_t px, int64_t py) {
    FPixels[size_t(py) * size_t(FWidth) + size_t(px)] = PenColor;
  });
}

void TRasterCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  Platform::TTextMeasurer& measurer = Measurer();
  const Platform::TPoint box = measurer.TextExtent(text, CanvasFont);
  Fill(x, y, int64_t(x) + box.x, int64_t(y) + box.y, BrushColor);
  // Nothing of the cells can show outside the box.
  if (y >= FHeight || int64_t(y) + box.y <= 0 || x >= FWidth || int64_t(x) + box.x <= 0) return;
  const TColor ink = CanvasFont.GetColor() & 0xFFFFFF;
  int64_t cx = x;
  const Platform::TTextEncoding encoding = CanvasFont.GetEncoding();
  // One cell per character: a byte in Windows-1252, a code point (or a bad sequence) in UTF-8.
  for (size_t i = 0; i < text.size();) {
    const size_t length = Platform::CharacterPiece(text, i, 1, encoding);
    const int64_t advance = measurer.TextExtent(text.substr(i, length), CanvasFont).x;
    // With x and y 0, advance 8 and height 13, ink covers columns 1 to 6 and rows 1 to 11.
    if (text[i] != ' ') Fill(cx + 1, int64_t(y) + 1, cx + advance - 1, int64_t(y) + box.y - 1, ink);
    cx += advance;
    i += length;
    if (cx >= FWidth) break;  // the rest lies right of the image
  }
}

}  // namespace Headless
