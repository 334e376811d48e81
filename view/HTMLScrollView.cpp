#include "view/HTMLScrollView.h"

#include "view/HTMLScrollView_p.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleHints>
#include <QtMath>
#include <algorithm>
#include <exception>
#include <unordered_set>

#include "builder/HTMLParser.h"
#include "builder/Page.h"
#include "builder/ViewHost.h"
#include "platform/Arithmetic.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"
#include "qt/QtCanvas.h"
#include "qt/QtControls.h"
#include "qt/QtText.h"
#include "qt/QtTextInk.h"
#include "qt/QtTextMeasurer.h"
#include "view/AccessibleView.h"
#include "view/LoadError.h"
#include "view/LoadErrorPanel.h"
#include "view/PagePrinter.h"
#include "view/PageWidgets.h"
#include "view/PaneScroller_p.h"
#include "view/Selection.h"

namespace Quire {

using Platform::ClampToInt32;

namespace {

// A view's pages measure with the screen's font metrics unless it was given another service (the
// fixed metrics on purpose, for instance). They paint with Qt's ink either way.
TPageServices ScreenServices(Platform::TTextMeasurer* chosen) {
  return {chosen ? chosen : &QuireQt::QtTextMeasurer(), &QuireQt::QtTextInk()};
}

// The scroller's own state, which the view sets directly when it replaces the page.
TPaneScrollerPrivate& ScrollerOf(THTMLScrollView* view) {
  return *TPaneScrollerPrivate::Get(view);
}

}  // namespace

class THTMLScrollViewPrivate::TBuildHost final : public THTMLViewHost {
 public:
  explicit TBuildHost(THTMLScrollViewPrivate& view) : View(view) {}

  THTMLGroup* GetRoot() override { return View.Page.Root(); }
  void BeginPage(Platform::TTextEncoding encoding) override {
    // The adapters of the page's widgets pass its texts in the encoding the page was read in.
    View.LoadedEncoding = encoding;
    View.Components->SetEncoding(encoding);
  }
  std::string GetFontName() const override { return View.GetFontName(); }
  int32_t GetFontSize() const override { return View.GetFontSize(); }
  Platform::TColor GetFontColor() const override { return View.GetFontColor(); }
  Platform::TComponent* FindComponent(const std::string& name) override { return View.FindComponent(name); }
  void SetPageScrolls(bool value) override { View.PageScrolls = value; }
  void SetAutoFit(bool value) override { View.AutoFit = value; }
  bool HasComponentNotFound() const override { return View.HasComponentNotFound(); }
  void ComponentNotFound(const std::string& componentName, const std::string& writtenName,
                         Platform::TControl*& component) override {
    View.ComponentNotFound(componentName, writtenName, component);
  }

 private:
  THTMLScrollViewPrivate& View;
};

THTMLScrollViewPrivate::THTMLScrollViewPrivate(THTMLScrollView* q)
    : q_ptr(q),
      BuildHost(std::make_unique<TBuildHost>(*this)),
      Components(std::make_unique<QuireQt::TQtComponents>()),
      SelectionState(std::make_unique<TPageSelection>(*q)) {}

THTMLScrollViewPrivate::~THTMLScrollViewPrivate() = default;

THTMLScrollView::THTMLScrollView(QWidget* parent)
    : TPaneScroller(parent), d_ptr(std::make_unique<THTMLScrollViewPrivate>(this)) {
  Q_D(THTMLScrollView);
  TAccessibleView::Install();
  resize(100, 100);
  TPaneScrollerPrivate& scroller = ScrollerOf(this);
  scroller.VStep = 1;  // the window's creation step sets 10
  scroller.EraseBackground = [d](QPainter& painter, const QRect& clip) { d->WMEraseBkgnd(painter, clip); };
  scroller.ClientResized = [d] { d->WMSize(); };
  scroller.ViewportLayoutRequest = [d] { d->ViewportLayoutRequest(); };
  d->PageScrolls = true;
  d->AutoFit = false;
  SetTabStop(false);
  connect(qApp, &QApplication::focusChanged, this, [d](QWidget*, QWidget* now) { d->FocusChanged(now); });
  // The error panel comes and goes with the loads (a failed one paints nothing by itself).
  const auto showChange = [this, d] {
    if (!d->ShowLoadErrors) return;
    Viewport()->update();
    d->ShowErrorOverlay();
  };
  connect(this, &THTMLScrollView::loadFailed, this, showChange);
  connect(this, &THTMLScrollView::loaded, this, showChange);
}

void THTMLScrollView::SetShowLoadErrors(bool value) {
  Q_D(THTMLScrollView);
  if (d->ShowLoadErrors == value) return;
  d->ShowLoadErrors = value;
  Viewport()->update();
  d->ShowErrorOverlay();
}

namespace {

// The load-error panel above everything in the client area: the page's widgets, and those a
// form editor keeps on the view itself, would paint over the viewport's own panel. The mouse
// goes through it to them.
class TLoadErrorOverlay final : public QWidget {
 public:
  TLoadErrorOverlay(THTMLScrollView& view) : QWidget(&view), View(view) {
    setObjectName(QStringLiteral("qt_vellum_loadError"));  // one of the view's own parts
    setAttribute(Qt::WA_TransparentForMouseEvents);
    view.Viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
      setGeometry(static_cast<QWidget*>(watched)->geometry());
    return false;
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    TLoadErrorPanel::Paint(painter, rect(), View.font(), View.LastError(), View.LastErrorDetail());
  }

