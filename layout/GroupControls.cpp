// Moving the embedded controls to their places on the page after a layout.
#include <cstdint>

#include "layout/Group.h"
#include "layout/VCLControl.h"
#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampChildTop;
using Platform::ClampToInt32;

namespace {

// (x, y): the content origin of the group's parent, in int64 so that no sum of positions
// overflows on the way down; `shown`: every ancestor of the group is visible.
void Adjust(const THTMLGroup& group, int64_t x, int64_t y, bool shown) {
  shown = shown && group.Visible;
  const auto [cx, cy] = group.ContentOrigin(x, y);
  for (const auto& child : group.GetElements()) {
    if (const THTMLGroup* g = ElementAs<THTMLGroup>(*child)) {
      // Most of a page holds no control: its groups are passed by.
      if (!g->KnownWithoutControls()) Adjust(*g, cx, cy, shown);
    } else if (THTMLVCLControl* element = ElementAs<THTMLVCLControl>(*child)) {
      Platform::TControl* control = element->Control;
      if (!control) continue;
      const int64_t top = cy + element->Top;
      control->SetLeft(ClampToInt32(cx + element->Left));
      // The true top goes to Tag; the scrolling window derives Top from it by the same rule.
      control->SetTop(ClampChildTop(top));
      control->SetTag(ClampToInt32(top));
      control->SetVisible(shown);
    }
  }
}

}  // namespace

void THTMLGroup::AdjustWindowedElements(int32_t x, int32_t y) {
  bool shown = true;
  for (const THTMLGroup* g = Parent; g; g = g->Parent)
    if (!g->Visible) {
      shown = false;
      break;
    }
  Adjust(*this, x, y, shown);
}

}  // namespace Quire
