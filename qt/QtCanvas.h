// The engine's drawing surface over a QPainter (normally on the view's off-screen image).
#pragma once

#include <QPainter>
#include <QRect>
#include <cstdint>
#include <string_view>

#include "platform/Canvas.h"

namespace QuireQt {

// Fills and one-pixel lines hit exactly the pixels the raster canvas hits: no antialiasing,
// right/bottom edges and line end points excluded. Coordinates are logical pixels; a painter
// scaled for a device pixel ratio draws them crisp. Work outside the clip is skipped.
class TQtCanvas final : public Platform::TCanvas {
 public:
  // `clipInCanvasCoords`: the area being painted, in the painter's (logical) coordinates.
  TQtCanvas(QPainter& painter, QRect clipInCanvasCoords);
  ~TQtCanvas() override;
  TQtCanvas(const TQtCanvas&) = delete;
  TQtCanvas& operator=(const TQtCanvas&) = delete;

  void FillRect(const Platform::TRect& rect) override;
  void LineTo(int32_t x, int32_t y) override;
  // Fills the text's box (its extent by the measuring service in force) with the brush colour,
  // then draws the glyphs in Font()'s face, size, style and colour.
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  Platform::TRect ClipRect() const override;

 private:
  void FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, const QColor& color);

  QPainter& Painter;
  Platform::TRect Clip;
  bool SavedAntialiasing;
  // What the painter was last given for text: words in a row mostly share font and colour, and
  // QPainter::setFont builds a new font for the device on every call.
  QFont TextFont;
  QColor TextColor;
  bool TextStateSet = false;
};

}  // namespace QuireQt
