#include "qt/QtCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/TextMeasure.h"
#include "qt/QtText.h"

namespace QuireQt {

TQtCanvas::TQtCanvas(QPainter& painter, QRect clipInCanvasCoords) : Painter(painter) {
  const QRect c = clipInCanvasCoords.normalized();
  Clip = {c.left(), c.top(), c.left() + c.width(), c.top() + c.height()};
  Painter.save();
  SavedAntialiasing = Painter.testRenderHint(QPainter::Antialiasing);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setBackgroundMode(Qt::TransparentMode);
}

TQtCanvas::~TQtCanvas() {
  Painter.setRenderHint(QPainter::Antialiasing, SavedAntialiasing);
  Painter.restore();
}

Platform::TRect TQtCanvas::ClipRect() const {
  return Clip;
}

// Coordinates arrive as 32-bit values from anywhere on the page; cutting to the clip first keeps
// QRect's width arithmetic from overflowing and skips what cannot show.
void TQtCanvas::FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, const QColor& color) {
  left = std::max<int64_t>(left, Clip.Left);
  top = std::max<int64_t>(top, Clip.Top);
  right = std::min<int64_t>(right, Clip.Right);
  bottom = std::min<int64_t>(bottom, Clip.Bottom);
  if (left >= right || top >= bottom) return;
  Painter.fillRect(QRect(int(left), int(top), int(right - left), int(bottom - top)), color);
}

void TQtCanvas::FillRect(const Platform::TRect& rect) {
  FillClipped(rect.Left, rect.Top, rect.Right, rect.Bottom, QColorOf(BrushColor));
}

void TQtCanvas::LineTo(int32_t x, int32_t y) {
  const int64_t x0 = PenPos.x, y0 = PenPos.y, x1 = x, y1 = y;
  PenPos = {x, y};
  const QColor color = QColorOf(PenColor);
  if (y0 == y1) {  // a run, the end pixel excluded
    if (x1 > x0)
      FillClipped(x0, y0, x1, y0 + 1, color);
    else if (x1 < x0)
      FillClipped(x1 + 1, y0, x0 + 1, y0 + 1, color);
    return;
  }
  if (x0 == x1) {
    if (y1 > y0)
      FillClipped(x0, y0, x0 + 1, y1, color);
    else
      FillClipped(x0, y1 + 1, x0 + 1, y0 + 1, color);
    return;
  }
  // Pixel i of n (the end point, i = n, is not drawn) steps the major axis by i and the minor one
  // by round(i * minor / n), halves away from the start: the raster canvas's walk, so both draw
  // the same pixels. Only the steps whose major coordinate lies in the clip are walked.
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int64_t sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int64_t majorLo = xMajor ? Clip.Left : Clip.Top, majorHi = xMajor ? Clip.Right : Clip.Bottom;
  const int64_t minorLo = xMajor ? Clip.Top : Clip.Left, minorHi = xMajor ? Clip.Bottom : Clip.Right;
  int64_t first, last;  // i in [first, last)
  if (sMajor > 0) {
    first = std::max<int64_t>(0, majorLo - major0);
    last = std::min<int64_t>(n, majorHi - major0);
  } else {
    first = std::max<int64_t>(0, major0 - (majorHi - 1));
    last = std::min<int64_t>(n, major0 - majorLo + 1);
  }
  for (int64_t i = first; i < last; ++i) {
    const int64_t m = int64_t((__int128(2) * i * minor + n) / (__int128(2) * n));
    const int64_t a = major0 + sMajor * i, b = minor0 + sMinor * m;
    if (b < minorLo || b >= minorHi) continue;
    Painter.fillRect(xMajor ? QRect(int(a), int(b), 1, 1) : QRect(int(b), int(a), 1, 1), color);
  }
}

void TQtCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (text.empty() || x >= Clip.Right || y >= Clip.Bottom) return;
  Platform::TTextMeasurer& measurer = Platform::TextMeasurer();
  // The height needs no measuring of the text: rows above the clip are skipped cheaply.
  const int64_t height = measurer.TextExtent({}, CanvasFont).y;
  if (int64_t(y) + height <= Clip.Top) return;
  const Platform::TPoint extent = measurer.TextExtent(text, CanvasFont);
  if (int64_t(x) + extent.x <= Clip.Left) return;
  FillClipped(x, y, int64_t(x) + extent.x, int64_t(y) + extent.y, QColorOf(BrushColor));
  Painter.setFont(QFontOf(CanvasFont));
  Painter.setPen(QColorOf(CanvasFont.GetColor()));
  // Laid-out words are kept and drawn fast; QStaticText misplaces underlines and strike-outs
  // on scaled painters, so decorated words take the plain path.
  const Platform::TFontStyles style = CanvasFont.GetStyle();
  if (text.size() <= 64 && !style.Contains(Platform::fsUnderline) && !style.Contains(Platform::fsStrikeOut)) {
    Painter.drawStaticText(QPoint(x, y), StaticTextOf(text, CanvasFont));
    return;
  }
  const int baseline = int(std::min<int64_t>(int64_t(y) + QFontMetricsOf(CanvasFont).ascent(), INT32_MAX));
  if (text.size() <= TextPieceBytes) {
    Painter.drawText(QPoint(x, baseline), FromCp1252(text));
    return;
  }
  // Pieces laid end to end as the measurer measures them; only those that reach the clip are drawn.
  int64_t px = x;
  for (size_t pos = 0; pos < text.size() && px < Clip.Right; pos += TextPieceBytes) {
    const std::string_view piece = text.substr(pos, TextPieceBytes);
    const int32_t advance = PieceAdvance(piece, CanvasFont);
    if (px + advance > Clip.Left) Painter.drawText(QPoint(int(px), baseline), FromCp1252(piece));
    px += advance;
  }
}

}  // namespace QuireQt
