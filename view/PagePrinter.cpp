#include "view/PagePrinter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "layout/VCLControl.h"
#include "qt/QtCanvas.h"
#include "qt/QtControls.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"

namespace Quire {

namespace {

struct TPlacedWidget {
  QWidget* Widget;
  int64_t Left, Top;
};

// The embedded widgets and where the layout put them on the page.
void CollectWidgets(const THTMLGroup& group, int64_t ox, int64_t oy, std::vector<TPlacedWidget>& out) {
  for (const auto& element : group.GetElements()) {
    THTMLElement& child = *element;
    if (!child.Visible) continue;
    if (const THTMLGroup* g = ElementAs<THTMLGroup>(child)) {
      const auto [cx, cy] = g->ContentOrigin(ox, oy);
      CollectWidgets(*g, cx, cy, out);
    } else if (THTMLVCLControl* control = ElementAs<THTMLVCLControl>(child); control && control->Control) {
      if (QWidget* widget = QuireQt::TQtComponents::WidgetOf(control->Control))
        out.push_back({widget, ox + child.Left, oy + child.Top});
    }
  }
}

// Styles paint a widget's panel (a push button's, a combo box's) through a pixmap of the whole
// widget, found again only while it fits in Qt's pixmap cache: a widget larger than the cache is
// painted whole again on every page it reaches. While a print lasts, the cache has room for the
// widgets that reach one page, so each is painted whole at most once and its other pages draw
// their part of the same pixmap, as the screen shows it.
class TStyleCacheRoom {
 public:
  explicit TStyleCacheRoom(int64_t bytes) : Old(QPixmapCache::cacheLimit()) {
    // Bounded: past it, widgets are painted per page as without the room.
    constexpr int64_t MaxKB = int64_t(512) << 10;
    const int64_t kb = std::min<int64_t>(MaxKB, int64_t(Old) + bytes / 1024 + 1);
    if (kb > Old) QPixmapCache::setCacheLimit(int(kb));
  }
  ~TStyleCacheRoom() { QPixmapCache::setCacheLimit(Old); }
  TStyleCacheRoom(const TStyleCacheRoom&) = delete;
  TStyleCacheRoom& operator=(const TStyleCacheRoom&) = delete;