 private:
  THTMLScrollView& View;
};

}  // namespace

void THTMLScrollViewPrivate::ShowErrorOverlay() {
  Q_Q(THTMLScrollView);
  auto* overlay =
      q->findChild<TLoadErrorOverlay*>(QStringLiteral("qt_vellum_loadError"), Qt::FindDirectChildrenOnly);
  const bool shown = ShowLoadErrors && !LastErrorText.isEmpty();
  if (!shown) {
    if (overlay) overlay->hide();
    return;
  }
  if (!overlay) overlay = new TLoadErrorOverlay(*q);
  overlay->setGeometry(q->Viewport()->geometry());
  overlay->raise();
  overlay->show();
  overlay->update();
}

bool THTMLScrollView::GetShowLoadErrors() const {
  return d_func()->ShowLoadErrors;
}

void THTMLScrollView::SetDesigning(bool value) {
  d_func()->Designing = value;
}

bool THTMLScrollView::GetDesigning() const {
  return d_func()->Designing;
}

QString THTMLScrollView::LastError() const {
  return d_func()->LastErrorText;
}

QString THTMLScrollView::LastErrorDetail() const {
  return d_func()->LastErrorDetailText;
}

bool THTMLScrollView::GetPageScrolls() const {
  return d_func()->PageScrolls;
}

bool THTMLScrollView::GetAutoFit() const {
  return d_func()->AutoFit;
}

const TComponentNotFoundEvent& THTMLScrollView::GetOnComponentNotFound() const {
  return d_func()->OnComponentNotFound;
}

void THTMLScrollView::SetOnComponentNotFound(TComponentNotFoundEvent handler) {
  d_func()->OnComponentNotFound = std::move(handler);
}

// --- the page's widgets after they are placed ---------------------------------------------------

// Dynamic properties beside a page widget.
namespace {
constexpr const char* kSizedByPage = "_vellum_sizedByPage";  // the size hint the page gave it
constexpr const char* kHiddenByApp = "_vellum_hiddenByApp";  // the application hid it
constexpr const char* kTakenFrom = "_vellum_takenFrom";      // the parent it was taken from
}  // namespace

class THTMLScrollViewPrivate::TPlacing {
 public:
  explicit TPlacing(THTMLScrollViewPrivate& view) : View(view) { ++View.Placing; }
  ~TPlacing() { --View.Placing; }
  TPlacing(const TPlacing&) = delete;
  TPlacing& operator=(const TPlacing&) = delete;

