#include "qt/QtCanvas.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <functional>

#include "platform/Encoding.h"
#include "platform/TextMeasure.h"
#include "platform/Unicode.h"
#include "qt/PrintBatch.h"
#include "qt/QtFontEntry.h"
#include "qt/QtText.h"
#include "qt/QtTextInk.h"
#include "qt/QtTextMeasurer.h"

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

void TQtCanvas::SetPrinting(qreal fontScale) {
  FontScale = fontScale;
  Printing = true;
  Batch = std::make_unique<TPrintBatch>(
      Painter, QRect(QPoint(Clip.Left, Clip.Top), QPoint(Clip.Right - 1, Clip.Bottom - 1)));
}

void TQtCanvas::Flush() {
  if (Batch) Batch->Flush();
}

size_t TQtCanvas::TShapedHash::operator()(const TShapedKey& k) const noexcept {
  const size_t a = std::hash<const void*>()(k.Text), b = std::hash<const void*>()(k.Font);
  return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2)) ^ k.Size;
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
  Fill(QRect(int(left), int(top), int(right - left), int(bottom - top)), color);
}

void TQtCanvas::Fill(const QRect& rect, const QColor& color) {
  if (Batch && color.alpha() == 255) return Batch->Fill(rect, color);
  Flush();
  Painter.fillRect(rect, color);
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
  // The shared walk, so that the raster canvas and this one hit the same pixels.
  Platform::ForEachLinePixel(x0, y0, x1, y1, Clip,
                             [&](int64_t px, int64_t py) { Fill(QRect(int(px), int(py), 1, 1), color); });
}

namespace {

bool EntryBefore(const TTextHighlight::TEntry& a, const char* text, int64_t top, int64_t left) {
  if (a.Text != text) return std::less<const char*>()(a.Text, text);
  if (a.Top != top) return a.Top < top;
  return a.Left < left;
}

}  // namespace

void TTextHighlight::Sort() {
  std::sort(Entries.begin(), Entries.end(),
            [](const TEntry& a, const TEntry& b) { return EntryBefore(a, b.Text, b.Top, b.Left); });
}

const TTextHighlight::TEntry* TTextHighlight::Find(const char* text, int32_t x, int32_t y) const {
  const int64_t left = int64_t(x) - OffsetX, top = int64_t(y) - OffsetY;
  auto it = std::lower_bound(Entries.begin(), Entries.end(), 0,
                             [&](const TEntry& e, int) { return EntryBefore(e, text, top, left); });
  return it != Entries.end() && it->Text == text && it->Top == top && it->Left == left ? &*it : nullptr;
}

void TQtCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  DrawText(x, y, text, CanvasFont);
}

void TQtCanvas::TextOutIn(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font) {
  DrawText(x, y, text, font);
}

void TQtCanvas::DrawText(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font) {
  if (text.empty()) return;
  Platform::TTextMeasurer& measurer = Measurer();
  TQtTextInk& ink = QtTextInk();
  // What is left, above and below the clip needs no measuring of the text; the early exits
  // reckon with glyphs that reach past the box, so that painting an area gives exactly what
  // painting everything gives there.
  const int64_t height = measurer.TextExtent({}, font).y;
  if (Printing && (y >= Clip.Bottom || int64_t(y) + height <= Clip.Top)) return;
  Platform::TInkOverhang rows;
  // the face alone bounds it
  const bool uniform =
      ink.FontOverhang(font, int32_t(height), measurer, rows) ||
      (Platform::IsLatin1(text) && ink.Latin1Overhang(font, int32_t(height), measurer, rows));
  if (!uniform) rows = ink.Overhang(text, font, {0, int32_t(height)}, measurer);
  if (int64_t(x) - rows.Left >= Clip.Right || int64_t(y) - rows.Top >= Clip.Bottom ||
      int64_t(y) + height + rows.Bottom <= Clip.Top)
    return;
  const Platform::TPoint extent = measurer.TextExtent(text, font);
  const int64_t reachRight = uniform ? rows.Right : ink.Overhang(text, font, extent, measurer).Right;
  const TTextHighlight::TEntry* selected = Highlight ? Highlight->Find(text.data(), x, y) : nullptr;
  const int64_t reach = std::max<int64_t>(reachRight, selected ? selected->Gap : 0);
  if (int64_t(x) + extent.x + reach <= Clip.Left) return;
  const int64_t right = int64_t(x) + extent.x, bottom = int64_t(y) + extent.y;
  if (!selected) {
    FillClipped(x, y, right, bottom, QColorOf(BrushColor));
    const QColor color = QColorOf(font.GetColor());
    if (Batch) {
      const int32_t raised = &Measurer() == &QtTextMeasurer() ? QtTextMeasurer().RaisedAscent(text, font) : 0;
      if (GatherGlyphs(x, y, text, font, color, raised)) return;
    }
    DrawGlyphs(x, y, text, font, color);
    return;
  }
  const int64_t from = std::max<int64_t>(0, selected->From);
  const int64_t to = selected->To < 0 ? extent.x : std::min<int64_t>(selected->To, extent.x);
  if (selected->Gap > 0) FillClipped(right, y, right + selected->Gap, bottom, Highlight->Background);
  if (from == 0 && to == extent.x) {  // the whole word: one pass in the selection's colours
    FillClipped(x, y, right, bottom, Highlight->Background);
    DrawGlyphs(x, y, text, font, Highlight->Foreground);
    return;
  }
  FillClipped(x, y, right, bottom, QColorOf(BrushColor));
  DrawGlyphs(x, y, text, font, QColorOf(font.GetColor()));
  if (from >= to) return;
  FillClipped(x + from, y, x + to, bottom, Highlight->Background);
  Flush();
  Painter.save();
  Painter.setClipRect(QRect(int(std::clamp<int64_t>(x + from, INT32_MIN / 2, INT32_MAX / 2)), y,
                            int(to - from), int(extent.y)),
                      Qt::IntersectClip);
  DrawGlyphs(x, y, text, font, Highlight->Foreground);
  Painter.restore();
  TextStateSet = false;  // restore() took the painter's font and pen back
}