 private:
  int Old;
};

// The most pixel bytes of whole widgets that reach any one page (widgets sorted by top).
int64_t MostWidgetBytesOnAPage(const std::vector<TPlacedWidget>& widgets, const std::vector<TPageSpan>& pages,
                               int64_t tallest) {
  const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
  int64_t most = 0;
  for (const TPageSpan& page : pages) {
    int64_t bytes = 0;
    auto w = std::lower_bound(widgets.begin(), widgets.end(), int64_t(page.Top) - tallest,
                              [](const TPlacedWidget& a, int64_t top) { return a.Top < top; });
    for (; w != widgets.end() && w->Top < page.Bottom; ++w) {
      if (w->Top + w->Widget->height() <= page.Top) continue;
      bytes += int64_t(std::ceil(w->Widget->width() * dpr) * std::ceil(w->Widget->height() * dpr)) * 4;
    }
    most = std::max(most, bytes);
  }
  return most;
}

// A widget the page places many times (every COMPONENT of one name is the same widget) would be
// painted into the device at every place, and the PDF engine writes each paint out whole: it is
// drawn once into a picture at the device's resolution, and every place draws that picture,
// which the engine writes once. A widget placed a few times prints as before.
class TWidgetPictures {
 public:
  TWidgetPictures(const std::vector<TPlacedWidget>& widgets, qreal scale) : Scale(scale) {
    for (const TPlacedWidget& w : widgets) ++Places[w.Widget];
  }
  // The widget's picture, or null when it is drawn by itself.
  const QImage* Of(QWidget& widget) {
    if (Places[&widget] < ManyPlaces) return nullptr;
    auto [it, made] = Pictures.try_emplace(&widget);
    if (made) {
      const int64_t w = int64_t(std::ceil(widget.width() * Scale)),
                    h = int64_t(std::ceil(widget.height() * Scale));
      if (w <= 0 || h <= 0 || w * h * 4 > MaxBytes - Bytes) return nullptr;  // stays null: drawn by itself
      QImage picture(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
      if (picture.isNull()) return nullptr;
      picture.fill(Qt::transparent);  // what the widget leaves unpainted shows the page
      {
        QPainter p(&picture);
        p.scale(Scale, Scale);
        widget.render(&p, QPoint(), QRegion(widget.rect()), QWidget::DrawChildren);
      }
      Bytes += w * h * 4;
      it->second = std::move(picture);
    }
    return it->second.isNull() ? nullptr : &it->second;
  }

 private:
  static constexpr int ManyPlaces = 16;
  static constexpr int64_t MaxBytes = int64_t(256) << 20;
  qreal Scale;
  std::unordered_map<QWidget*, int> Places;
  std::unordered_map<QWidget*, QImage> Pictures;
  int64_t Bytes = 0;
};

}  // namespace

std::vector<TPageSpan> PrintPage(THTMLScrollView& view, QPagedPaintDevice& device) {
  TPage& laid = PageOf(view);
  THTMLGroup* root = laid.Root();
  if (!root) return {};
  QPainter painter;
  if (!painter.begin(&device)) return {};
  // Page pixels are the screen's logical pixels.
  const qreal scale = qreal(device.logicalDpiY()) / std::max(1, view.logicalDpiY());
  const int32_t width = std::max(1, int32_t(std::floor(device.width() / scale)));
  const int32_t height = std::max(1, int32_t(std::floor(device.height() / scale)));
  std::vector<TPageSpan> pages;
  bool failed = false;
  try {
    // The widgets stay where the screen has them: each is drawn at its page place below.
    laid.Format(TPoint{width, height}, view.GetAutoFit());
    pages = CutIntoPages(*root, height);
    std::vector<TPlacedWidget> widgets;
    const auto [rx, ry] = root->ContentOrigin(0, 0);
    CollectWidgets(*root, rx, ry, widgets);
    // By top, so that each page looks only at the widgets that may reach it (none is taller
    // than the page bounds allow a widget to be).
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const TPlacedWidget& a, const TPlacedWidget& b) { return a.Top < b.Top; });
    int64_t tallest = 0;
    for (const TPlacedWidget& w : widgets) tallest = std::max<int64_t>(tallest, w.Widget->height());
    const TStyleCacheRoom room(MostWidgetBytesOnAPage(widgets, pages, tallest));
    TWidgetPictures pictures(widgets, scale);
    for (size_t i = 0; i < pages.size(); ++i) {
      const TPageSpan& page = pages[i];
      if (i > 0 && !device.newPage()) {
        failed = true;
        break;
      }
      painter.save();
      painter.scale(scale, scale);
      painter.translate(0, -page.Top);
      const QRect area(0, page.Top, width, page.Bottom - page.Top);
      painter.setClipRect(area);
      {
        QuireQt::TQtCanvas canvas(painter, area);
        canvas.SetPrinting(1 / scale);
        laid.Paint(canvas, {0, 0});
        canvas.Flush();
      }
      auto w = std::lower_bound(widgets.begin(), widgets.end(), int64_t(page.Top) - tallest,
                                [](const TPlacedWidget& a, int64_t top) { return a.Top < top; });
      for (; w != widgets.end() && w->Top < page.Bottom; ++w) {
        QWidget& widget = *w->Widget;
        if (!widget.isVisibleTo(widget.parentWidget())) continue;
        // Only the widget's part on this page, in its own coordinates: Qt renders a widget onto
        // a printer through an image of what it is asked to draw.
        const int64_t left = std::max<int64_t>(0, -w->Left), top = std::max<int64_t>(0, page.Top - w->Top);
        const int64_t right = std::min<int64_t>(widget.width(), int64_t(width) - w->Left);
        const int64_t bottom = std::min<int64_t>(widget.height(), int64_t(page.Bottom) - w->Top);
        if (right <= left || bottom <= top) continue;
        if (const QImage* picture = pictures.Of(widget)) {
          // Whole, cut by the page's clip: a part would be a picture of its own.
          painter.drawImage(QRectF(qreal(w->Left), qreal(w->Top), widget.width(), widget.height()), *picture);
          continue;
        }
        const QRect part(int(left), int(top), int(right - left), int(bottom - top));
        painter.save();
        painter.translate(QPointF(qreal(w->Left), qreal(w->Top)));
        // As on the screen: a widget that does not fill its background (a check box, a slider)
        // shows the page behind it, not the window colour.
        widget.render(&painter, part.topLeft(), QRegion(part), QWidget::DrawChildren);
        painter.restore();
      }
      painter.restore();
    }
  } catch (...) {
    // What reached the device is no whole print (memory ran out, a page could not be laid out
    // or painted): the caller is told nothing was printed.
    failed = true;
  }
  if (!painter.end()) failed = true;
  // The screen's layout again, the widgets where they were.
  view.FormatPage(true);
  view.Viewport()->update();
  if (failed) return {};
  return pages;
}

}  // namespace Quire
