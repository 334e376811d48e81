// Each page measures and paints with its own services: two views in one process, each with its
// own measuring service, a page given none, and what a page keeps of its passes, kept apart from
// other pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/HeadlessView.h"
#include "headless/RasterCanvas.h"
#include "layout/Label.h"
#include "platform/TextMeasure.h"

namespace {

using Quire::THTMLGroup;
using Quire::THTMLLabel;

// The fixed metrics with every width `Factor` times as large.
class TWideMetrics final : public Platform::TTextMeasurer {
 public:
  explicit TWideMetrics(int32_t factor) : Factor(factor) {}
  Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) override {
    ++Calls;
    const Platform::TPoint e = Fixed.TextExtent(text, font);
    return {e.x * Factor, e.y};
  }
  int32_t Factor;
  int Calls = 0;

 private:
  Platform::TFixedMetrics Fixed;
};

const std::vector<std::string> Markup{"<P>alpha beta gamma</P><P>delta</P>"};

std::vector<const THTMLLabel*> PageLabels(const THTMLGroup& group) {
  std::vector<const THTMLLabel*> labels;
  for (const auto& e : group.GetElements()) {
    if (const auto* label = Quire::ElementAs<THTMLLabel>(*e)) labels.push_back(label);
    if (const THTMLGroup* g = Quire::ElementAs<Quire::THTMLGroup>(*e)) {
      const auto inner = PageLabels(*g);
      labels.insert(labels.end(), inner.begin(), inner.end());
    }
  }
  return labels;
}

// Columns of `row` painted in anything but white.
int32_t InkedColumns(const Headless::TRasterCanvas& canvas, int32_t row) {
  int32_t n = 0;
  for (int32_t x = 0; x < canvas.Width(); ++x) n += canvas.Pixel(x, row) != 0xFFFFFF;
  return n;
}

TEST(PageHost, TwoViewsMeasureAndPaintEachWithItsOwnService) {
  TWideMetrics narrow(1), wide(3);
  Headless::THeadlessView a, b;
  a.Page.SetServices({&narrow, nullptr});
  b.Page.SetServices({&wide, nullptr});
  a.LoadPage(Markup);
  b.LoadPage(Markup);
  a.LoadPage(Markup);  // a later page of one view does not change the other's
  const auto la = PageLabels(*a.Page.Root()), lb = PageLabels(*b.Page.Root());
  ASSERT_EQ(la.size(), 4u);
  ASSERT_EQ(lb.size(), la.size());
  for (size_t i = 0; i < la.size(); ++i) {
    const Platform::TFont& font = *la[i]->Font();
    EXPECT_EQ(la[i]->Extent, narrow.TextExtent(la[i]->Caption(), font)) << i;
    EXPECT_EQ(lb[i]->Extent, wide.TextExtent(lb[i]->Caption(), font)) << i;
    EXPECT_EQ(lb[i]->Extent.x, 3 * la[i]->Extent.x) << i;
  }
  // Formatting again, in either order, keeps each page to its own widths.
  b.FormatPage();
  a.FormatPage();
  EXPECT_EQ(PageLabels(*b.Page.Root())[0]->Extent.x, 3 * PageLabels(*a.Page.Root())[0]->Extent.x);
  // The canvas draws each page's words in the widths that page measured: wider ink for b.
  Headless::TRasterCanvas ca(640, 40), cb(640, 40);
  a.Page.Paint(ca, {0, 0});
  b.Page.Paint(cb, {0, 0});
  const int32_t row = la[0]->Top + 4 + la[0]->Extent.y / 2;
  EXPECT_GT(InkedColumns(cb, row), 2 * InkedColumns(ca, row));
}

TEST(PageHost, APageWithoutAServiceMeasuresWithTheFixedMetrics) {
  TWideMetrics own(2);
  Headless::THeadlessView mine, plain;
  mine.Page.SetServices({&own, nullptr});
  mine.LoadPage(Markup);
  plain.LoadPage(Markup);
  const THTMLLabel& word = *PageLabels(*plain.Page.Root())[0];
  Platform::TFixedMetrics fixed;
  EXPECT_EQ(word.Extent, fixed.TextExtent(word.Caption(), *word.Font()));
  EXPECT_EQ(PageLabels(*mine.Page.Root())[0]->Extent.x, 2 * word.Extent.x);
  // Its service taken away, a page measures afresh with the fixed metrics, not from its memo.
  mine.Page.SetServices({});
  mine.Page.Measure();
  mine.FormatPage();
  EXPECT_EQ(PageLabels(*mine.Page.Root())[0]->Extent.x, word.Extent.x);
}

TEST(PageHost, AnotherPagesNewServiceLeavesThisPageCurrent) {
  TWideMetrics first(1), second(2);
  Headless::THeadlessView a, b;
  a.Page.SetServices({&first, nullptr});
  b.Page.SetServices({&first, nullptr});
  a.LoadPage(Markup);
  b.LoadPage(Markup);
  ASSERT_TRUE(a.Page.Root()->KnownWithoutControls());
  // A new service for b's page, and a layout of it: a's index and memo are a's own.
  b.Page.SetServices({&second, nullptr});
  b.Page.Measure();
  b.FormatPage();
  EXPECT_TRUE(a.Page.Root()->KnownWithoutControls());
  EXPECT_EQ(PageLabels(*b.Page.Root())[0]->Extent.x, 2 * PageLabels(*a.Page.Root())[0]->Extent.x);
}

}  // namespace
