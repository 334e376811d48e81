// A widget that scrolls a virtual page larger than its client area: a vertical position in
// steps of VStep pixels, a horizontal one in pixels, the Win32 range rules of its two bars,
// pixel scrolling of the client area and child widgets that keep their page top in their Tag.
//
// The client area is a child widget of its own, the viewport (as in QAbstractScrollArea): it
// covers exactly the client rectangle, receives the paint events (handed to Paint) and holds
// the page's child widgets, so nothing they paint reaches the bars. Viewport coordinates are
// client coordinates. Mouse events on the viewport go on to the scroller as Qt propagates
// them (event filters and handlers of the scroller see them, in client coordinates).
#pragma once

#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Export.h"

class QPainter;

namespace Quire {

// What the window system keeps for one bar. The bar itself only mirrors it.
struct TScrollInfo {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Page = 0;
  int32_t Pos = 0;
  // The largest position: Max - (Page - 1), never below Min.
  int32_t LastPos() const {
    const int64_t page = Page > 1 ? int64_t(Page) - 1 : 0;
    const int64_t last = int64_t(Max) - page;
    return last > Min ? int32_t(last) : Min;
  }
  // Whether the page leaves anything to scroll; a bar that cannot scroll stays visible, disabled.
  bool CanScroll() const { return Min < LastPos(); }
};

class TPaneScrollerPrivate;

class VELLUM_EXPORT TPaneScroller : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool Tracking READ GetTracking WRITE SetTracking)
  Q_PROPERTY(bool VScrollVisible READ GetVScrollVisible WRITE SetVScrollVisible)

 public:
  explicit TPaneScroller(QWidget* parent = nullptr);
  ~TPaneScroller() override;

  // Client area: the widget minus the bars.
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  QRect ClientRect() const { return QRect(0, 0, ClientWidth(), ClientHeight()); }
  // The client area's widget: parent of the page's child widgets.
  QWidget* Viewport() const;

  // A page `width` pixels wide whose last vertical step is `lastStep`: both bars' ranges for
  // the client size, the positions held to them.
  void UpdateScrollBars(int32_t width, int32_t lastStep);
  // Position setters: clamped to the bar's range; a change moves the pixels and the children.
  void SetVPos(int32_t newPos);
  void SetHPos(int32_t newPos);
  void ScrollTo(int32_t y);  // y in page pixels
  int32_t GetVScrollPos() const { return GetVPos(); }
  void SetVScrollPos(int32_t n) { SetVPos(n); }
  int32_t GetVScrollMax();
  bool GetVScrollVisible() const;
  void SetVScrollVisible(bool value);
  bool GetTracking() const;
  void SetTracking(bool value);
  // The names uic writes for these properties of a form.
  Q_INVOKABLE void setVScrollVisible(bool value) { SetVScrollVisible(value); }
  Q_INVOKABLE void setTracking(bool value) { SetTracking(value); }
  // TabStop: whether Tab reaches the control (focus policy strong or click).
  bool GetTabStop() const;
  void SetTabStop(bool value);

  // Child widgets keep their true page top in Tag and sit at it held to -10000 .. 10000
  // (ClampChildTop). UpdateChildren re-applies that rule; ScrollChildren shifts Tag by dy and
  // the left by dx. Page children are the child widgets of the viewport and of the scroller
  // itself, bars and windows excepted.
  void UpdateChildren();
  void ScrollChildren(int32_t dx, int32_t dy);

  // The bars' state as the window system would report it.
  const TScrollInfo& VertInfo() const;
  const TScrollInfo& HorzInfo() const;
  QScrollBar* VertBar() const;
  QScrollBar* HorzBar() const;
  // Whether the window creation step has run.
  bool HandleAllocated() const;
  // Runs the creation step if it has not run yet.
  void HandleNeeded();

  // Runs after every change of the vertical position (nothing in the engine sets it).
  const std::function<void(TPaneScroller*)>& GetOnVScroll() const;
  void SetOnVScroll(std::function<void(TPaneScroller*)> handler);

  // The scrolling state, read here; only the setters above change it.
  int32_t GetVStep() const;
  int32_t GetVPos() const;
  int32_t GetHPos() const;
  int32_t GetPageWidth() const;
  int32_t GetLastVStep() const;

 signals:
  // The position changed: the page point (x, y), in pixels, now shows at the client's top left.
  void scrolled(int x, int y);

 protected:
  // The area `clip` (client coordinates) of the client area is to be painted.
  virtual void Paint(QPainter& painter, const QRect& clip);

  // The view's colour; an unset colour is the palette's Base (the system window colour).
  QColor Color() const;
  void SetColorValue(const QColor& color);
  bool ColorIsSet() const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Q_DECLARE_PRIVATE(TPaneScroller)
  std::unique_ptr<TPaneScrollerPrivate> d_ptr;
};

}  // namespace Quire