 private:
  THTMLScrollViewPrivate& View;
};

bool THTMLScrollViewPrivate::IsPageWidget(const QObject* object) const {
  return std::find(PageWidgets.begin(), PageWidgets.end(), object) != PageWidgets.end();
}

bool THTMLScrollView::eventFilter(QObject* watched, QEvent* event) {
  Q_D(THTMLScrollView);
  const QEvent::Type type = event->type();
  if (d->Placing > 0 || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // The cheap tests first: a view's first show sends every page widget a Show.
  switch (type) {
    case QEvent::Resize: {
      const auto* resize = static_cast<QResizeEvent*>(event);
      // A resize put off until the first show carries no old size: nothing changed then.
      if (!resize->oldSize().isValid() || resize->oldSize() == resize->size() || !d->IsPageWidget(widget))
        return false;
      widget->setProperty(kSizedByPage, QVariant());  // the application sizes it from now on
      break;
    }
    case QEvent::Hide:
      // Hidden by a hidden parent is not hidden by the application.
      if (!widget->isHidden() || !d->IsPageWidget(widget)) return false;
      widget->setProperty(kHiddenByApp, true);
      break;
    case QEvent::Show:
      if (!widget->property(kHiddenByApp).toBool() || !d->IsPageWidget(widget)) return false;
      widget->setProperty(kHiddenByApp, QVariant());
      break;
    default:
      return false;
  }
  d->ScheduleReflow();
  return false;
}

void THTMLScrollViewPrivate::ViewportLayoutRequest() {
  if (Placing > 0) return;
  if (FollowSizeHints()) ScheduleReflow();
}

// A widget the page gave its size hint follows its hint, until something else sizes it (the
// application, or a PROP of the page, which are told by a size other than the one given).
bool THTMLScrollViewPrivate::FollowSizeHints() {
  bool changed = false;
  for (const QPointer<QWidget>& widget : PageWidgets) {
    if (!widget) continue;
    const QVariant given = widget->property(kSizedByPage);
    if (!given.isValid()) continue;
    if (given.toSize() != widget->size()) {
      widget->setProperty(kSizedByPage, QVariant());
      continue;
    }
    const QSize hint = widget->sizeHint();
    if (!hint.isValid() || hint == widget->size()) continue;
    TPlacing placing(*this);
    widget->resize(hint);
    widget->setProperty(kSizedByPage, widget->size());  // as Qt held it (minimum and maximum sizes)
    changed = true;
  }
  return changed;
}

void THTMLScrollViewPrivate::ScheduleReflow() {
  if (ReflowPending) return;
  ReflowPending = true;
  QMetaObject::invokeMethod(
      q_func(), [this] { Reflow(); }, Qt::QueuedConnection);
}

void THTMLScrollViewPrivate::Reflow() {
  Q_Q(THTMLScrollView);
  ReflowPending = false;
  if (!Page) return;
  {
    TPlacing placing(*this);
    try {
      Page.Measure();
    } catch (...) {
      // As after a load: the page keeps the sizes it reached.
    }
    q->FormatPage(true);
  }
  q->Viewport()->update();
}

// The page shows its widgets when it places them; one the application hid stays hidden.
void THTMLScrollViewPrivate::RehideAppHidden() {
  for (const QPointer<QWidget>& widget : PageWidgets)
    if (widget && widget->property(kHiddenByApp).toBool()) widget->hide();
}

// Tab goes through the page's widgets in the order the page places them, as a form's tab order
// follows its layout; widgets the page does not place keep their places in the chain.
void THTMLScrollViewPrivate::OrderTabsAsThePage() {
  QWidget* previous = nullptr;
  std::unordered_set<const QWidget*> seen;
  for (const QPointer<QWidget>& widget : PageWidgets) {
    if (!widget || !seen.insert(widget.data()).second) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void THTMLScrollViewPrivate::FocusChanged(QWidget* focused) {
  Q_Q(THTMLScrollView);
  if (!focused || focused == q || !q->isAncestorOf(focused)) return;
  // The page widget that holds the focus (it may be a part of a compound widget).
  QWidget* widget = focused;
  while (widget && widget->parentWidget() != q->Viewport() && widget->parentWidget() != q)
    widget = widget->parentWidget();
  if (!widget || !IsPageWidget(widget)) return;
  const int32_t step = ScrollerOf(q).Step();
  const int64_t top = QuireQt::WidgetTag(widget), bottom = top + widget->height();
  const int64_t left = widget->x(), right = left + widget->width();
  // The least scroll that shows it; a widget taller or wider than the client shows its top-left.
  int64_t dy = 0, dx = 0;
  if (bottom > q->ClientHeight()) dy = (bottom - q->ClientHeight() + step - 1) / step;
  if (top - dy * step < 0) dy = top >= 0 ? top / step : -((-top + step - 1) / step);
  if (right > q->ClientWidth()) dx = right - q->ClientWidth();
  if (left - dx < 0) dx = left;
  if (dy != 0) q->SetVPos(ClampToInt32(int64_t(q->GetVPos()) + dy));
  if (dx != 0) q->SetHPos(ClampToInt32(int64_t(q->GetHPos()) + dx));
}

THTMLScrollView::~THTMLScrollView() {
  Q_D(THTMLScrollView);
  // QWidget's destructor moves the focus away, which Qt reports while this part is already gone.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  TPaneScrollerPrivate& scroller = ScrollerOf(this);
  scroller.EraseBackground = nullptr;
  scroller.ClientResized = nullptr;
  scroller.ViewportLayoutRequest = nullptr;
  d->GiveBackTakenWidgets();
  d->SelectionState.reset();
  d->Page.Clear();
  d->Components.reset();
}

// The form's widgets outlive the view: each goes back to the parent it was taken from, hidden
// (its place was the page's). One the event handed over without a parent, or whose parent is
// gone, was the view's to keep and goes with it.
void THTMLScrollViewPrivate::GiveBackTakenWidgets() {
  Q_Q(THTMLScrollView);
  const QObjectList children = q->Viewport()->children();  // a copy: each reparenting changes it
  for (QObject* child : children) {
    if (!child->isWidgetType()) continue;
    auto* widget = static_cast<QWidget*>(child);
    const QPointer<QWidget> from = widget->property(kTakenFrom).value<QPointer<QWidget>>();
    if (!from) continue;
    widget->removeEventFilter(q);
    widget->setProperty(kTakenFrom, QVariant());
    widget->setProperty(kSizedByPage, QVariant());
    widget->setProperty(kHiddenByApp, QVariant());
    widget->setParent(from);
  }
}

void THTMLScrollView::Reset() {
  Q_D(THTMLScrollView);
  d->SelectionState->PageChanged();
  d->Page.Clear();
  d->Components = std::make_unique<QuireQt::TQtComponents>(d->ResourceFolders);
}

QStringList THTMLScrollView::GetResourceFolders() const {
  Q_D(const THTMLScrollView);
  return d->ResourceFolders;
}

void THTMLScrollView::SetResourceFolders(const QStringList& folders) {
  Q_D(THTMLScrollView);
  d->ResourceFolders = folders;
}

std::string THTMLScrollViewPrivate::GetFontName() const {
  return QuireQt::ToPage(q_func()->font().family(), LoadedEncoding);
}

int32_t THTMLScrollViewPrivate::GetFontSize() const {
  const QFont font = q_func()->font();
  const int size = font.pointSize();
  return size > 0 ? size : QFontInfo(font).pointSize();
}

Platform::TColor THTMLScrollViewPrivate::GetFontColor() const {
  return QuireQt::TColorOf(q_func()->palette().color(QPalette::Text)) & 0x00FFFFFF;
}

QSize THTMLScrollViewPrivate::BarsSize() const {
  Q_Q(const THTMLScrollView);
  const int ext = q->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, q);
  return QSize(q->GetVScrollVisible() ? ext : 0, ext);
}

QSize THTMLScrollView::minimumSizeHint() const {
  const QSize bars = d_func()->BarsSize();
  // A bar's own hint is its smallest useful length: both arrows and a thumb.
  return QSize(HorzBar()->sizeHint().width() + bars.width(),
               (GetVScrollVisible() ? VertBar()->sizeHint().height() : 0) + bars.height());
}

QSize THTMLScrollView::sizeHint() const {
  Q_D(const THTMLScrollView);
  const QSize bars = d->BarsSize();
  const THTMLGroup* root = d->Page.Root();
  if (!root) return QSize(256, 192) + bars;
  const int line = fontMetrics().height();
  const QSize natural(std::max(root->MaxExtent.x, 0), std::max(root->Extent.y, 0));
  return (natural.boundedTo(QSize(36 * line, 24 * line)) + bars).expandedTo(minimumSizeHint());
}

Platform::TComponent* THTMLScrollViewPrivate::FindComponent(const std::string& name) {
  Q_Q(THTMLScrollView);
  QWidget* parent = q->parentWidget();
  if (!parent)
    throw Platform::Exception("Control '" + QuireQt::ToCp1252(q->objectName()) + "' has no parent window");
  // A Qt form is the view's window; what the parent holds comes first.
  Platform::TComponent* found = Components->FindComponent(q->window(), q, name, parent);
  QObject* object = QuireQt::TQtComponents::ObjectOf(found);
  // Not a widget: the page's failed cast, reported by the builder.
  if (!object || !object->isWidgetType()) return found;
  return TakeForPage(*static_cast<QWidget*>(object), name, TWidgetSource::Found) ? found : nullptr;
}

bool THTMLScrollViewPrivate::TakeForPage(QWidget& widget, const std::string& name, TWidgetSource source) {
  Q_Q(THTMLScrollView);
  const QString refusal = RefusalToTake(widget, source);
  if (!refusal.isEmpty()) {
    qWarning("Vellum: widget '%s' (COMPONENT NAME=%s) is not taken into the page: %s",
             qUtf8Printable(widget.objectName()), name.c_str(), qUtf8Printable(refusal));
    return false;
  }
  if (!(Designing && widget.parentWidget() == q) && widget.parentWidget() != q->Viewport()) {
    // Kept once, from the first taking: the form's own place of the widget.
    if (QWidget* from = widget.parentWidget(); from && !widget.property(kTakenFrom).isValid())
      widget.setProperty(kTakenFrom, QVariant::fromValue(QPointer<QWidget>(from)));
    TakeIntoViewport(widget, *q->Viewport());
  }
  // As a layout would: a widget never sized by the application takes its size hint before the
  // page reads its size, and follows its hint from then on.
  if (!widget.testAttribute(Qt::WA_Resized) && widget.sizeHint().isValid()) {
    widget.resize(widget.sizeHint());
    widget.setProperty(kSizedByPage, widget.size());
  }
  widget.installEventFilter(q);
  PageWidgets.push_back(&widget);
  return true;
}

bool THTMLScrollViewPrivate::HasComponentNotFound() const {
  return bool(OnComponentNotFound) ||
         q_func()->isSignalConnected(QMetaMethod::fromSignal(&THTMLScrollView::componentNotFound));
}

void THTMLScrollViewPrivate::ComponentNotFound(const std::string& componentName,
                                               const std::string& writtenName,
                                               Platform::TControl*& component) {
  Q_Q(THTMLScrollView);
  QWidget* widget = nullptr;
  if (OnComponentNotFound) OnComponentNotFound(q, componentName, widget);
  emit q->componentNotFound(QuireQt::FromPage(componentName, LoadedEncoding), &widget);
  // The page places its controls inside the view: the view itself or a widget that holds it
  // cannot be one of them.
  if (widget && (widget == q || widget->isAncestorOf(q))) widget = nullptr;
  if (widget) {
    // Named as the page wrote it, so that the next load finds it instead of asking again.
    if (widget->objectName().isEmpty()) widget->setObjectName(QuireQt::FromPage(writtenName, LoadedEncoding));
    if (!TakeForPage(*widget, componentName, TWidgetSource::Supplied)) widget = nullptr;
  }
  component = widget ? Components->Wrap(widget) : nullptr;
}

// Widgets that the previous page placed and this one does not name would float over the new
// page at their old places: they are hidden. Widgets no page placed are left alone.
void THTMLScrollViewPrivate::HideDroppedWidgets(const std::vector<QPointer<QWidget>>& previous) {
  if (previous.empty()) return;
  // A page may name thousands of widgets: one pass over each list.
  std::unordered_set<const QWidget*> current;
  current.reserve(PageWidgets.size());
  for (const QPointer<QWidget>& widget : PageWidgets) current.insert(widget.data());
  for (const QPointer<QWidget>& widget : previous)
    if (widget && !current.count(widget.data())) widget->hide();
}

void THTMLScrollView::LoadFromStream(std::unique_ptr<Platform::TMemoryStream> stream) {
  // The stream stays whole for the load: the parser reads its lines where they lie.
  const Platform::TMemoryStream* source = stream.get();
  const std::string_view text = source && source->GetPosition() < source->GetSize()
                                    ? std::string_view(source->Data()).substr(source->GetPosition())
                                    : std::string_view();
  Q_D(THTMLScrollView);
  d->LoadPage(TPageSource{nullptr, text}, [&stream] { stream.reset(); });
}

void THTMLScrollView::LoadFromLines(const std::vector<std::string>& lines) {
  Q_D(THTMLScrollView);
  d->LoadPage(TPageSource{&lines, {}}, [] {});
}

template <class F>
void THTMLScrollViewPrivate::LoadPage(const TPageSource& page, F&& release) {
  Q_Q(THTMLScrollView);
  std::vector<QPointer<QWidget>> previous = std::move(PageWidgets);
  PageWidgets.clear();
  const int32_t oldH = q->GetHPos(), oldV = q->GetVPos();
  TPlacing placing(*this);
  try {
    BuildPage(page, release);
  } catch (...) {
    release();
    HideDroppedWidgets(previous);
    // What was built before the bad tag is measured and laid out as a page of just that part would
    // be, its widgets placed, so that no unlaid tree shows; the repaint waits for the event loop.
    if (Page) {
      FollowSizeHints();
      ScrollerOf(q).VPos = 0;
      ScrollerOf(q).HPos = 0;
      try {
        Page.Measure();
      } catch (...) {
        // The page keeps the sizes it reached.
      }
      q->FormatPage(false);
      q->Viewport()->update();
      if (q->GetHPos() != oldH || q->GetVPos() != oldV) ScrollerOf(q).NotifyScrolled();
    }
    OrderTabsAsThePage();
    ReportFailure(std::current_exception());
    throw;
  }
  HideDroppedWidgets(previous);
  OrderTabsAsThePage();
  LastErrorText.clear();
  LastErrorDetailText.clear();
  // The new page shows from its top-left corner.
  if (q->GetHPos() != oldH || q->GetVPos() != oldV) ScrollerOf(q).NotifyScrolled();
  emit q->loaded();
}

void THTMLScrollViewPrivate::ReportFailure(const std::exception_ptr& error) {
  ++Failures;
  LastErrorText = LoadErrorMessage(error);
  LastErrorDetailText = LoadErrorDetail(error);
  emit q_func()->loadFailed(LastErrorText, LastErrorDetailText);
}

template <class F>
void THTMLScrollViewPrivate::BuildPage(const TPageSource& page, F&& release) {
  Q_Q(THTMLScrollView);
  // Adapters go with the page whose elements refer to them.
  q->Reset();
  Page.SetServices(ScreenServices(Measurer));
  try {
    // A handler's error leaves from here; the builder and the parsed document go with it.
    Page.Load(*BuildHost, page, QuireQt::TColorOf(q->Color()), TextEncoding);
  } catch (EParserError& error) {
    error.Place = page.Lines ? PlaceOfItem(*page.Lines, error.ItemIndex)
                             : PlaceOfItemInText(page.Text, error.ItemIndex);
    throw;
  }
  // The tree holds what it needs of the page: the text goes before the measuring.
  release();
  // A PROP may have changed a widget's hint (a check box's text); before the window is shown no
  // layout request tells of it.
  FollowSizeHints();
  ScrollerOf(q).VPos = 0;
  ScrollerOf(q).HPos = 0;
  try {
    Page.Measure();
    q->FormatPage(false);
  } catch (...) {
    // The page stays as far as it got.
  }
  q->Viewport()->repaint();
  if (QAccessible::isActive()) {
    // A new text and new children for a screen reader.
    QAccessibleEvent reorder(q, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
}

void SetPageMeasurer(THTMLScrollView& view, Platform::TTextMeasurer* measurer) {
  THTMLScrollViewPrivate& d = *THTMLScrollViewPrivate::Get(&view);
  d.Measurer = measurer;
  d.Page.SetServices(ScreenServices(measurer));
}

void THTMLScrollView::FormatPage(bool keepPosition) {
  Q_D(THTMLScrollView);
  try {
    // The window's steps must be in force before the ranges are computed from them.
    HandleNeeded();
    const THTMLGroup* root = d->Page.Root();
    if (!root) {
      UpdateScrollBars(0, 0);
      return;
    }
    const int32_t step = ScrollerOf(this).Step();
    const int32_t y = ClampToInt32(int64_t(GetVPos()) * step);
    const int32_t x = GetHPos();
    {
      THTMLScrollViewPrivate::TPlacing placing(*d);
      d->Page.Format({ClientWidth(), ClientHeight()}, d->AutoFit);
      d->Page.PlaceControls({ClampToInt32(-int64_t(GetHPos())), ClampToInt32(-int64_t(GetVPos()) * step)});
      d->RehideAppHidden();
    }
    if (d->Designing) {
      VertBar()->raise();
      HorzBar()->raise();
    }
    d->SelectionState->LayoutChanged();
    const QSize pageSize(root->Extent.x, root->Extent.y);
    if (pageSize != d->LastPageSize) {
      d->LastPageSize = pageSize;
      updateGeometry();  // the natural size may have changed with it
      emit pageSizeChanged(pageSize);
    }
    if (d->PageScrolls) {
      // The last step is the one holding the page's last pixel row, so that the range reaches
      // the bottom of a page whose height is no whole number of steps.
      const int64_t height = std::max(root->Extent.y, 0);
      UpdateScrollBars(root->Extent.x, ClampToInt32((height + step - 1) / step - 1));
      if (keepPosition) {
        ScrollTo(y);
        SetHPos(x);
      }
    } else {
      UpdateScrollBars(0, 0);
    }
  } catch (...) {
    // Formatting never fails a caller; the page keeps the sizes it reached.
  }
}

void THTMLScrollViewPrivate::WMEraseBkgnd(QPainter& painter, const QRect& clip) {
  if (!Page) painter.fillRect(clip, q_func()->Color());
}

namespace {

// The smallest number of logical pixels that is a whole number of device pixels (2 at 1.5, 4 at
// 1.25 and 1.75); 1 for a ratio without a small one.
int32_t DeviceLattice(qreal dpr) {
  for (int32_t q = 1; q <= 16; ++q) {
    const qreal device = q * dpr;
    if (qAbs(device - qRound64(device)) < 1e-9) return q;
  }
  return 1;
}

int32_t FloorTo(int32_t v, int32_t q) {
  const int32_t r = v % q;
  return r < 0 ? v - r - q : v - r;
}

bool IsWhole(qreal v) {
  return v == qreal(qRound64(v));
}

// A painter whose logical pixels are device pixels, only moved by whole pixels: what it paints
// lands exactly where an image of the same area drawn there would.
bool PaintsWholePixels(const QPainter& painter, qreal dpr) {
  if (dpr != 1) return false;
  const QTransform t = painter.deviceTransform();
  return t.type() <= QTransform::TxTranslate && IsWhole(t.dx()) && IsWhole(t.dy());
}

}  // namespace

void THTMLScrollView::Paint(QPainter& painter, const QRect& r) {
  Q_D(THTMLScrollView);
  if (d->ShowLoadErrors && !LastError().isEmpty()) {
    painter.save();
    painter.setClipRect(r);
    TLoadErrorPanel::Paint(painter, ClientRect(), font(), LastError(), LastErrorDetail());
    painter.restore();
    return;
  }
  if (!d->Page || d->Painting) return;
  d->Painting = true;
  const qreal dpr = devicePixelRatioF();
  const int32_t width = r.width() + 1;
  if (PaintsWholePixels(painter, dpr)) {
    // Straight into the painter's device, clipped to what a band image would hold: no image between.
    const QRect area(r.topLeft(), QSize(width, r.height() + 1));
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    // Where the page does not reach (a root narrower than the view) the view's colour shows.
    if (!d->PageCovers(area.topLeft(), area.size()))
      d->FillBeyondPage(painter, area.topLeft(), area.size(), area.topLeft(), Color());
    d->PaintArea(painter, area.topLeft(), area.size(), area.topLeft());
    painter.restore();
    d->Painting = false;
    return;
  }
  // A huge area is painted in bands, so that no off-screen image passes a few million pixels.
  constexpr int64_t kMaxBandPixels = 4 << 20;
  const int32_t bandRows = int32_t(std::clamp<int64_t>(kMaxBandPixels / width, 1, int64_t(r.height()) + 1));
  for (int32_t top = r.top(); top <= r.bottom() + 1; top += bandRows) {
    const QSize logical(width, std::min(bandRows, r.bottom() + 2 - top));
    d->PaintBand(painter, QPoint(r.left(), top), logical, dpr);
  }
  d->Painting = false;
}

// At a fractional device pixel ratio a logical edge can fall inside a device pixel, and the
// rounding of a fill depends on where the image starts. Every band therefore starts on a point
// that is a whole device pixel (the lattice of the ratio), so a strip painted after a scroll is
// drawn exactly as the same place is drawn by a full repaint.
void THTMLScrollViewPrivate::PaintBand(QPainter& painter, QPoint at, QSize logical, qreal dpr) {
  const QColor viewColor = q_func()->Color();
  const int32_t q = DeviceLattice(dpr);
  const QPoint origin(FloorTo(at.x(), q), FloorTo(at.y(), q));
  logical += QSize(at.x() - origin.x(), at.y() - origin.y());
  at = origin;
  QImage image(QSize(qCeil(logical.width() * dpr), qCeil(logical.height() * dpr)), QImage::Format_RGB32);
  if (image.isNull()) return;  // out of memory: the area stays as it was
  image.setDevicePixelRatio(dpr);
  // Where the page does not reach (a root narrower than the view) the view's colour shows. At a
  // fractional ratio a logical edge is no device edge: the whole band is filled then.
  const bool covered = PageCovers(at, logical);
  if (!covered && !IsWhole(dpr)) image.fill(viewColor);
  {
    QPainter p(&image);
    if (!covered && IsWhole(dpr)) {
      QColor color = viewColor.toRgb();
      color.setAlpha(255);  // as the fill of an RGB32 image takes it
      FillBeyondPage(p, QPoint(0, 0), logical, at, color);
    }
    PaintArea(p, QPoint(0, 0), logical, at);
  }
  painter.drawImage(at, image);
}

bool THTMLScrollViewPrivate::PageCovers(QPoint client, QSize logical) const {
  const TPaneScrollerPrivate& scroller = *TPaneScrollerPrivate::Get(q_func());
  const int64_t pageX = int64_t(client.x()) + scroller.HPos;
  const int64_t pageY = int64_t(scroller.VPos) * scroller.Step() + client.y();
  const THTMLGroup& root = *Page.Root();
  return pageX >= root.Left && pageY >= root.Top &&
         pageX + logical.width() <= int64_t(root.Left) + root.Extent.x &&
         pageY + logical.height() <= int64_t(root.Top) + root.Extent.y;
}

// The band's extra row and column, or a root narrower than the view: a root that fills its box
// leaves only the rest to fill, not an area of a million pixels and more. `origin` is where the
// painter has the point `client` of the client area.
void THTMLScrollViewPrivate::FillBeyondPage(QPainter& painter, QPoint origin, QSize logical, QPoint client,
                                            const QColor& color) {
  const TPaneScrollerPrivate& scroller = *TPaneScrollerPrivate::Get(q_func());
  const int64_t pageX = int64_t(client.x()) + scroller.HPos;
  const int64_t pageY = int64_t(scroller.VPos) * scroller.Step() + client.y();
  const THTMLGroup& root = *Page.Root();
  const int64_t w = logical.width(), h = logical.height();
  const int64_t left = root.Left - pageX, top = root.Top - pageY;  // the root's box in the area
  const int64_t right = left + root.Extent.x, bottom = top + root.Extent.y;
  const auto fill = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    l = std::clamp<int64_t>(l, 0, w), r = std::clamp<int64_t>(r, 0, w);
    t = std::clamp<int64_t>(t, 0, h), b = std::clamp<int64_t>(b, 0, h);
    if (l < r && t < b)
      painter.fillRect(QRect(origin.x() + int(l), origin.y() + int(t), int(r - l), int(b - t)), color);
  };
  if (!(root.BgColor & 0xFF000000u) || left >= right || top >= bottom) {
    fill(0, 0, w, h);
    return;
  }
  fill(0, 0, w, top);
  fill(0, bottom, w, h);
  fill(0, top, left, bottom);
  fill(right, top, w, bottom);
}

// Paints the client area of `logical` size at `client` (client coordinates) where `painter` has
// its point `origin`.
void THTMLScrollViewPrivate::PaintArea(QPainter& painter, QPoint origin, QSize logical, QPoint client) {
  const TPaneScrollerPrivate& scroller = *TPaneScrollerPrivate::Get(q_func());
  const int64_t pageX = int64_t(client.x()) + scroller.HPos;
  const int64_t pageY = int64_t(scroller.VPos) * scroller.Step() + client.y();
  const QRect area(origin, logical);
  QuireQt::TQtCanvas canvas(painter, area);
  QuireQt::TTextHighlight highlight;
  if (SelectionState->HasSelection()) {
    highlight.OffsetX = origin.x() - pageX;
    highlight.OffsetY = origin.y() - pageY;
    SelectionState->Highlight(highlight, pageY, pageY + logical.height());
    if (!highlight.Entries.empty()) canvas.SetHighlight(&highlight);
  }
  try {
    Page.Paint(canvas, {ClampToInt32(origin.x() - pageX), ClampToInt32(origin.y() - pageY)});
  } catch (...) {
    // A paint handler cannot report; what was drawn stays.
  }
}

// --- reading the page -------------------------------------------------------------------------

bool THTMLScrollView::GetTextSelection() const {
  return d_func()->TextSelection;
}

void THTMLScrollView::SetTextSelection(bool value) {
  Q_D(THTMLScrollView);
  if (d->TextSelection == value) return;
  d->TextSelection = value;
  if (!value) d->SelectionState->Clear();
}

QString THTMLScrollView::selectedText() {
  return d_func()->SelectionState->SelectedText();
}

bool THTMLScrollView::hasSelectedText() const {
  return d_func()->SelectionState->HasSelection();
}

QString THTMLScrollView::toPlainText() {
  return d_func()->SelectionState->PlainText();
}

bool THTMLScrollView::find(const QString& text, QTextDocument::FindFlags flags) {
  return d_func()->SelectionState->Find(text, flags);
}

int THTMLScrollView::print(QPagedPaintDevice* device) {
  if (!device) return 0;
  return int(PrintPage(*this, *device).size());
}

void THTMLScrollView::copy() {
  d_func()->SelectionState->Copy();
}

void THTMLScrollView::selectAll() {
  d_func()->SelectionState->SelectAll();
}

void THTMLScrollView::clearSelection() {
  d_func()->SelectionState->Clear();
}

void THTMLScrollView::ensureWidgetVisible(QWidget* widget) {
  d_func()->FocusChanged(widget);
}

// Each handler selects first and then hands the event on to the platform's own handling, so the
// application sees it.
void THTMLScrollView::mousePressEvent(QMouseEvent* event) {
  Q_D(THTMLScrollView);
  if (d->TextSelection) d->SelectionState->Press(*event);
  TPaneScroller::mousePressEvent(event);
}

void THTMLScrollView::mouseMoveEvent(QMouseEvent* event) {
  Q_D(THTMLScrollView);
  if (d->TextSelection) d->SelectionState->Move(*event);
  TPaneScroller::mouseMoveEvent(event);
}

void THTMLScrollView::mouseReleaseEvent(QMouseEvent* event) {
  Q_D(THTMLScrollView);
  if (d->TextSelection) d->SelectionState->Release(*event);
  TPaneScroller::mouseReleaseEvent(event);
}

void THTMLScrollView::mouseDoubleClickEvent(QMouseEvent* event) {
  Q_D(THTMLScrollView);
  if (!d->TextSelection) {
    TPaneScroller::mouseDoubleClickEvent(event);
    return;
  }
  d->SelectionState->DoubleClick(*event);
  TPaneScroller::mousePressEvent(event);  // what the platform makes of a double click: a second press
}

namespace {

bool IsSelectionKey(const QKeyEvent& event) {
  return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll) ||
         TPageSelection::IsExtendKey(event);
}

// As Qt's text widgets write a shortcut into a context menu's entry.
QString WithShortcut(const QString& text, QKeySequence::StandardKey key) {
  if (!QGuiApplication::styleHints()->showShortcutsInContextMenus()) return text;
  return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

void THTMLScrollView::keyPressEvent(QKeyEvent* event) {
  Q_D(THTMLScrollView);
  if (d->TextSelection && IsSelectionKey(*event)) {
    if (event->matches(QKeySequence::Copy))
      copy();
    else if (event->matches(QKeySequence::SelectAll))
      selectAll();
    else
      d->SelectionState->ExtendByKey(*event);
    event->accept();
    return;
  }
  TPaneScroller::keyPressEvent(event);
}

QMenu* THTMLScrollView::createStandardContextMenu() {
  Q_D(THTMLScrollView);
  // A form editor's own menu serves the view it edits.
  if (!d->TextSelection || d->Designing) return nullptr;
  auto* menu = new QMenu(this);
  // Qt's own texts, so that its translations serve them.
  QAction* copyAction = menu->addAction(
      WithShortcut(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QKeySequence::Copy), this,
      &THTMLScrollView::copy);
  copyAction->setObjectName(QStringLiteral("edit-copy"));
  copyAction->setEnabled(hasSelectedText());
  menu->addSeparator();
  QAction* all = menu->addAction(
      WithShortcut(QCoreApplication::translate("QWidgetTextControl", "Select All"), QKeySequence::SelectAll),
      this, &THTMLScrollView::selectAll);
  all->setObjectName(QStringLiteral("select-all"));
  all->setEnabled(d->SelectionState->Words().WordCount() > 0);
  return menu;
}

void THTMLScrollView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (!menu) {
    TPaneScroller::contextMenuEvent(event);
    return;
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

bool THTMLScrollView::event(QEvent* event) {
  // The keys come to the view before a window's shortcuts take them.
  if (event->type() == QEvent::ShortcutOverride && d_func()->TextSelection &&
      IsSelectionKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return TPaneScroller::event(event);
}

}  // namespace Quire
