// What a printed page paints, gathered: Qt's PDF engine costs per call (each call sets up the
// device's state and writes its own operators), so the fills of one colour and the glyphs of one
// face and colour are drawn in one call each. A shape joins the gathered ones only if it need not
// lie above a gathered shape it overlaps that would be drawn after it; otherwise what is gathered
// is drawn first. The page looks as when every shape is drawn in turn.
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

namespace QuireQt {

class TPrintBatch {
 public:
  // `area`: what the painter paints, in its coordinates; shapes outside it are not kept apart.
  TPrintBatch(QPainter& painter, QRect area);
  TPrintBatch(const TPrintBatch&) = delete;
  TPrintBatch& operator=(const TPrintBatch&) = delete;

  // An opaque fill of `rect` (within the area).
  void Fill(const QRect& rect, const QColor& color);
  // The glyphs of `runs`, their positions taken from `origin`, inking at most `ink`.
  void Glyphs(const QList<QGlyphRun>& runs, QPointF origin, const QRect& ink, const QColor& color);
  // Draws what is gathered: every fill, then every glyph. The painter's state is as before.
  void Flush();

 private:
  struct TGroup {
    bool Glyph = false;
    QColor Color;
    QRawFont Font;
    QList<QRect> Rects;
    QList<quint32> Indexes;
    QList<QPointF> Positions;
  };
  struct TShape {
    QRect Box;
    uint32_t Group;
  };
  struct TEntry {
    uint32_t Shape;
    uint32_t Next;  // the cell's entry before it, or None
  };
  static constexpr uint32_t None = ~0u;

  uint32_t GroupOf(bool glyph, const QColor& color, const QRawFont* font);
  enum class TPlace {
    Joins,    // gathered with its group
    Follows,  // over a gathered shape that its group's call would draw later: that is drawn first
    Covered,  // a fill within a gathered fill of its colour, with nothing of another group on it
  };
  TPlace PlaceOf(const QRect& box, uint32_t group) const;
  void Keep(const QRect& box, uint32_t group);
  template <class F>
  void ForCells(const QRect& box, F&& f) const;

  QPainter& Painter;
  QRect Area;
  int Columns, Rows;
  // Gathered shapes by the cells of a grid over the area they reach: each cell's last entry,
  // which links to the cell's earlier ones.
  std::vector<uint32_t> Cells;
  std::vector<uint8_t> Counts;  // entries per cell, up to MaxPerCell
  std::vector<TEntry> Entries;
  std::vector<TShape> Shapes;
  std::vector<uint32_t> Used;
  std::vector<TGroup> Groups;
};

}  // namespace QuireQt
