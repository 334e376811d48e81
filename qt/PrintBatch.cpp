#include "qt/PrintBatch.h"

#include <QPainter>
#include <algorithm>

namespace QuireQt {

namespace {

// Cells wide and short: rules and lines of text are wide and short, and a shape is compared only
// with the shapes of the cells it reaches.
constexpr int CellWidth = 64, CellHeight = 8;
// Past so many groups a new colour or face would cost a long search: what is gathered is drawn.
constexpr size_t MaxGroups = 64;
// Shapes piled on one spot would make each new one pass them all: past so many in a cell, what
// is gathered is drawn.
constexpr uint8_t MaxPerCell = 64;

}  // namespace

TPrintBatch::TPrintBatch(QPainter& painter, QRect area)
    : Painter(painter),
      Area(area.normalized()),
      Columns(std::max(1, (Area.width() + CellWidth - 1) / CellWidth)),
      Rows(std::max(1, (Area.height() + CellHeight - 1) / CellHeight)),
      Cells(size_t(Columns) * size_t(Rows), None),
      Counts(Cells.size(), 0) {}

template <class F>
void TPrintBatch::ForCells(const QRect& box, F&& f) const {
  const QRect in = box.intersected(Area);
  if (in.isEmpty()) return;
  const int c0 = (in.left() - Area.left()) / CellWidth, c1 = (in.right() - Area.left()) / CellWidth;
  const int r0 = (in.top() - Area.top()) / CellHeight, r1 = (in.bottom() - Area.top()) / CellHeight;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (!f(size_t(r) * size_t(Columns) + size_t(c))) return;
}

uint32_t TPrintBatch::GroupOf(bool glyph, const QColor& color, const QRawFont* font) {
  for (size_t i = Groups.size(); i-- > 0;) {
    const TGroup& g = Groups[i];
    if (g.Glyph == glyph && g.Color == color && (!glyph || g.Font == *font)) return uint32_t(i);
  }
  if (Groups.size() >= MaxGroups) Flush();
  TGroup& g = Groups.emplace_back();
  g.Glyph = glyph;
  g.Color = color;
  if (glyph) g.Font = *font;
  return uint32_t(Groups.size() - 1);
}

TPrintBatch::TPlace TPrintBatch::PlaceOf(const QRect& box, uint32_t group) const {
  // Fills are drawn before glyphs: a glyph may lie on any fill, a fill on nothing of another
  // group; glyphs of one group are drawn in the order they came.
  const bool glyph = Groups[group].Glyph;
  TPlace place = TPlace::Joins;
  bool first = true;
  ForCells(box, [&](size_t cell) {
    if (Counts[cell] >= MaxPerCell) {
      place = TPlace::Follows;
      return false;
    }
    for (uint32_t i = Cells[cell]; i != None; i = Entries[i].Next) {
      const TShape& e = Shapes[Entries[i].Shape];
      if (e.Group == group) {
        // A shape within one of its own group's fills adds nothing, unless it must follow
        // another.
        if (first && !glyph && e.Box.contains(box)) place = TPlace::Covered;
        continue;
      }
      if (glyph && !Groups[e.Group].Glyph) continue;
      if (e.Box.intersects(box)) {
        place = TPlace::Follows;
        return false;
      }
    }
    first = false;
    return true;
  });
  return place;
}

void TPrintBatch::Keep(const QRect& box, uint32_t group) {
  const uint32_t shape = uint32_t(Shapes.size());
  Shapes.push_back({box, group});
  ForCells(box, [&](size_t cell) {
    uint32_t& last = Cells[cell];
    if (last == None) Used.push_back(uint32_t(cell));
    ++Counts[cell];
    Entries.push_back({shape, last});
    last = uint32_t(Entries.size() - 1);
    return true;
  });
}

void TPrintBatch::Fill(const QRect& rect, const QColor& color) {
  if (rect.isEmpty()) return;
  uint32_t group = GroupOf(false, color, nullptr);
  const TPlace place = PlaceOf(rect, group);
  if (place == TPlace::Covered) return;
  if (place == TPlace::Follows) {
    Flush();
    group = GroupOf(false, color, nullptr);
  }
  Groups[group].Rects.push_back(rect);
  Keep(rect, group);
}

void TPrintBatch::Glyphs(const QList<QGlyphRun>& runs, QPointF origin, const QRect& ink,
                         const QColor& color) {
  for (const QGlyphRun& run : runs) {
    const QRawFont font = run.rawFont();
    uint32_t group = GroupOf(true, color, &font);
    if (PlaceOf(ink, group) == TPlace::Follows) {
      Flush();
      group = GroupOf(true, color, &font);
    }
    TGroup& g = Groups[group];
    g.Indexes.append(run.glyphIndexes());
    for (const QPointF& p : run.positions()) g.Positions.push_back(origin + p);
    Keep(ink, group);
  }
}

void TPrintBatch::Flush() {
  if (Groups.empty()) return;
  Painter.save();
  Painter.setPen(Qt::NoPen);
  // Each fill stays a path of its own, as viewers snap a lone rectangle to their pixels (thin
  // rules stay sharp); untransformed, so that none sets up a transform of its own.
  const QTransform world = Painter.worldTransform();
  Painter.setWorldTransform(QTransform());
  for (TGroup& g : Groups) {
    if (g.Glyph || g.Rects.isEmpty()) continue;
    Painter.setBrush(g.Color);
    for (const QRect& r : g.Rects) Painter.drawRect(world.mapRect(QRectF(r)));
  }
  Painter.setWorldTransform(world);
  Painter.setBrush(Qt::NoBrush);
  for (TGroup& g : Groups) {
    if (!g.Glyph || g.Indexes.isEmpty()) continue;
    Painter.setPen(g.Color);
    QGlyphRun run;
    run.setRawFont(g.Font);
    run.setGlyphIndexes(g.Indexes);
    run.setPositions(g.Positions);
    Painter.drawGlyphRun(QPointF(0, 0), run);
  }
  Painter.restore();
  Groups.clear();
  for (uint32_t cell : Used) {
    Cells[cell] = None;
    Counts[cell] = 0;
  }
  Used.clear();
  Entries.clear();
  Shapes.clear();
}

}  // namespace QuireQt
