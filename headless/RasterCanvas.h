// A canvas on an image of 32-bit pixels (0x00BBGGRR), pixel-exact, for tests and tools that
// need no toolkit. Text is drawn as boxes: the text's box in the brush colour, then each
// non-space byte's cell, inset by one pixel, in the font colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

namespace Headless {

class TRasterCanvas final : public Platform::TCanvas {
 public:
  // Every pixel starts as `background`.
  TRasterCanvas(int32_t width, int32_t height, Platform::TColor background = 0xFFFFFF);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // The colour at (x, y); 0xFFFFFFFF outside the image.
  Platform::TColor Pixel(int32_t x, int32_t y) const;
  const std::vector<Platform::TColor>& Pixels() const { return FPixels; }

  void FillRect(const Platform::TRect& rect) override;
  // Platform::ForEachLinePixel: the end point excluded, only the part inside the image walked.
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  Platform::TRect ClipRect() const override { return {0, 0, FWidth, FHeight}; }

 private:
  void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, Platform::TColor color);

  int32_t FWidth;
  int32_t FHeight;
  std::vector<Platform::TColor> FPixels;
};

}  // namespace Headless
