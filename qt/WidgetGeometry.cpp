/*
 * Clamps the positions, sides and areas of widget geometry, both before a property write and while
 * a widget lives. BoundGeometryWrite picks the clamp by the type held in the variant, then by
 * property name for values that convert to a number. The guard covers growth by other routes: Hold
 * corrects a widget at once and filters its events, and a later Resize past the bounds runs
 * HoldToPageBounds again.
 */
#include "qt/WidgetGeometry.h"

#include <QEvent>
#include <algorithm>
#include <cstring>

namespace QuireQt {

namespace {

int32_t ClampSide(int64_t side) {
  return int32_t(std::clamp<int64_t>(side, 0, MaxPageSide));
}

// QWidget's int properties that size it, and whether the widget grows to them.
enum class TSizeLimit { None, MinimumWidth, MinimumHeight, MaximumSide };

TSizeLimit SizeLimitOf(const QMetaProperty& prop) {
  // A subclass property that reuses one of these names is not matched, since its enclosing class
  // differs.
  if (prop.enclosingMetaObject() != &QWidget::staticMetaObject) return TSizeLimit::None;
  const char* name = prop.name();
  if (std::strcmp(name, "minimumWidth") == 0) return TSizeLimit::MinimumWidth;
  if (std::strcmp(name, "minimumHeight") == 0) return TSizeLimit::MinimumHeight;
  if (std::strcmp(name, "maximumWidth") == 0 || std::strcmp(name, "maximumHeight") == 0)
    return TSizeLimit::MaximumSide;
  return TSizeLimit::None;
}

bool IsMaximumSize(const QMetaProperty& prop) {
  return prop.enclosingMetaObject() == &QWidget::staticMetaObject &&
         std::strcmp(prop.name(), "maximumSize") == 0;
}

}  // namespace

int32_t BoundPosition(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, -MaxPagePosition, MaxPagePosition));
}

int32_t BoundSide(int64_t side, int64_t other) {
  const int32_t bounded = ClampSide(side);
  const int64_t across = ClampSide(other);
  // A zero other side skips the division. For 10000 beside 10000 the product 100000000 passes
  // 16777216, so this side becomes 16777216 / 10000 = 1677.
  if (across > 0 && int64_t(bounded) * across > MaxPageArea) return int32_t(MaxPageArea / across);
  return bounded;
}

QSize BoundSize(QSize size) {
  const int32_t w = ClampSide(size.width());
  return QSize(w, BoundSide(size.height(), w));
}

QPoint BoundPoint(QPoint point) {
  return QPoint(BoundPosition(point.x()), BoundPosition(point.y()));
}

QRect BoundRect(QRect rect) {
  // Read through 64 bits: a rectangle that reached Qt unbounded may already hold a wrapped edge.
  const int64_t w = int64_t(rect.right()) - rect.left() + 1, h = int64_t(rect.bottom()) - rect.top() + 1;
  // The sides are clamped before they narrow to int, which could otherwise wrap; BoundSize then
  // applies the area limit.
  const QSize size = BoundSize(
      QSize(int(std::clamp<int64_t>(w, 0, MaxPageSide)), int(std::clamp<int64_t>(h, 0, MaxPageSide))));
  return QRect(BoundPoint(rect.topLeft()), size);
}

int32_t SafePosition(int64_t value) {
  constexpr int64_t Limit = int64_t(1) << 30;
  return int32_t(std::clamp<int64_t>(value, -Limit, Limit));
}

void HoldToPageBounds(QWidget& widget) {
  widget.ensurePolished();
  const QSize minimum = widget.minimumSize();
  // The minimum goes first: Qt does not resize a widget below its minimum size, so an oversized
  // minimum would defeat the resize further down.
  if (const QSize bounded = BoundSize(minimum); bounded != minimum) widget.setMinimumSize(bounded);
  const QSize size = widget.size();
  if (const QSize bounded = BoundSize(size); bounded != size) widget.resize(bounded);
}

void TPageGeometryGuard::Hold(QWidget& widget) {
  widget.removeEventFilter(this);  // installed once
  widget.installEventFilter(this);
  HoldToPageBounds(widget);
}

bool TPageGeometryGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && !Holding && watched->isWidgetType()) {
    auto& widget = *static_cast<QWidget*>(watched);
    if (BoundSize(widget.size()) != widget.size()) {
      // The resize below sends its own Resize event, which finds the size bounded.
      Holding = true;
      HoldToPageBounds(widget);
      Holding = false;
    }
  }
  // False lets the widget still receive the event.
  return false;
}

void BoundGeometryWrite(const QWidget& widget, const QMetaProperty& prop, QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QPoint:
      value = BoundPoint(value.toPoint());
      return;
    case QMetaType::QSize:
      if (IsMaximumSize(prop)) {
        // A maximum never grows the widget: only its sides are held.
        const QSize s = value.toSize();
        value = QSize(ClampSide(s.width()), ClampSide(s.height()));
      } else {
        value = BoundSize(value.toSize());
      }
      return;
    case QMetaType::QRect:
      value = BoundRect(value.toRect());
      return;
    default:
      break;
  }
  const TSizeLimit limit = SizeLimitOf(prop);
  if (limit == TSizeLimit::None) return;
  bool ok = false;
  const qlonglong n = value.toLongLong(&ok);
  if (!ok) return;  // not a number: Qt's own conversion decides
  switch (limit) {
    case TSizeLimit::MinimumWidth:
      // The new minimum is weighed against the widget's current height, not its minimum height:
      // beside a height of 2000, a width of 10000 is cut to 16777216 / 2000 = 8388.
      value = QVariant(int(BoundSide(n, widget.height())));
      break;
    case TSizeLimit::MinimumHeight:
      value = QVariant(int(BoundSide(n, widget.width())));
      break;
    default:
      value = QVariant(int(ClampSide(n)));
      break;
  }
}

}  // namespace QuireQt
