// The bounds on the geometry a page writes into a widget, whatever property carries it.
//
// A page may come from anywhere, and Qt's styles paint a widget through an image of its full
// size: a button of 30000 x 30000 costs seconds and gigabytes on every paint, and a position
// near the int range overflows Qt's own rectangle arithmetic. So what a page writes is held to:
// - positions: -10000 .. 10000, the window system's range that the scroller also holds its
//   children's tops to;
// - sizes: each side 0 .. 10000, and the whole at most 4096 x 4096 pixels (an image of 64 MB);
//   when a write would pass that area, the side being written gives way.
// Positions that the layout gives a placed widget are not page values: they only keep clear of
// the int range (SafePosition), so the scroller can still move a far widget back exactly.
#pragma once

#include <QMetaProperty>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <QWidget>
#include <cstdint>

namespace QuireQt {

inline constexpr int32_t MaxPagePosition = 10000;
inline constexpr int32_t MaxPageSide = 10000;
inline constexpr int64_t MaxPageArea = int64_t(4096) * 4096;

// A position a page writes.
int32_t BoundPosition(int64_t value);
// One side of a size a page writes, next to the `other` side it will stand with.
int32_t BoundSide(int64_t side, int64_t other);
// A size a page writes: the width held first, then the height gives way to the area.
QSize BoundSize(QSize size);
QPoint BoundPoint(QPoint point);
QRect BoundRect(QRect rect);

// A position the layout gives a widget: held to +-2^30, far beyond any page yet clear of the
// overflow of Qt's x + width.
int32_t SafePosition(int64_t value);

// Holds a widget's size and minimum size to the page bounds now (after polishing it, so that
// a style sheet it was given has taken effect).
void HoldToPageBounds(QWidget& widget);

// Keeps the widgets a page wrote to within the page bounds for as long as it exists: a style
// sheet's min-width, a later polish or any other way the widget grows past them is undone as
// the widget is resized, before it paints. Widgets no page wrote to are never touched.
class TPageGeometryGuard final : public QObject {
 public:
  // Holds `widget` now and from now on.
  void Hold(QWidget& widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Holding = false;
};

// Bounds `value`, about to be written into the Qt property `prop` of `widget`, when that property
// places or sizes the widget: every QPoint, QSize and QRect property, and QWidget's minimum and
// maximum width and height. Any other property's value is left alone.
void BoundGeometryWrite(const QWidget& widget, const QMetaProperty& prop, QVariant& value);

}  // namespace QuireQt
