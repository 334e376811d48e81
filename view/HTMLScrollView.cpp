#include "view/HTMLScrollView.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QtMath>
#include <algorithm>
#include <exception>
#include <unordered_set>

#include "builder/HTMLParser.h"
#include "builder/PagePipeline.h"
#include "builder/ViewHost.h"
#include "layout/Unit.h"
#include "platform/Arithmetic.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"
#include "qt/QtCanvas.h"
#include "qt/QtControls.h"
#include "qt/QtText.h"
#include "qt/QtTextMeasurer.h"
#include "view/AccessibleView.h"
#include "view/LoadError.h"
#include "view/LoadErrorPanel.h"
#include "view/PagePrinter.h"
#include "view/PageWidgets.h"
#include "view/Selection.h"

namespace Quire {

using Platform::ClampToInt32;

namespace {

// The service in force when the library loads: the built-in fixed metrics.
Platform::TTextMeasurer* const BuiltInMeasurer = &Platform::TextMeasurer();

// The first view of the process brings the screen's font metrics, unless a program has already
// chosen a measuring service of its own (the fixed metrics on purpose, for instance).
void InstallMeasurerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  if (&Platform::TextMeasurer() == BuiltInMeasurer) QuireQt::InstallQtTextMeasurer();
}

}  // namespace

class THTMLScrollView::TBuildHost final : public THTMLViewHost {
 public:
  explicit TBuildHost(THTMLScrollView& view) : View(view) {}

  THTMLGroup* GetRoot() override { return View.Root.get(); }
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
  THTMLScrollView& View;
};

THTMLScrollView::THTMLScrollView(QWidget* parent)
    : TPaneScroller(parent),
      BuildHost(std::make_unique<TBuildHost>(*this)),
      Components(std::make_unique<QuireQt::TQtComponents>()),
      SelectionState(std::make_unique<TPageSelection>(*this)) {
  InitializeQuireUnit();
  InstallMeasurerOnce();
  TAccessibleView::Install();
  resize(100, 100);
  VStep = 1;  // the window's creation step sets 10
  PageScrolls = true;
  AutoFit = false;
  SetTabStop(false);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
  // The error panel comes and goes with the loads (a failed one paints nothing by itself).
  const auto showChange = [this] {
    if (ShowLoadErrors) Viewport()->update();
  };
  connect(this, &THTMLScrollView::loadFailed, this, showChange);
  connect(this, &THTMLScrollView::loaded, this, showChange);
}

void THTMLScrollView::SetShowLoadErrors(bool value) {
  if (ShowLoadErrors == value) return;
  ShowLoadErrors = value;
  Viewport()->update();
}

// --- the page's widgets after they are placed ---------------------------------------------------

// Dynamic properties beside a page widget.
namespace {
constexpr const char* kSizedByPage = "_vellum_sizedByPage";  // the size hint the page gave it
constexpr const char* kHiddenByApp = "_vellum_hiddenByApp";  // the application hid it
constexpr const char* kTakenFrom = "_vellum_takenFrom";      // the parent it was taken from
}  // namespace

class THTMLScrollView::TPlacing {
 public:
  explicit TPlacing(THTMLScrollView& view) : View(view) { ++View.Placing; }
  ~TPlacing() { --View.Placing; }
  TPlacing(const TPlacing&) = delete;
  TPlacing& operator=(const TPlacing&) = delete;

 private:
  THTMLScrollView& View;
};

bool THTMLScrollView::IsPageWidget(const QObject* object) const {
  return std::find(PageWidgets.begin(), PageWidgets.end(), object) != PageWidgets.end();
}

bool THTMLScrollView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (Placing > 0 || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // The cheap tests first: a view's first show sends every page widget a Show.
  switch (type) {
    case QEvent::Resize: {
      const auto* resize = static_cast<QResizeEvent*>(event);
      // A resize put off until the first show carries no old size: nothing changed then.
      if (!resize->oldSize().isValid() || resize->oldSize() == resize->size() || !IsPageWidget(widget))
        return false;
      widget->setProperty(kSizedByPage, QVariant());  // the application sizes it from now on
      break;
    }
    case QEvent::Hide:
      // Hidden by a hidden parent is not hidden by the application.
      if (!widget->isHidden() || !IsPageWidget(widget)) return false;
      widget->setProperty(kHiddenByApp, true);
      break;
    case QEvent::Show:
      if (!widget->property(kHiddenByApp).toBool() || !IsPageWidget(widget)) return false;
      widget->setProperty(kHiddenByApp, QVariant());
      break;
    default:
      return false;
  }
  ScheduleReflow();
  return false;
}

