// The page read as an application reads it: elements as value types in client coordinates.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "layout/Group.h"
#include "layout/Label.h"
#include "layout/VCLControl.h"
#include "platform/Arithmetic.h"
#include "qt/QtControls.h"
#include "qt/QtText.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"

namespace Quire {

namespace {

using Platform::ClampToInt32;

// Page coordinates of the client area's top-left corner.
QPoint ClientOrigin(const THTMLScrollView& view) {
  return QPoint(view.GetHPos(), ClampToInt32(int64_t(view.GetVPos()) * std::max(view.GetVStep(), 1)));
}

// The value an application sees of `e`, whose box starts at the client point (x, y).
TPageElement Describe(const THTMLElement& e, int64_t x, int64_t y) {
  TPageElement out;
  out.Rect = QRect(ClampToInt32(x), ClampToInt32(y), e.Extent.x, e.Extent.y);
  switch (e.Kind()) {
    case TElementKind::Label: {
      const auto& label = static_cast<const THTMLLabel&>(e);
      out.Kind = TPageElement::Word;
      out.Text = QuireQt::FromPage(label.Caption(),
                                   label.Font() ? label.Font()->GetEncoding() : Platform::teWindows1252);
      break;
    }
    case TElementKind::Rule:
      out.Kind = TPageElement::Rule;
      break;
    case TElementKind::Control: {
      const auto& control = static_cast<const THTMLVCLControl&>(e);
      out.Kind = TPageElement::Control;
      out.Widget = control.Control ? QuireQt::TQtComponents::WidgetOf(control.Control) : nullptr;
      break;
    }
    case TElementKind::Table:
      out.Kind = TPageElement::Table;
      break;
    case TElementKind::Group:
    case TElementKind::Element:
      out.Kind = TPageElement::Group;
      break;
  }
  return out;
}

// The controls under `group`, whose content origin is the client point (x, y), in page order.
void CollectControls(const THTMLGroup& group, int64_t x, int64_t y, std::vector<TPageElement>& out) {
  for (const auto& child : group.GetElements()) {
    if (child->Kind() == TElementKind::Control) {
      out.push_back(Describe(*child, x + child->Left, y + child->Top));
    } else if (const THTMLGroup* g = ElementAs<THTMLGroup>(*child)) {
      const auto [cx, cy] = g->ContentOrigin(x, y);
      CollectControls(*g, cx, cy, out);
    }
  }
}

}  // namespace

TPageElement THTMLScrollView::ElementAt(QPoint point) const {
  THTMLGroup* root = PageRootOf(*this);
  if (!root) return {};
  const QPoint origin = ClientOrigin(*this);
  const int64_t px = int64_t(point.x()) + origin.x(), py = int64_t(point.y()) + origin.y();
  const THTMLElement* e = root->ItemAtPos(0, 0, ClampToInt32(px), ClampToInt32(py));
  if (!e) return {};
  // The box in page coordinates: the element's place plus the content origins of its groups.
  int64_t x = e->Left, y = e->Top;
  for (const THTMLGroup* g = FindParent(*root, *e); g; g = g->Parent) {
    const THTMLGroup::TOffset o = g->ContentOrigin(x, y);
    x = o.x;
    y = o.y;
  }
  return Describe(*e, x - origin.x(), y - origin.y());
}

std::vector<TPageElement> THTMLScrollView::PageControls() const {
  std::vector<TPageElement> out;
  const THTMLGroup* root = PageRootOf(*this);
  if (!root) return out;
  const QPoint origin = ClientOrigin(*this);
  const auto [rx, ry] = root->ContentOrigin(-int64_t(origin.x()), -int64_t(origin.y()));
  CollectControls(*root, rx, ry, out);
  return out;
}

}  // namespace Quire
