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

class QPainter;

namespace Quire {

// Win32 scroll codes, as carried by WMHScroll / WMVScroll.
enum TScrollCode : int32_t {
  SB_LINEUP = 0,
  SB_LINELEFT = 0,
  SB_LINEDOWN = 1,
  SB_LINERIGHT = 1,
  SB_PAGEUP = 2,
  SB_PAGELEFT = 2,
  SB_PAGEDOWN = 3,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_LEFT = 6,
  SB_BOTTOM = 7,
  SB_RIGHT = 7,
  SB_ENDSCROLL = 8,
};

// What the window system keeps for one bar. The bar itself only mirrors it.
struct TScrollInfo {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Page = 0;
  int32_t Pos = 0;
  // The largest position: Max - (Page - 1), never below Min.
  int32_t LastPos() const;
  // Whether the page leaves anything to scroll; a bar that cannot scroll stays visible, disabled.
  bool CanScroll() const { return Min < LastPos(); }
};

class TPaneScroller : public QWidget {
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
  QWidget* Viewport() const { return ViewportWidget; }

  // A page `width` pixels wide whose last vertical step is `lastStep`: both bars' ranges for
  // the client size, the positions held to them.
  void UpdateScrollBars(int32_t width, int32_t lastStep);
  // Position setters: clamped to the bar's range; a change moves the pixels and the children.
  void SetVPos(int32_t newPos);
  void SetHPos(int32_t newPos);
  void ScrollTo(int32_t y);  // y in page pixels
  int32_t GetVScrollPos() const { return VPos; }
  void SetVScrollPos(int32_t n) { SetVPos(n); }
  int32_t GetVScrollMax();
  bool GetVScrollVisible() const { return VScrollVisible; }
  void SetVScrollVisible(bool value);
  bool GetTracking() const { return Tracking; }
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

  void WMHScroll(int32_t code, int32_t thumbPos);
  void WMVScroll(int32_t code, int32_t thumbPos);
  // Takes a Qt key (modifiers are not looked at); true when the key scrolls.
  bool WMKeyDown(int key);

  // The bars' state as the window system would report it.
  const TScrollInfo& VertInfo() const { return VInfo; }
  const TScrollInfo& HorzInfo() const { return HInfo; }
  QScrollBar* VertBar() const { return VBar; }
  QScrollBar* HorzBar() const { return HBar; }
  // Whether the window creation step has run.
  bool HandleAllocated() const { return Created; }
  // Runs the creation step if it has not run yet.
  void HandleNeeded();

  // Runs after every change of the vertical position (nothing in the engine sets it).
  std::function<void(TPaneScroller*)> OnVScroll;

 signals:
  // The position changed: the page point (x, y), in pixels, now shows at the client's top left.
  void scrolled(int x, int y);

 public:
  // The scrolling state, read here; only the setters above change it.
  int32_t GetVStep() const { return VStep; }
  int32_t GetVPos() const { return VPos; }
  int32_t GetHPos() const { return HPos; }
  int32_t GetPageWidth() const { return PageWidth; }
  int32_t GetLastVStep() const { return LastVStep; }

 protected:
  // Fields of the scrolling window, open to the classes built on it.
  bool Tracking = true;
  bool VScrollVisible = true;
  int32_t VStep = 0;
  int32_t HPos = 0;
  int32_t VPos = 0;
  int32_t PageWidth = 0;
  int32_t LastVStep = 0;

  // The window's creation step: VStep 10, both positions 0, bars for the client size.
  virtual void CreateWnd();
  // The area `clip` (client coordinates) of the client area is to be painted.
  virtual void WMEraseBkgnd(QPainter& painter, const QRect& clip);
  virtual void Paint(QPainter& painter, const QRect& clip);
  // The client area changed size (a resize, or the vertical bar shown or hidden).
  virtual void WMSize() {}

  // The view's colour; an unset colour is the palette's Base (the system window colour).
  QColor Color() const;
  void SetColorValue(const QColor& color);
  bool ColorIsSet() const { return ExplicitColor.isValid(); }
  int32_t Step() const { return VStep > 0 ? VStep : 1; }

  void paintEvent(QPaintEvent* event) override;
  // The viewport's paint event: erases and paints each rectangle of its region.
  virtual void ViewportPaintEvent(QPaintEvent* event);
  // A child of the viewport has a new size hint.
  virtual void ViewportLayoutRequest() {}
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 protected:
  // Emits scrolled for the current position.
  void NotifyScrolled();

 private:
  void WMScroll(bool vertical, int32_t code, int32_t thumbPos);
  bool ScrollTarget(int32_t code, int32_t thumbPos, int64_t pos, int64_t line, int64_t last,
                    int64_t& target) const;
  void SetBarInfo(bool vertical, const TScrollInfo* info, bool posOnly, int32_t pos);
  void MirrorBar(bool vertical);
  void LayoutBars();
  int32_t BarExtent() const;
  void BarAction(bool vertical, int action);
  void BarValueChanged(bool vertical, int value);
  void BarMoved(bool vertical, int value);
  bool IsPageChild(const QObject* child) const;
  QWidgetList PageChildren() const;
  void ScrollClient(int32_t dx, int32_t dy);

  friend class TPaneViewport;
  QScrollBar* VBar;
  QScrollBar* HBar;
  QWidget* ViewportWidget;
  TScrollInfo VInfo;
  TScrollInfo HInfo;
  QColor ExplicitColor;
  QSize LastClientSize{-1, -1};
  bool Created = false;
  bool MirroringBars = false;
};

}  // namespace Quire
