// The scroller's own state and its window-message handlers: inside the library and its tests,
// never installed.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidgetList>
#include <cstdint>
#include <functional>

#include "view/PaneScroller.h"

class QPaintEvent;

class QWheelEvent;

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

class TPaneScrollerPrivate {
  Q_DECLARE_PUBLIC(TPaneScroller)

 public:
  explicit TPaneScrollerPrivate(TPaneScroller* q);

  static TPaneScrollerPrivate* Get(TPaneScroller* scroller) { return scroller->d_func(); }
  static const TPaneScrollerPrivate* Get(const TPaneScroller* scroller) { return scroller->d_func(); }

  void WMHScroll(int32_t code, int32_t thumbPos);
  void WMVScroll(int32_t code, int32_t thumbPos);
  // Takes a Qt key (modifiers are not looked at); true when the key scrolls.
  bool WMKeyDown(int key);
  // The window's creation step: VStep 10, both positions 0, bars for the client size.
  void CreateWnd();
  // The area `clip` (client coordinates) is to be erased before it is painted.
  void WMEraseBkgnd(QPainter& painter, const QRect& clip);
  // The viewport's paint event: erases and paints each rectangle of its region.
  void ViewportPaintEvent(QPaintEvent* event);
  int32_t Step() const { return VStep > 0 ? VStep : 1; }
  // Emits scrolled for the current position.
  void NotifyScrolled();
  void LayoutBars();

  // What a class built on the scroller does instead of the plain window: erasing the client
  // area, a new client size (a resize, or the vertical bar shown or hidden), a new size hint of
  // a child of the viewport.
  std::function<void(QPainter& painter, const QRect& clip)> EraseBackground;
  std::function<void()> ClientResized;
  std::function<void()> ViewportLayoutRequest;
  std::function<void(TPaneScroller*)> OnVScroll;

  // The fields of the scrolling window.
  bool Tracking = true;
  bool VScrollVisible = true;
  int32_t VStep = 0;
  int32_t HPos = 0;
  int32_t VPos = 0;
  int32_t PageWidth = 0;
  int32_t LastVStep = 0;

 private:
  void WMScroll(Qt::Orientation bar, int32_t code, int32_t thumbPos);
  bool ScrollTarget(int32_t code, int32_t thumbPos, int64_t pos, int64_t line, int64_t last,
                    int64_t& target) const;
  // Without `info` only the position changes.
  void SetBarInfo(Qt::Orientation bar, const TScrollInfo* info, int32_t pos);
  void MirrorBar(Qt::Orientation which);
  int32_t BarExtent() const;
  void BarAction(Qt::Orientation bar, int action);
  void BarValueChanged(Qt::Orientation bar, int value);
  void BarMoved(Qt::Orientation bar, int value);
  bool IsPageChild(const QObject* child) const;
  QWidgetList PageChildren() const;
  void ScrollClient(int32_t dx, int32_t dy);
  void Init();

 public:
  // Scrolls by a wheel's or a touchpad's movement; false when the bar it moves cannot scroll.
  bool Wheel(const QWheelEvent& event);

 private:
  TPaneScroller* const q_ptr;
  QScrollBar* VBar = nullptr;
  QScrollBar* HBar = nullptr;
  QWidget* ViewportWidget = nullptr;
  TScrollInfo VInfo;
  TScrollInfo HInfo;
  QColor ExplicitColor;
  QSize LastClientSize{-1, -1};
  bool Created = false;
  bool MirroringBars = false;
  // What the wheel or touchpad moved that did not yet make a whole step (vertical, in 1/120 of a
  // step; horizontal, in 1/120 of a pixel).
  int64_t WheelRestV = 0, WheelRestH = 0;
};

}  // namespace Quire
