// Sizes a hostile page can produce: every pass completes with saturated, not wrapped, figures.
// Run under the sanitizers to catch undefined behaviour.
#include <gtest/gtest.h>

#include <limits>

#include "core/layout_fixture.h"
#include "headless/RasterCanvas.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "layout/Rule.h"
#include "support/TestFonts.h"

namespace {

using namespace LayoutTest;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;

// Builds small element trees whose sizes, paddings, borders, settings or fonts reach the ends of
// the int32_t range, or whose sums pass it, and sends them through measuring, layout, alignment,
// painting and hit-testing. RunAllPasses is the shared driver and asserts nothing itself: a test
// fails there by a crash, a hang or a sanitizer report. Where exact figures matter, the tests
// compare extents with Max or Min, the saturated results.
constexpr int32_t Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();

// Extremes, layouts at hostile sizes, alignment, painting and hit-testing.
void RunAllPasses(THTMLGroup& root) {
  root.CalcExtremes(false);
  root.CalcExtremes(true);
  for (TPoint available : {TPoint{Max, Max}, TPoint{Min, Min}, TPoint{0, 0}, TPoint{640, 480}}) {
    root.DoLayout(available, true);
    root.AdjustAlignment();
    // Aligning again with no layout in between starts from places that are already shifted, and
    // these must stay in range too.
    root.AdjustAlignment();
    root.DoLayout(available, false);
    root.AdjustAlignment();
  }
  Headless::TRasterCanvas canvas(8, 8);
  // Opposite extremes push a child's offset over the range in either direction; for the points
  // below, Max - Min would be 4294967295.
  for (TPoint origin : {TPoint{0, 0}, TPoint{Min, Max}, TPoint{Max, Min}}) {
    root.PaintTo(canvas, origin.x, origin.y);
    for (TPoint at : {TPoint{0, 0}, TPoint{Max, Max}, TPoint{Min, Min}, TPoint{3, 3}})
      root.ItemAtPos(origin.x, origin.y, at.x, at.y);
  }
}

TEST(HostileSizes, SumsOfHugeWidthsSaturate) {
  auto root = CreateRootElement<THTMLGroup>();
  root->HorzAlign = Parser::haRight;
  root->VertAlign = Parser::vaBottom;
  // The widths alone add up to 6000000000, which wrapped to 32 bits would be 1705032704, a
  // believable width; only saturation gives Max.
  for (int i = 0; i < 3; ++i) Box(*root, 2000000000, 2000000000, 2000000000);
  Box(*root, Max, Max, Max, Max);
  root->CalcExtremes(true);
  EXPECT_EQ(root->MinExtent.x, Max);
  EXPECT_EQ(root->MaxExtent.x, Max);
  RunAllPasses(*root);
}

TEST(HostileSizes, ManyBoundedChildrenPassTwoToTheThirtyOne) {
  // 3000 children of a million pixels: a line of 6e9 pixels, a column of lines 6e9 high
  auto root = CreateRootElement<THTMLGroup>();
  auto* line = CreateElement<THTMLGroup>(*root);
  // Without wrapping the narrowest width is the whole line, so MinExtent saturates just as
  // MaxExtent does.
  line->NoWrap = true;
  auto* column = CreateElement<THTMLGroup>(*root);
  for (int i = 0; i < 3000; ++i) {
    Box(*line, 1000000, 1000000, 1000000);
    Box(*column, 1000000, 1000000, 1000000, 1000000);
  }
  root->CalcExtremes(true);
  EXPECT_EQ(line->MaxExtent.x, Max);
  EXPECT_EQ(line->MinExtent.x, Max);
  // The offered width holds one box, so each box in column gets a line of its own and the heights
  // add up.
  root->DoLayout({1000000, 1000000}, true);
  EXPECT_EQ(column->Extent.y, Max);
  EXPECT_EQ(root->Extent.y, Max);
  RunAllPasses(*root);
}

TEST(HostileSizes, PaddingsBordersAndSettingsAtTheLimits) {
  auto root = CreateRootElement<THTMLGroup>();
  root->Padding = {Max, Min};
  Quire::SetBorderWidths(root->Border, Max);
  root->WidthInfo = {Parser::stPercent, Max};
  root->HeightInfo = {Parser::stPercent, Min};
  // Max + Max would wrap to -2; for inner, Min + Min would wrap to 0 and look like no border.
  EXPECT_EQ(root->Border.HorzBorder(), Max);
  auto* inner = CreateElement<THTMLGroup>(*root);
  inner->Padding = {Min, Max};
  Quire::SetBorderWidths(inner->Border, Min);
  EXPECT_EQ(inner->Border.VertBorder(), Min);
  inner->WidthInfo = {Parser::stPixel, Min};
  inner->HeightInfo = {Parser::stPixel, Max};
  Box(*inner, -5, -5, Min, Max);
  Box(*inner, Max, Min, Max, Min);
  auto* pinned = CreateElement<THTMLGroup>(*root);
  pinned->WidthInfo = {Parser::stPixel, Max};
  pinned->BgColor = 0xFF0000FF;
  auto* rule = CreateElement<Quire::THTMLHRLine>(*root);
  rule->LineLength = Max;
  rule->Left = Max;
  RunAllPasses(*root);
  rule->CalcActualSize({Min, 0});
  rule->LineLength = 5;
  Headless::TRasterCanvas canvas(4, 4);
  rule->PaintTo(canvas, Max, Max);
  rule->PaintTo(canvas, Min, Min);
}

TEST(HostileSizes, LabelsWithHugeOrMissingFonts) {
  auto root = CreateRootElement<THTMLGroup>();
  Platform::TFont* huge = TestSupport::Fonts().GetFont("Arial", Max, {Platform::fsBold}, 0);
  Platform::TFont* negative = TestSupport::Fonts().GetFont("Arial", Min, {Platform::fsBold}, 0);
  root->AddPlainText("some words in a huge font", huge);
  root->AddPlainText("and negative sizes", negative);
  root->AddPlainText("no font", nullptr);
  RunAllPasses(*root);
  EXPECT_EQ(root->GetElement(0).Extent, (TPoint{Max, Max}));  // 4 * 2^31 and 2 * 2^31, saturated
  // The first text makes elements 0 to 5 and the second 6 to 8, so 9 is the first word without a
  // font.
  EXPECT_EQ(root->GetElement(6).Extent, (TPoint{Min, Min}));
  EXPECT_EQ(root->GetElement(9).Extent, (TPoint{0, 0}));
}

TEST(HostileSizes, EmptyAndDeepTrees) {
  auto empty = CreateRootElement<THTMLGroup>();
  RunAllPasses(*empty);
  auto root = CreateRootElement<THTMLGroup>();
  THTMLGroup* g = root.get();
  // Both sides of 512 paddings add up to 1024000000, which still fits, so this tree tries deep
  // nesting rather than saturation.
  for (int depth = 0; depth < 512; ++depth) {
    g = CreateElement<THTMLGroup>(*g);
    g->Padding = {1000000, 1000000};
  }
  Box(*g, 1000000, 1000000);
  RunAllPasses(*root);
}

}  // namespace
