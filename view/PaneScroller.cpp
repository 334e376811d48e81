#include "view/PaneScroller.h"

#include "view/PaneScroller_p.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>

#include "platform/Arithmetic.h"
#include "platform/Controls.h"
#include "qt/QtControls.h"
#include "qt/WidgetGeometry.h"

namespace Quire {

using Platform::ClampChildTop;
using Platform::ClampToInt32;

namespace {

bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

}  // namespace

// The client area. Paint events go to the scroller's painting; mouse and wheel events are left
// unhandled here, so Qt passes them on to the scroller (mapped to its coordinates, which are
// the same: the viewport sits at the origin).
class TPaneViewport final : public QWidget {
 public:
  explicit TPaneViewport(TPaneScroller* owner, TPaneScrollerPrivate* d) : QWidget(owner), D(d) {
    setObjectName(QStringLiteral("qt_vellum_viewport"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button reach the scroller only when it tracks the mouse itself; a
    // viewport without tracking would swallow them.
    setMouseTracking(true);
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { D->ViewportPaintEvent(event); }
  bool event(QEvent* event) override {
    // A child's size hint changed (updateGeometry posts this to a parent without a layout).
    if (event->type() == QEvent::LayoutRequest && D->ViewportLayoutRequest) D->ViewportLayoutRequest();
    return QWidget::event(event);
  }

 private:
  TPaneScrollerPrivate* D;
};

TPaneScrollerPrivate::TPaneScrollerPrivate(TPaneScroller* q) : q_ptr(q) {}

TPaneScroller::TPaneScroller(QWidget* parent)
    : QWidget(parent), d_ptr(std::make_unique<TPaneScrollerPrivate>(this)) {
  Q_D(TPaneScroller);
  d->Init();
  // The view paints every client pixel itself, which also lets scroll() move pixels instead of
  // repainting the whole area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // As a scroll area: it takes the room a layout offers.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  SetTabStop(true);
  d->LayoutBars();
}

void TPaneScrollerPrivate::Init() {
  Q_Q(TPaneScroller);
  VBar = new QScrollBar(Qt::Vertical, q);
  HBar = new QScrollBar(Qt::Horizontal, q);
  ViewportWidget = new TPaneViewport(q, this);
  for (QScrollBar* bar : {VBar, HBar}) {
    const Qt::Orientation which = bar->orientation();
    bar->setObjectName(which == Qt::Vertical ? QStringLiteral("qt_vscrollbar")
                                             : QStringLiteral("qt_hscrollbar"));
    // Keys go to the scroller, never to a bar.
    bar->setFocusPolicy(Qt::NoFocus);
    // A drag reports sliderMoved only and the final position arrives on release as a value
    // change: the thumb track / thumb position pair, whatever Tracking says at the time.
    bar->setTracking(false);
    bar->setRange(0, 0);
    // The page is never mirrored, so neither is the bar across it.
    if (which == Qt::Horizontal) bar->setLayoutDirection(Qt::LeftToRight);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, q,
                     [this, which](int a) { BarAction(which, a); });
    QObject::connect(bar, &QAbstractSlider::sliderMoved, q, [this, which](int v) { BarMoved(which, v); });
    QObject::connect(bar, &QAbstractSlider::valueChanged, q,
                     [this, which](int v) { BarValueChanged(which, v); });
  }
}

TPaneScroller::~TPaneScroller() = default;

int32_t TPaneScrollerPrivate::BarExtent() const {
  Q_Q(const TPaneScroller);
  return q->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, q);
}

int32_t TPaneScroller::ClientWidth() const {
  Q_D(const TPaneScroller);
  return std::max(0, width() - (d->VScrollVisible ? d->BarExtent() : 0));
}

int32_t TPaneScroller::ClientHeight() const {
  Q_D(const TPaneScroller);
  return std::max(0, height() - d->BarExtent());
}

QWidget* TPaneScroller::Viewport() const {
  return d_func()->ViewportWidget;
}

QScrollBar* TPaneScroller::VertBar() const {
  return d_func()->VBar;
}

QScrollBar* TPaneScroller::HorzBar() const {
  return d_func()->HBar;
}

const TScrollInfo& TPaneScroller::VertInfo() const {
  return d_func()->VInfo;
}

const TScrollInfo& TPaneScroller::HorzInfo() const {
  return d_func()->HInfo;
}

bool TPaneScroller::HandleAllocated() const {
  return d_func()->Created;
}

bool TPaneScroller::GetVScrollVisible() const {
  return d_func()->VScrollVisible;
}

bool TPaneScroller::GetTracking() const {
  return d_func()->Tracking;
}

int32_t TPaneScroller::GetVStep() const {
  return d_func()->VStep;
}

int32_t TPaneScroller::GetVPos() const {
  return d_func()->VPos;
}

int32_t TPaneScroller::GetHPos() const {
  return d_func()->HPos;
}

int32_t TPaneScroller::GetPageWidth() const {
  return d_func()->PageWidth;
}

int32_t TPaneScroller::GetLastVStep() const {
  return d_func()->LastVStep;
}

const std::function<void(TPaneScroller*)>& TPaneScroller::GetOnVScroll() const {
  return d_func()->OnVScroll;
}

void TPaneScroller::SetOnVScroll(std::function<void(TPaneScroller*)> handler) {
  d_func()->OnVScroll = std::move(handler);
}

void TPaneScrollerPrivate::LayoutBars() {
  Q_Q(TPaneScroller);
  const int32_t cw = q->ClientWidth(), ch = q->ClientHeight(), ext = BarExtent();
  // Right to left, the vertical bar stands on the left, as in a scroll area.
  const int32_t left = q->width() - cw;
  const bool barLeft = q->isRightToLeft();
  ViewportWidget->setGeometry(barLeft ? left : 0, 0, cw, ch);
  VBar->setGeometry(barLeft ? 0 : cw, 0, ext, ch);
  VBar->setVisible(VScrollVisible);
  HBar->setGeometry(barLeft ? left : 0, ch, cw, ext);
  const QSize client(cw, ch);
  if (client != LastClientSize) {
    const bool first = LastClientSize.width() < 0;
    LastClientSize = client;
    if (!first && ClientResized) ClientResized();
  }
}

bool TPaneScroller::GetTabStop() const {
  return focusPolicy() == Qt::StrongFocus;
}

void TPaneScroller::SetTabStop(bool value) {
  setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TPaneScroller::SetTracking(bool value) {
  d_func()->Tracking = value;
}

QColor TPaneScroller::Color() const {
  Q_D(const TPaneScroller);
  return d->ExplicitColor.isValid() ? d->ExplicitColor : palette().color(QPalette::Base);
}

void TPaneScroller::SetColorValue(const QColor& color) {
  d_func()->ExplicitColor = color;
}

bool TPaneScroller::ColorIsSet() const {
  return d_func()->ExplicitColor.isValid();
}

void TPaneScroller::HandleNeeded() {
  Q_D(TPaneScroller);
  if (d->Created) return;
  d->Created = true;
  d->CreateWnd();
}

void TPaneScrollerPrivate::CreateWnd() {
  Q_Q(TPaneScroller);
  VStep = 10;
  VPos = 0;
  HPos = 0;
  q->UpdateScrollBars(q->ClientWidth(), q->ClientHeight() / VStep);
}

void TPaneScrollerPrivate::MirrorBar(Qt::Orientation which) {
  const bool vertical = which == Qt::Vertical;
  const TScrollInfo& info = vertical ? VInfo : HInfo;
  QScrollBar* bar = vertical ? VBar : HBar;
  MirroringBars = true;
  {
    // Qt's maximum is the last reachable position; its page step is the page.
    bar->setRange(info.Min, info.LastPos());
    // What a click beside the thumb does (SB_PAGEUP / SB_PAGEDOWN): ten steps.
    bar->setPageStep(vertical ? 10 : 10 * Step());
    bar->setSingleStep(vertical ? 1 : Step());
    if (!bar->isSliderDown() || bar->value() != info.Pos) bar->setValue(info.Pos);
    bar->setEnabled(info.CanScroll());
  }
  MirroringBars = false;
}

// SetScrollInfo: a full update (range, page, position, keep disabled) or the position alone;
// the window system's clamping rules.
void TPaneScrollerPrivate::SetBarInfo(Qt::Orientation bar, const TScrollInfo* full, int32_t pos) {
  TScrollInfo& info = bar == Qt::Vertical ? VInfo : HInfo;
  if (full) {
    info.Page = full->Page;
    if (full->Min > full->Max) {
      info.Min = info.Max = 0;
    } else {
      info.Min = full->Min;
      info.Max = full->Max;
    }
    const int64_t span = int64_t(info.Max) - info.Min + 1;
    if (info.Page < 0) info.Page = 0;
    if (info.Page > span) info.Page = ClampToInt32(span);
  }
  info.Pos = std::clamp(pos, info.Min, info.LastPos());
  MirrorBar(bar);
}

void TPaneScroller::UpdateScrollBars(int32_t width, int32_t lastStep) {
  Q_D(TPaneScroller);
  HandleNeeded();
  d->PageWidth = width;
  d->LastVStep = lastStep;
  TScrollInfo v{0, d->LastVStep, ClientHeight() / d->Step(), d->VPos};
  d->SetBarInfo(Qt::Vertical, &v, d->VPos);
  if (!d->VScrollVisible) d->VBar->setVisible(false);
  TScrollInfo h{0, ClampToInt32(int64_t(d->PageWidth) - 1), ClientWidth(), d->HPos};
  d->SetBarInfo(Qt::Horizontal, &h, d->HPos);
}

void TPaneScroller::SetVPos(int32_t newPos) {
  Q_D(TPaneScroller);
  HandleNeeded();
  const int32_t old = d->VPos;
  d->SetBarInfo(Qt::Vertical, nullptr, newPos);
  d->VPos = d->VInfo.Pos;
  if (d->VPos == old) return;
  const int32_t dy = ClampToInt32((int64_t(old) - d->VPos) * d->Step());
  d->ScrollClient(0, dy);
  ScrollChildren(0, dy);
  if (d->OnVScroll) d->OnVScroll(this);
  d->NotifyScrolled();
}

void TPaneScrollerPrivate::NotifyScrolled() {
  Q_Q(TPaneScroller);
  emit q->scrolled(HPos, ClampToInt32(int64_t(VPos) * Step()));
}

void TPaneScroller::SetHPos(int32_t newPos) {
  Q_D(TPaneScroller);
  HandleNeeded();
  const int32_t old = d->HPos;
  d->SetBarInfo(Qt::Horizontal, nullptr, newPos);
  d->HPos = d->HInfo.Pos;
  if (d->HPos == old) return;
  const int32_t dx = ClampToInt32(int64_t(old) - d->HPos);
  d->ScrollClient(dx, 0);
  ScrollChildren(dx, 0);
  d->NotifyScrolled();
}

void TPaneScroller::ScrollTo(int32_t y) {
  HandleNeeded();
  SetVPos(y / d_func()->Step());
}

int32_t TPaneScroller::GetVScrollMax() {
  HandleNeeded();
  // The largest position the bar lets VPos reach (Max - Page + 1; Max itself for an empty page).
  return d_func()->VInfo.LastPos();
}

void TPaneScroller::SetVScrollVisible(bool value) {
  Q_D(TPaneScroller);
  d->VScrollVisible = value;
  d->LayoutBars();
}

// Moves the pixels already drawn, children left where they are (they follow by Tag). At a
// fractional device pixel ratio a distance that is not a whole number of device pixels cannot
// be carried exactly: the whole client area is painted again instead.
void TPaneScrollerPrivate::ScrollClient(int32_t dx, int32_t dy) {
  const qreal dpr = ViewportWidget->devicePixelRatioF();
  const auto whole = [dpr](int32_t d) {
    const qreal device = qreal(d) * dpr;
    return qAbs(device - qRound64(device)) < 1e-6;
  };
  if (whole(dx) && whole(dy))
    ViewportWidget->scroll(dx, dy, ViewportWidget->rect());
  else
    ViewportWidget->update();
}

bool TPaneScrollerPrivate::IsPageChild(const QObject* child) const {
  if (!child->isWidgetType() || child == VBar || child == HBar || child == ViewportWidget) return false;
  // The view's own parts (the load-error panel) are named as Qt names its private parts.
  if (child->objectName().startsWith(QLatin1String("qt_"))) return false;
  return !static_cast<const QWidget*>(child)->isWindow();
}

// The viewport's children, then widgets placed on the scroller itself (a form editor keeps the
// widgets dropped on the view there).
QWidgetList TPaneScrollerPrivate::PageChildren() const {
  Q_Q(const TPaneScroller);
  QWidgetList list;
  for (const QWidget* holder : {static_cast<const QWidget*>(ViewportWidget), static_cast<const QWidget*>(q)})
    for (QObject* child : holder->children())
      if (IsPageChild(child)) list.push_back(static_cast<QWidget*>(child));
  return list;
}

void TPaneScroller::UpdateChildren() {
  for (QWidget* w : d_func()->PageChildren()) w->move(w->x(), ClampChildTop(QuireQt::WidgetTag(w)));
}

void TPaneScroller::ScrollChildren(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // A copy: moving a child may not reorder the list, but a slot run by a move might.
  const QWidgetList list = d_func()->PageChildren();
  for (const QPointer<QWidget> w : list) {
    if (!w) continue;
    int32_t left = w->x(), top = w->y();
    if (dy != 0) {
      const int32_t tag = ClampToInt32(int64_t(QuireQt::WidgetTag(w)) + dy);
      QuireQt::SetWidgetTag(w, tag);
      top = ClampChildTop(tag);
    }
    // Clear of the int range, where Qt's x + width would overflow.
    if (dx != 0) left = QuireQt::SafePosition(int64_t(left) + dx);
    w->move(left, top);
  }
}

void TPaneScrollerPrivate::WMHScroll(int32_t code, int32_t thumbPos) {
  int64_t pos;
  if (ScrollTarget(code, thumbPos, HPos, Step(), PageWidth, pos)) q_func()->SetHPos(ClampToInt32(pos));
}

void TPaneScrollerPrivate::WMVScroll(int32_t code, int32_t thumbPos) {
  int64_t pos;
  if (ScrollTarget(code, thumbPos, VPos, 1, LastVStep, pos)) q_func()->SetVPos(ClampToInt32(pos));
}

void TPaneScrollerPrivate::WMScroll(Qt::Orientation bar, int32_t code, int32_t thumbPos) {
  if (bar == Qt::Vertical)
    WMVScroll(code, thumbPos);
  else
    WMHScroll(code, thumbPos);
}

// A line is `line` pixels or steps, a page ten lines; the end is `last`. False for a code that
// does not move the position, and for a thumb being dragged while Tracking is off.
bool TPaneScrollerPrivate::ScrollTarget(int32_t code, int32_t thumbPos, int64_t pos, int64_t line,
                                        int64_t last, int64_t& target) const {
  switch (code) {
    case SB_LINEUP:
      target = pos - line;
      return true;
    case SB_LINEDOWN:
      target = pos + line;
      return true;
    case SB_PAGEUP:
      target = pos - 10 * line;
      return true;
    case SB_PAGEDOWN:
      target = pos + 10 * line;
      return true;
    case SB_THUMBPOSITION:
      target = thumbPos;
      return true;
    case SB_THUMBTRACK:
      if (!Tracking) return false;
      target = thumbPos;
      return true;
    case SB_TOP:
      target = 0;
      return true;
    case SB_BOTTOM:
      target = last;
      return true;
    default:
      return false;
  }
}

bool TPaneScrollerPrivate::WMKeyDown(int key) {
  struct TKeyScroll {
    int Key;
    Qt::Orientation Bar;
    int32_t Code;
  };
  static constexpr TKeyScroll keys[] = {
      {Qt::Key_PageUp, Qt::Vertical, SB_PAGEUP},     {Qt::Key_PageDown, Qt::Vertical, SB_PAGEDOWN},
      {Qt::Key_End, Qt::Vertical, SB_BOTTOM},        {Qt::Key_Home, Qt::Vertical, SB_TOP},
      {Qt::Key_Left, Qt::Horizontal, SB_LINELEFT},   {Qt::Key_Up, Qt::Vertical, SB_LINEUP},
      {Qt::Key_Right, Qt::Horizontal, SB_LINERIGHT}, {Qt::Key_Down, Qt::Vertical, SB_LINEDOWN},
  };
  for (const TKeyScroll& k : keys) {
    if (k.Key != key) continue;
    WMScroll(k.Bar, k.Code, 0);
    return true;
  }
  return false;
}

// The bars' own actions (arrows, page clicks, Home/End of their menu) become scroll codes;
// the bar then shows whatever position the scroller settled on.
void TPaneScrollerPrivate::BarAction(Qt::Orientation which, int action) {
  int32_t code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      code = SB_LINEUP;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      code = SB_LINEDOWN;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = SB_PAGEUP;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = SB_PAGEDOWN;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = SB_TOP;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = SB_BOTTOM;
      break;
    default:
      return;  // drags and wheel arrive as sliderMoved / valueChanged
  }
  WMScroll(which, code, 0);
  const bool vertical = which == Qt::Vertical;
  QScrollBar* bar = vertical ? VBar : HBar;
  MirroringBars = true;
  bar->setSliderPosition((vertical ? VInfo : HInfo).Pos);
  MirroringBars = false;
}

void TPaneScrollerPrivate::BarMoved(Qt::Orientation bar, int value) {
  if (MirroringBars) return;
  WMScroll(bar, SB_THUMBTRACK, value);
}

void TPaneScrollerPrivate::BarValueChanged(Qt::Orientation bar, int value) {
  if (MirroringBars) return;
  if (value == (bar == Qt::Vertical ? VPos : HPos)) return;
  WMScroll(bar, SB_THUMBPOSITION, value);
}

void TPaneScrollerPrivate::WMEraseBkgnd(QPainter& painter, const QRect& clip) {
  if (EraseBackground)
    EraseBackground(painter, clip);
  else
    painter.fillRect(clip, q_func()->Color());
}

// Placeholder for a scroller without a page painter: the step numbers down the left edge.
void TPaneScroller::Paint(QPainter& painter, const QRect& clip) {
  Q_D(const TPaneScroller);
  painter.fillRect(clip, Color());
  QFont f = font();
  f.setPointSize(2);
  painter.setFont(f);
  painter.setPen(QColor(255, 0, 0));
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(Color());
  const int32_t step = d->Step();
  const int32_t ascent = QFontMetrics(f).ascent();
  for (int32_t r = clip.top() / step - 1; r <= (clip.bottom() + 1) / step + 1; ++r)
    painter.drawText(-d->HPos, r * step + ascent, QString::number(int64_t(d->VPos) + r));
}

void TPaneScrollerPrivate::ViewportPaintEvent(QPaintEvent* event) {
  Q_Q(TPaneScroller);
  QPainter painter(ViewportWidget);
  const QRect client = q->ClientRect();
  // Each rectangle of the update region on its own: Qt joins distant areas (a strip uncovered
  // by scrolling, the ground under a moved child) into one region.
  for (const QRect& clip : event->region() & client) {
    painter.save();
    painter.setClipRect(clip);
    WMEraseBkgnd(painter, clip);
    q->Paint(painter, clip);
    painter.restore();
  }
}

void TPaneScroller::paintEvent(QPaintEvent* event) {
  // The viewport and the bars cover the rest: only the corner between the bars is left.
  const QRect client = Viewport()->geometry();
  const QRect corner(isRightToLeft() ? 0 : client.right() + 1, client.bottom() + 1, width() - client.width(),
                     height() - client.height());
  if (!d_func()->VScrollVisible || !corner.intersects(event->rect())) return;
  QPainter painter(this);
  painter.fillRect(corner, palette().window());
}

void TPaneScroller::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  d_func()->LayoutBars();
}

void TPaneScroller::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  HandleNeeded();
}

