// Placing embedded controls after a layout passes by the groups that hold none, and still
// reaches every control wherever it sits, after any relayout.
#include <gtest/gtest.h>

#include <string>

#include "core/layout_fixture.h"
#include "headless/Controls.h"
#include "headless/HeadlessView.h"
#include "layout/VCLControl.h"

namespace {

using LayoutTest::PagePos;

std::string ShortWords(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " w" + std::to_string(i % 5);
  return s;
}

const Quire::THTMLVCLControl* FindControl(const Quire::THTMLGroup& group) {
  for (const auto& e : group.GetElements()) {
    if (const auto* c = Quire::ElementAs<Quire::THTMLVCLControl>(*e)) return c;
    if (const Quire::THTMLGroup* g = Quire::ElementAs<Quire::THTMLGroup>(*e))
      if (const auto* c = FindControl(*g)) return c;
  }
  return nullptr;
}

TEST(ControlPlacement, NestedControlFollowsEveryRelayout) {
  Headless::TSampleForm sample;
  Headless::THeadlessView view;
  view.Parent = &sample.Form;
  // Many groups without controls before and after the one that holds the control.
  std::string page;
  for (int i = 0; i < 30; ++i) page += "<TABLE BORDER=1><TR><TD>" + ShortWords(20) + "</TD></TR></TABLE>";
  page += "<TABLE><TR><TD>" + ShortWords(30) + "<TABLE BORDER=1><TR><TD>" + ShortWords(25) +
          "<COMPONENT NAME=Edit1></COMPONENT></TD></TR></TABLE></TD></TR></TABLE>";
  for (int i = 0; i < 30; ++i) page += "<CENTER>" + ShortWords(20) + "</CENTER>";
  view.LoadText(page);
  const Quire::THTMLVCLControl* element = FindControl(*view.Page.Root());
  ASSERT_NE(element, nullptr);
  for (int32_t width : {640, 300, 900, 640}) {
    SCOPED_TRACE(width);
    view.ClientWidth = width;
    view.FormatPage();
    const Platform::TPoint at = PagePos(*view.Page.Root(), *element);
    EXPECT_EQ(sample.Edit.Left, at.x);
    EXPECT_EQ(sample.Edit.Top, at.y);
  }
  // A layout not followed by the alignment pass: the placement walks the whole page.
  view.Page.Root()->DoLayout({200, 480}, true);
  view.Page.Root()->AdjustWindowedElements(0, 0);
  const Platform::TPoint at = PagePos(*view.Page.Root(), *element);
  EXPECT_EQ(sample.Edit.Left, at.x);
  EXPECT_EQ(sample.Edit.Top, at.y);
}

}  // namespace
