#include "view/PagePrinter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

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
      CollectWidgets(*g, ox + child.Left + g->Padding.x + g->Border.LeftWidth,
                     oy + child.Top + g->Padding.y + g->Border.TopWidth, out);
    } else if (THTMLVCLControl* control = ElementAs<THTMLVCLControl>(child); control && control->Control) {
      if (QWidget* widget = QuireQt::TQtComponents::WidgetOf(control->Control))
        out.push_back({widget, ox + child.Left, oy + child.Top});
    }
  }
}

}  // namespace

std::vector<TPageSpan> PrintPage(THTMLScrollView& view, QPagedPaintDevice& device) {
  THTMLGroup* root = Quire::PageRootOf(view);
  if (!root) return {};
  QPainter painter;
  if (!painter.begin(&device)) return {};
  // Page pixels are the screen's logical pixels.
  const qreal scale = qreal(device.logicalDpiY()) / std::max(1, view.logicalDpiY());
  const int32_t width = std::max(1, int32_t(std::floor(device.width() / scale)));
  const int32_t height = std::max(1, int32_t(std::floor(device.height() / scale)));
  std::vector<TPageSpan> pages;
  try {
    root->Format(view.GetAutoFit() ? TPoint{0, 0} : TPoint{width, height}, true);
    pages = CutIntoPages(*root, height);
    std::vector<TPlacedWidget> widgets;
    CollectWidgets(*root, int64_t(root->Left) + root->Padding.x + root->Border.LeftWidth,
                   int64_t(root->Top) + root->Padding.y + root->Border.TopWidth, widgets);
    for (size_t i = 0; i < pages.size(); ++i) {
      const TPageSpan& page = pages[i];
      if (i > 0 && !device.newPage()) break;
      painter.save();
      painter.scale(scale, scale);
      painter.translate(0, -page.Top);
      const QRect area(0, page.Top, width, page.Bottom - page.Top);
      painter.setClipRect(area);
      {
        QuireQt::TQtCanvas canvas(painter, area);
        canvas.SetPrinting(1 / scale);
        root->PaintTo(canvas, 0, 0);
      }
      for (const TPlacedWidget& w : widgets) {
        if (!w.Widget->isVisibleTo(w.Widget->parentWidget())) continue;
        if (w.Top >= page.Bottom || w.Top + w.Widget->height() <= page.Top) continue;
        painter.save();
        painter.translate(QPointF(qreal(w.Left), qreal(w.Top)));
        // As on the screen: a widget that does not fill its background (a check box, a slider)
        // shows the page behind it, not the window colour.
        w.Widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.restore();
      }
      painter.restore();
    }
  } catch (...) {
    // A page that cannot be laid out or painted prints what it reached.
  }
  painter.end();
  // The screen's layout again, the widgets where they were.
  view.FormatPage(true);
  view.Viewport()->update();
  return pages;
}

}  // namespace Quire