void TQtCanvas::DrawGlyphs(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font,
                           const QColor& color) {
  Flush();
  const QFont& qfont = Printing ? PrintFontOf(font) : QFontOf(font);
  if (!TextStateSet || !qfont.isCopyOf(TextFont)) {
    Painter.setFont(qfont);
    TextFont = qfont;  // shares the data, so isCopyOf holds until the entry's font changes
  }
  if (!TextStateSet || color != TextColor) {
    Painter.setPen(color);
    TextColor = color;
  }
  TextStateSet = true;
  // A word the Qt measurer made taller for a fallback face has its baseline that much lower.
  const int32_t raised = &Measurer() == &QtTextMeasurer() ? QtTextMeasurer().RaisedAscent(text, font) : 0;
  // Laid-out words are kept and drawn fast; QStaticText misplaces underlines and strike-outs
  // on scaled painters, so decorated words take the plain path. The kept forms are laid out in
  // the screen's font, so a printed word is laid out in the printing font each time.
  const Platform::TFontStyles style = font.GetStyle();
  if (!Printing && text.size() <= 64 && !style.Contains(Platform::fsUnderline) &&
      !style.Contains(Platform::fsStrikeOut)) {
    const TPreparedText& prepared = StaticTextOf(text, font);
    const qreal top = prepared.Top + raised;
    if (top == 0)
      Painter.drawStaticText(QPoint(x, y), prepared.Text);
    else
      Painter.drawStaticText(QPointF(x, y + top), prepared.Text);
    return;
  }
  // The baseline and the pieces' advances are the screen metrics the layout used, also in print.
  const int baseline = int(std::min<int64_t>(int64_t(y) + QFontMetricsOf(font).ascent() + raised, INT32_MAX));
  const Platform::TTextEncoding encoding = font.GetEncoding();
  if (text.size() <= TextPieceBytes) {
    Painter.drawText(QPoint(x, baseline), FromPage(text, encoding));
    return;
  }
  // Pieces laid end to end as the measurer measures them; only those that reach the clip are
  // drawn, from the last that starts left of it on.
  int64_t all = 0;
  const std::vector<TQtTextMeasurer::TPieceStart>& pieces = QtTextMeasurer().PiecesOf(text, font, all);
  const auto reaching = std::partition_point(pieces.begin(), pieces.end(),
                                             [&](const auto& p) { return int64_t(x) + p.X <= Clip.Left; });
  for (auto it = reaching == pieces.begin() ? reaching : reaching - 1; it != pieces.end(); ++it) {
    const int64_t px = int64_t(x) + it->X;
    if (px >= Clip.Right) break;
    const auto next = it + 1;
    const int64_t end = next == pieces.end() ? all : next->X;
    const size_t stop = next == pieces.end() ? text.size() : next->Byte;
    const std::string_view piece = text.substr(it->Byte, stop - it->Byte);
    if (int64_t(x) + end > Clip.Left) Painter.drawText(QPoint(int(px), baseline), FromPage(piece, encoding));
  }
}

bool TQtCanvas::GatherGlyphs(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font,
                             const QColor& color, int32_t raised) {
  // Decorations are drawn by the text's own call, from its own box.
  const Platform::TFontStyles style = font.GetStyle();
  if (text.size() > TextPieceBytes || style.Contains(Platform::fsUnderline) ||
      style.Contains(Platform::fsStrikeOut))
    return false;
  const QFont& screen = QFontOf(font);
  TShaped& shaped = Shaped[{text.data(), text.size(), &font}];
  if (shaped.Text != text || !shaped.Screen.isCopyOf(screen) || shaped.Runs.isEmpty()) {
    // As QPainter::drawText lays out a text: one line from its left, in the painter's direction.
    QTextLayout layout(FromPage(text, font.GetEncoding()), PrintFontOf(font), Painter.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      layout.endLayout();
      return false;
    }
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    const QPointF up(0, line.ascent());
    for (QGlyphRun& run : runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& p : positions) p -= up;
      run.setPositions(positions);
    }
    if (runs.isEmpty()) return false;
    // The glyphs' own boxes: the run's box is the line's.
    QRectF ink;
    for (const QGlyphRun& run : runs) {
      const QRawFont raw = run.rawFont();
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
        ink |= raw.boundingRect(indexes[i]).translated(positions[i]);
    }
    // A pixel more each way for what a viewer's smoothing adds.
    shaped.Ink = ink.toAlignedRect().adjusted(-1, -1, 1, 1);
    shaped.Text.assign(text);
    shaped.Screen = screen;
    shaped.Runs = std::move(runs);
  }
  const int baseline = int(std::min<int64_t>(int64_t(y) + QFontMetricsOf(font).ascent() + raised, INT32_MAX));
  Batch->Glyphs(shaped.Runs, QPointF(x, baseline), shaped.Ink.translated(x, baseline), color);
  return true;
}

const QFont& TQtCanvas::PrintFontOf(const Platform::TFont& font) {
  const QFont& screen = QFontOf(font);
  if (!screen.isCopyOf(PrintSource)) {
    PrintSource = screen;  // shares the data, as TextFont does
    PrintFont = screen;
    PrintFont.setPointSizeF(screen.pointSizeF() * FontScale);
  }
  return PrintFont;
}

}  // namespace QuireQt