void THTMLScrollView::ViewportLayoutRequest() {
  if (Placing > 0) return;
  if (FollowSizeHints()) ScheduleReflow();
}

// A widget the page gave its size hint follows its hint, until something else sizes it (the
// application, or a PROP of the page, which are told by a size other than the one given).
bool THTMLScrollView::FollowSizeHints() {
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

void THTMLScrollView::ScheduleReflow() {
  if (ReflowPending) return;
  ReflowPending = true;
  QMetaObject::invokeMethod(
      this, [this] { Reflow(); }, Qt::QueuedConnection);
}

void THTMLScrollView::Reflow() {
  ReflowPending = false;
  if (!Root) return;
  {
    TPlacing placing(*this);
    try {
      Root->CalcExtremes(true);
    } catch (...) {
      // As after a load: the page keeps the sizes it reached.
    }
    FormatPage(true);
  }
  Viewport()->update();
}

// The page shows its widgets when it places them; one the application hid stays hidden.
void THTMLScrollView::RehideAppHidden() {
  for (const QPointer<QWidget>& widget : PageWidgets)
    if (widget && widget->property(kHiddenByApp).toBool()) widget->hide();
}

void THTMLScrollView::FocusChanged(QWidget* focused) {
  if (!focused || focused == this || !isAncestorOf(focused)) return;
  // The page widget that holds the focus (it may be a part of a compound widget).
  QWidget* widget = focused;
  while (widget && widget->parentWidget() != Viewport() && widget->parentWidget() != this)
    widget = widget->parentWidget();
  if (!widget || !IsPageWidget(widget)) return;
  const int32_t step = Step();
  const int64_t top = QuireQt::WidgetTag(widget), bottom = top + widget->height();
  const int64_t left = widget->x(), right = left + widget->width();
  // The least scroll that shows it; a widget taller or wider than the client shows its top-left.
  int64_t dy = 0, dx = 0;
  if (bottom > ClientHeight()) dy = (bottom - ClientHeight() + step - 1) / step;
  if (top - dy * step < 0) dy = top >= 0 ? top / step : -((-top + step - 1) / step);
  if (right > ClientWidth()) dx = right - ClientWidth();
  if (left - dx < 0) dx = left;
  if (dy != 0) SetVPos(ClampToInt32(int64_t(VPos) + dy));
  if (dx != 0) SetHPos(ClampToInt32(int64_t(HPos) + dx));
}

THTMLScrollView::~THTMLScrollView() {
  // QWidget's destructor moves the focus away, which Qt reports while this part is already gone.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  GiveBackTakenWidgets();
  SelectionState.reset();
  Root.reset();
  Components.reset();
}

// The form's widgets outlive the view: each goes back to the parent it was taken from, hidden
// (its place was the page's). One the event handed over without a parent, or whose parent is
// gone, was the view's to keep and goes with it.
void THTMLScrollView::GiveBackTakenWidgets() {
  const QObjectList children = Viewport()->children();  // a copy: each reparenting changes it
  for (QObject* child : children) {
    if (!child->isWidgetType()) continue;
    auto* widget = static_cast<QWidget*>(child);
    const QPointer<QWidget> from = widget->property(kTakenFrom).value<QPointer<QWidget>>();
    if (!from) continue;
    widget->removeEventFilter(this);
    widget->setProperty(kTakenFrom, QVariant());
    widget->setProperty(kSizedByPage, QVariant());
    widget->setProperty(kHiddenByApp, QVariant());
    widget->setParent(from);
  }
}

void THTMLScrollView::Reset() {
  SelectionState->PageChanged();
  Root.reset();
  Components = std::make_unique<QuireQt::TQtComponents>();
}

std::string THTMLScrollView::GetFontName() const {
  return QuireQt::ToPage(font().family(), LoadedEncoding);
}

int32_t THTMLScrollView::GetFontSize() const {
  const int size = font().pointSize();
  return size > 0 ? size : QFontInfo(font()).pointSize();
}

Platform::TColor THTMLScrollView::GetFontColor() const {
  return QuireQt::TColorOf(palette().color(QPalette::Text)) & 0x00FFFFFF;
}

QSize THTMLScrollView::BarsSize() const {
  const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return QSize(GetVScrollVisible() ? ext : 0, ext);
}

QSize THTMLScrollView::minimumSizeHint() const {
  const QSize bars = BarsSize();
  // A bar's own hint is its smallest useful length: both arrows and a thumb.
  return QSize(HorzBar()->sizeHint().width() + bars.width(),
               (GetVScrollVisible() ? VertBar()->sizeHint().height() : 0) + bars.height());
}

QSize THTMLScrollView::sizeHint() const {
  const QSize bars = BarsSize();
  if (!Root) return QSize(256, 192) + bars;
  const int line = fontMetrics().height();
  const QSize natural(std::max(Root->MaxExtent.x, 0), std::max(Root->Extent.y, 0));
  return (natural.boundedTo(QSize(36 * line, 24 * line)) + bars).expandedTo(minimumSizeHint());
}

Platform::TComponent* THTMLScrollView::FindComponent(const std::string& name) {
  QWidget* parent = parentWidget();
  if (!parent)
    throw Platform::Exception("Control '" + QuireQt::ToCp1252(objectName()) + "' has no parent window");
  // A Qt form is the view's window; what the parent holds comes first.
  Platform::TComponent* found = Components->FindComponent(window(), this, name, parent);
  QObject* object = QuireQt::TQtComponents::ObjectOf(found);
  // Not a widget: the page's failed cast, reported by the builder.
  if (!object || !object->isWidgetType()) return found;
  return TakeForPage(*static_cast<QWidget*>(object), name, false) ? found : nullptr;
}

bool THTMLScrollView::TakeForPage(QWidget& widget, const std::string& name, bool supplied) {
  const QString refusal = RefusalToTake(widget, supplied);
  if (!refusal.isEmpty()) {
    qWarning("Vellum: widget '%s' (COMPONENT NAME=%s) is not taken into the page: %s",
             qUtf8Printable(widget.objectName()), name.c_str(), qUtf8Printable(refusal));
    return false;
  }
  if (!(Designing && widget.parentWidget() == this) && widget.parentWidget() != Viewport()) {
    // Kept once, from the first taking: the form's own place of the widget.
    if (QWidget* from = widget.parentWidget(); from && !widget.property(kTakenFrom).isValid())
      widget.setProperty(kTakenFrom, QVariant::fromValue(QPointer<QWidget>(from)));
    TakeIntoViewport(widget, *Viewport());
  }
  // As a layout would: a widget never sized by the application takes its size hint before the
  // page reads its size, and follows its hint from then on.
  if (!widget.testAttribute(Qt::WA_Resized) && widget.sizeHint().isValid()) {
    widget.resize(widget.sizeHint());
    widget.setProperty(kSizedByPage, widget.size());
  }
  widget.installEventFilter(this);
  PageWidgets.push_back(&widget);
  return true;
}

bool THTMLScrollView::HasComponentNotFound() const {
  return bool(OnComponentNotFound) ||
         isSignalConnected(QMetaMethod::fromSignal(&THTMLScrollView::componentNotFound));
}

void THTMLScrollView::ComponentNotFound(const std::string& componentName, const std::string& writtenName,
                                        Platform::TControl*& component) {
  QWidget* widget = nullptr;
  if (OnComponentNotFound) OnComponentNotFound(this, componentName, widget);
  emit componentNotFound(QuireQt::FromPage(componentName, LoadedEncoding), &widget);
  // The page places its controls inside the view: the view itself or a widget that holds it
  // cannot be one of them.
  if (widget && (widget == this || widget->isAncestorOf(this))) widget = nullptr;
  if (widget) {
    // Named as the page wrote it, so that the next load finds it instead of asking again.
    if (widget->objectName().isEmpty()) widget->setObjectName(QuireQt::FromPage(writtenName, LoadedEncoding));
    if (!TakeForPage(*widget, componentName, true)) widget = nullptr;
  }
  component = widget ? Components->Wrap(widget) : nullptr;
}

// Widgets that the previous page placed and this one does not name would float over the new
// page at their old places: they are hidden. Widgets no page placed are left alone.
void THTMLScrollView::HideDroppedWidgets(const std::vector<QPointer<QWidget>>& previous) {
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
  const std::string_view text =
      source && source->GetPosition() < source->GetSize()
          ? std::string_view(source->Data()).substr(source->GetPosition())
          : std::string_view();
  LoadPage(TPageText{nullptr, text}, [&stream] { stream.reset(); });
}

void THTMLScrollView::LoadFromLines(const std::vector<std::string>& lines) {
  LoadPage(TPageText{&lines, {}}, [] {});
}

template <class F>
void THTMLScrollView::LoadPage(const TPageText& page, F&& release) {
  std::vector<QPointer<QWidget>> previous = std::move(PageWidgets);
  PageWidgets.clear();
  const int32_t oldH = HPos, oldV = VPos;
  TPlacing placing(*this);
  try {
    BuildPage(page, release);
  } catch (...) {
    release();
    HideDroppedWidgets(previous);
    ReportFailure(std::current_exception());
    throw;
  }
  HideDroppedWidgets(previous);
  LastErrorText.clear();
  LastErrorDetailText.clear();
  // The new page shows from its top-left corner.
  if (HPos != oldH || VPos != oldV) NotifyScrolled();
  emit loaded();
}

void THTMLScrollView::ReportFailure(const std::exception_ptr& error) {
  ++Failures;
  LastErrorText = LoadErrorMessage(error);
  LastErrorDetailText = LoadErrorDetail(error);
  emit loadFailed(LastErrorText, LastErrorDetailText);
}

template <class F>
void THTMLScrollView::BuildPage(const TPageText& page, F&& release) {
  // Adapters go with the page whose elements refer to them.
  Reset();
  Root = NewPageRoot(QuireQt::TColorOf(Color()));
  // The document refers to the page's texts, which outlive it (see `release`).
  std::unique_ptr<Parser::TParsedHTML> document =
      page.Lines ? Parser::ParseHTML(*page.Lines, TextEncoding, Parser::tkRefer)
                 : Parser::ParseHTMLText(page.Text, TextEncoding, Parser::tkRefer);
  // The adapters of the page's widgets pass its texts in the encoding the page was read in.
  LoadedEncoding = document->GetEncoding();
  Components->SetEncoding(LoadedEncoding);
  try {
    // A handler's error leaves from here; the builder, the document and the text go with it.
    BuildDocument(*BuildHost, *document);
  } catch (EParserError& error) {
    error.Place = page.Lines ? PlaceOfItem(*page.Lines, error.ItemIndex) : PlaceOfItemInText(page.Text, error.ItemIndex);
    throw;
  }
  // The tree holds what it needs of the page: the parsed document and the text go before the
  // measuring, as in the shared page pipeline.
  document.reset();
  release();
  // A PROP may have changed a widget's hint (a check box's text); before the window is shown no
  // layout request tells of it.
  FollowSizeHints();
  VPos = 0;
  HPos = 0;
  try {
    Root->CalcExtremes(true);
    FormatPage(false);
  } catch (...) {
    // The page stays as far as it got.
  }
  Viewport()->repaint();
  if (QAccessible::isActive()) {
    // A new text and new children for a screen reader.
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
}

void THTMLScrollView::FormatPage(bool keepPosition) {
  try {
    // The window's steps must be in force before the ranges are computed from them.
    HandleNeeded();
    if (!Root) {
      UpdateScrollBars(0, 0);
      return;
    }
    const int32_t y = ClampToInt32(int64_t(VPos) * Step());
    const int32_t x = HPos;
    {
      TPlacing placing(*this);
      Quire::FormatPage(*Root, {ClientWidth(), ClientHeight()}, AutoFit,
                        {ClampToInt32(-int64_t(HPos)), ClampToInt32(-int64_t(VPos) * Step())});
      RehideAppHidden();
    }
    if (Designing) {
      VertBar()->raise();
      HorzBar()->raise();
    }
    SelectionState->LayoutChanged();
    const QSize pageSize(Root->Extent.x, Root->Extent.y);
    if (pageSize != LastPageSize) {
      LastPageSize = pageSize;
      updateGeometry();  // the natural size may have changed with it
      emit pageSizeChanged(pageSize);
    }
    if (PageScrolls) {
      UpdateScrollBars(Root->Extent.x, Root->Extent.y / Step() - 1);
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

void THTMLScrollView::WMEraseBkgnd(QPainter& painter, const QRect& clip) {
  if (!Root) painter.fillRect(clip, Color());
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
  if (ShowLoadErrors && !LastError().isEmpty()) {
    painter.save();
    painter.setClipRect(r);
    TLoadErrorPanel::Paint(painter, ClientRect(), font(), LastError(), LastErrorDetail());
    painter.restore();
    return;
  }
  if (!Root || Painting) return;
  Painting = true;
  const qreal dpr = devicePixelRatioF();
  const int32_t width = r.width() + 1;
  if (PaintsWholePixels(painter, dpr)) {
    // Straight into the painter's device, clipped to what a band image would hold: no image between.
    const QRect area(r.topLeft(), QSize(width, r.height() + 1));
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    // Where the page does not reach (a root narrower than the view) the view's colour shows.
    if (!PageCovers(area.topLeft(), area.size()))
      FillBeyondPage(painter, area.topLeft(), area.size(), area.topLeft(), Color());
    PaintArea(painter, area.topLeft(), area.size(), area.topLeft());
    painter.restore();
    Painting = false;
    return;
  }
  // A huge area is painted in bands, so that no off-screen image passes a few million pixels.
  constexpr int64_t kMaxBandPixels = 4 << 20;
  const int32_t bandRows = int32_t(std::clamp<int64_t>(kMaxBandPixels / width, 1, int64_t(r.height()) + 1));
  for (int32_t top = r.top(); top <= r.bottom() + 1; top += bandRows) {
    const QSize logical(width, std::min(bandRows, r.bottom() + 2 - top));
    PaintBand(painter, QPoint(r.left(), top), logical, dpr);
  }
  Painting = false;
}

// At a fractional device pixel ratio a logical edge can fall inside a device pixel, and the
// rounding of a fill depends on where the image starts. Every band therefore starts on a point
// that is a whole device pixel (the lattice of the ratio), so a strip painted after a scroll is
// drawn exactly as the same place is drawn by a full repaint.
void THTMLScrollView::PaintBand(QPainter& painter, QPoint at, QSize logical, qreal dpr) {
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
  if (!covered && !IsWhole(dpr)) image.fill(Color());
  {
    QPainter p(&image);
    if (!covered && IsWhole(dpr)) {
      QColor color = Color().toRgb();
      color.setAlpha(255);  // as the fill of an RGB32 image takes it
      FillBeyondPage(p, QPoint(0, 0), logical, at, color);
    }
    PaintArea(p, QPoint(0, 0), logical, at);
  }
  painter.drawImage(at, image);
}

bool THTMLScrollView::PageCovers(QPoint client, QSize logical) const {
  const int64_t pageX = int64_t(client.x()) + HPos, pageY = int64_t(VPos) * Step() + client.y();
  const THTMLGroup& root = *Root;
  return pageX >= root.Left && pageY >= root.Top && pageX + logical.width() <= int64_t(root.Left) + root.Extent.x &&
         pageY + logical.height() <= int64_t(root.Top) + root.Extent.y;
}

// The band's extra row and column, or a root narrower than the view: a root that fills its box
// leaves only the rest to fill, not an area of a million pixels and more. `origin` is where the
// painter has the point `client` of the client area.
void THTMLScrollView::FillBeyondPage(QPainter& painter, QPoint origin, QSize logical, QPoint client,
                                     const QColor& color) {
  const int64_t pageX = int64_t(client.x()) + HPos, pageY = int64_t(VPos) * Step() + client.y();
  const THTMLGroup& root = *Root;
  const int64_t w = logical.width(), h = logical.height();
  const int64_t left = root.Left - pageX, top = root.Top - pageY;  // the root's box in the area
  const int64_t right = left + root.Extent.x, bottom = top + root.Extent.y;
  const auto fill = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    l = std::clamp<int64_t>(l, 0, w), r = std::clamp<int64_t>(r, 0, w);
    t = std::clamp<int64_t>(t, 0, h), b = std::clamp<int64_t>(b, 0, h);
    if (l < r && t < b) painter.fillRect(QRect(origin.x() + int(l), origin.y() + int(t), int(r - l), int(b - t)), color);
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
void THTMLScrollView::PaintArea(QPainter& painter, QPoint origin, QSize logical, QPoint client) {
  const int64_t pageX = int64_t(client.x()) + HPos, pageY = int64_t(VPos) * Step() + client.y();
  const QRect area(origin, logical);
  QuireQt::TQtCanvas canvas(painter, area);
  QuireQt::TTextHighlight highlight;
  if (SelectionState->HasSelection()) {
    SelectionState->Highlight(highlight, pageY, pageY + logical.height());
    if (!highlight.Entries.empty()) canvas.SetHighlight(&highlight);
  }
  try {
    Root->PaintTo(canvas, ClampToInt32(origin.x() - pageX), ClampToInt32(origin.y() - pageY));
  } catch (...) {
    // A paint handler cannot report; what was drawn stays.
  }
}

// --- reading the page -------------------------------------------------------------------------

void THTMLScrollView::SetTextSelection(bool value) {
  if (TextSelection == value) return;
  TextSelection = value;
  if (!value) SelectionState->Clear();
}

QString THTMLScrollView::selectedText() {
  return SelectionState->SelectedText();
}

bool THTMLScrollView::hasSelectedText() const {
  return SelectionState->HasSelection();
}

QString THTMLScrollView::toPlainText() {
  return SelectionState->PlainText();
}

bool THTMLScrollView::find(const QString& text, QTextDocument::FindFlags flags) {
  return SelectionState->Find(text, flags);
}

int THTMLScrollView::print(QPagedPaintDevice* device) {
  if (!device) return 0;
  return int(PrintPage(*this, *device).size());
}

void THTMLScrollView::copy() {
  SelectionState->Copy();
}

void THTMLScrollView::selectAll() {
  SelectionState->SelectAll();
}

// Each handler selects first and then hands the event on as before, so the application sees it.
void THTMLScrollView::mousePressEvent(QMouseEvent* event) {
  if (TextSelection) SelectionState->Press(*event);
  MouseDown(event);
}

void THTMLScrollView::mouseMoveEvent(QMouseEvent* event) {
  if (TextSelection) SelectionState->Move(*event);
  MouseMove(event);
}

void THTMLScrollView::mouseReleaseEvent(QMouseEvent* event) {
  if (TextSelection) SelectionState->Release(*event);
  TPaneScroller::mouseReleaseEvent(event);
}

void THTMLScrollView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!TextSelection) {
    TPaneScroller::mouseDoubleClickEvent(event);
    return;
  }
  SelectionState->DoubleClick(*event);
  MouseDown(event);  // what the platform makes of a double click: a second press
}

namespace {

bool IsSelectionKey(const QKeyEvent& event) {
  return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll);
}

}  // namespace

void THTMLScrollView::keyPressEvent(QKeyEvent* event) {
  if (TextSelection && IsSelectionKey(*event)) {
    if (event->matches(QKeySequence::Copy))
      copy();
    else
      selectAll();
    event->accept();
    return;
  }
  TPaneScroller::keyPressEvent(event);
}

bool THTMLScrollView::event(QEvent* event) {
  // The keys come to the view before a window's shortcuts take them.
  if (event->type() == QEvent::ShortcutOverride && TextSelection &&
      IsSelectionKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return TPaneScroller::event(event);
}

}  // namespace Quire