void TPaneScroller::keyPressEvent(QKeyEvent* event) {
  if (d_func()->WMKeyDown(event->key())) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TPaneScroller::wheelEvent(QWheelEvent* event) {
  Q_D(TPaneScroller);
  if (d->Wheel(*event)) {
    event->accept();
    return;
  }
  QWidget::wheelEvent(event);
}

// A notch (120 of the angle) scrolls the lines the platform asks for, each VStep pixels; a
// touchpad's pixels scroll as many pixels. What does not make a whole step (a pixel across) is
// kept for the next event in the same direction.
bool TPaneScrollerPrivate::Wheel(const QWheelEvent& event) {
  QPoint pixels = event.pixelDelta(), angle = event.angleDelta();
  if (event.inverted()) pixels = -pixels, angle = -angle;
  const bool usePixels = !pixels.isNull();
  const QPoint delta = usePixels ? pixels : angle;
  const bool horizontal = (delta.x() != 0 && delta.y() == 0) || (event.modifiers() & Qt::AltModifier);
  const int64_t amount = horizontal ? (delta.x() != 0 ? delta.x() : delta.y()) : delta.y();
  QScrollBar* bar = horizontal ? HBar : VBar;
  if (amount == 0 || !bar->isEnabled() || (horizontal ? HBar->isHidden() : !VScrollVisible)) return false;
  const int64_t lines = std::max(1, QApplication::wheelScrollLines());
  // Counted in 1/120 of a pixel: a notch is `lines` lines of VStep pixels, a touchpad's pixel 120.
  const int64_t units = usePixels ? amount * 120 : amount * lines * Step();
  const int64_t perUnit = horizontal ? 120 : 120 * int64_t(Step());  // a pixel across, a step down
  int64_t& rest = horizontal ? WheelRestH : WheelRestV;
  if (rest != 0 && (rest < 0) != (units < 0)) rest = 0;  // a new direction starts afresh
  rest += units;
  const int64_t whole = rest / perUnit;
  rest -= whole * perUnit;
  if (whole != 0) {
    if (horizontal)
      q_func()->SetHPos(ClampToInt32(int64_t(HPos) - whole));
    else
      q_func()->SetVPos(ClampToInt32(int64_t(VPos) - whole));
  }
  return true;
}

bool TPaneScroller::event(QEvent* e) {
  // The arrow keys belong to the control: no shortcut takes them and no focus moves on them.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (IsArrowKey(key->key()) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      e->accept();
      return true;
    }
  }
  if (e->type() == QEvent::StyleChange || e->type() == QEvent::LayoutDirectionChange) d_func()->LayoutBars();
  return QWidget::event(e);
}

}  // namespace Quire
