// Width extremes of groups: the widest single child, the widest unbroken line, pinning.
#include <gtest/gtest.h>

#include "core/layout_fixture.h"
#include "layout/Label.h"
#include "layout/Rule.h"
#include "support/CaseName.h"

namespace {

using namespace LayoutTest;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;

struct TChild {
  int32_t Width;
  int32_t SpaceAfter;
  int32_t LineBreak;
  bool Visible;
};

struct TExtremesCase {
  const char* Name;
  std::vector<TChild> Children;
  bool NoWrap;
  int32_t Min;  // content only; the fixture adds border 1+2 and padding 2x3 = 9
  int32_t Max;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TExtremesCase& c, std::ostream* os) {
  *os << c.Name;
}

class ExtremesTable : public ::testing::TestWithParam<TExtremesCase> {};

TEST_P(ExtremesTable, MinIsWidestChildMaxIsWidestLine) {
  const TExtremesCase& c = GetParam();
  auto group = CreateRootElement<THTMLGroup>();
  group->Padding = {3, 5};
  group->Border.LeftWidth = 1;
  group->Border.RightWidth = 2;
  group->Border.TopWidth = 4;
  group->NoWrap = c.NoWrap;
  for (const TChild& child : c.Children)
    Box(*group, child.Width, 7, child.SpaceAfter, child.LineBreak)->Visible = child.Visible;
  group->CalcExtremes(true);
  // x: content + 1 + 2 + 2*3; y: top border 4 + 2*5, whatever the children.
  EXPECT_EQ(group->MinExtent, (TPoint{c.Min + 9, 14}));
  EXPECT_EQ(group->MaxExtent, (TPoint{c.Max + 9, 14}));
  EXPECT_EQ(group->NaturalMinWidth, c.Min + 9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremesTable,
    ::testing::Values(
        TExtremesCase{"Empty", {}, false, 0, 0},
        // 10 + 4 + 20 = 34 on one line
        TExtremesCase{"OneLine", {{10, 4, -1, true}, {20, 4, -1, true}}, false, 20, 34},
        // line 1: 10 + 4 + 20 = 34 (the gap after a break is dropped); line 2: 25
        TExtremesCase{
            "BreakAfterSecond", {{10, 4, -1, true}, {20, 4, 0, true}, {25, 4, -1, true}}, false, 25, 34},
        // the 100-wide invisible child neither widens nor ends the line: 10 + 4 + 20
        TExtremesCase{
            "InvisibleIgnored", {{10, 4, -1, true}, {100, 4, 0, false}, {20, 4, -1, true}}, false, 20, 34},
        // a line of 10 + 4 + 20 + 4 + 50 = 88 beats the single widest child
        TExtremesCase{"LongestLine",
                      {{10, 4, -1, true}, {20, 4, -1, true}, {50, 4, 3, true}, {60, 0, -1, true}},
                      false,
                      60,
                      88},
        TExtremesCase{"NoWrap", {{10, 4, -1, true}, {20, 4, -1, true}}, true, 34, 34}),
    VellumTest::CaseName);

TEST(Extremes, GroupChildCountsWithItsMinimumAndItsMaximum) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* inner = CreateElement<THTMLGroup>(*root);
  inner->Padding = {1, 0};
  inner->SpaceAfter = 5;
  Box(*inner, 30, 10, 2);
  Box(*inner, 20, 10);
  Box(*root, 40, 10);
  root->CalcExtremes(true);
  // inner: min 30 + 2 = 32, max 30 + 2 + 20 + 2 = 54
  EXPECT_EQ(inner->MinExtent.x, 32);
  EXPECT_EQ(inner->MaxExtent.x, 54);
  // root: min = max(32, 40); max = 54 + 5 + 40
  EXPECT_EQ(root->MinExtent.x, 40);
  EXPECT_EQ(root->MaxExtent.x, 99);
}

TEST(Extremes, PixelWidthPinsBothExtremesOnlyWithTheFlag) {
  struct {
    int32_t Pixels;
    bool Flag;
    int32_t Min, Max, Natural;
  } cases[] = {
      // content: min 25, max 10 + 4 + 25 = 39; padding 2x2 = 4
      {200, true, 204, 204, 29},
      {200, false, 29, 43, 29},
      {10, true, 29, 29, 29},  // never narrower than the widest child
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Pixels << (c.Flag ? " pinned" : " free"));
    auto group = CreateRootElement<THTMLGroup>();
    group->Padding = {2, 0};
    group->WidthInfo = {Parser::stPixel, c.Pixels};
    Box(*group, 10, 5, 4);
    Box(*group, 25, 5);
    group->CalcExtremes(c.Flag);
    EXPECT_EQ(group->MinExtent.x, c.Min);
    EXPECT_EQ(group->MaxExtent.x, c.Max);
    EXPECT_EQ(group->NaturalMinWidth, c.Natural);
  }
}

TEST(Extremes, FlagReachesNestedGroups) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* inner = CreateElement<THTMLGroup>(*root);
  inner->WidthInfo = {Parser::stPixel, 80};
  Box(*inner, 30, 10);
  root->CalcExtremes(true);
  EXPECT_EQ(root->MinExtent.x, 80);
  root->CalcExtremes(false);
  EXPECT_EQ(root->MinExtent.x, 30);
}

TEST(Extremes, CheckForExtremesOnItsOwn) {
  auto group = CreateRootElement<THTMLGroup>();
  group->MinExtent = {50, 0};
  group->MaxExtent = {90, 0};
  group->CheckForExtremes();  // best width: unchanged
  EXPECT_EQ(group->MaxExtent.x, 90);
  group->WidthInfo = {Parser::stPixel, 70};
  group->CheckForExtremes();
  EXPECT_EQ(group->MinExtent.x, 70);
  EXPECT_EQ(group->MaxExtent.x, 70);
}

TEST(Extremes, RuleAddsNothing) {
  auto group = CreateRootElement<THTMLGroup>();
  group->Padding = {6, 0};
  CreateElement<Quire::THTMLHRLine>(*group);
  group->CalcExtremes(true);
  EXPECT_EQ(group->MinExtent.x, 12);
  EXPECT_EQ(group->MaxExtent.x, 12);
}

TEST(Extremes, LabelsAreMeasuredHere) {
  auto group = CreateRootElement<THTMLGroup>();
  Platform::TFont font;  // Arial 10: 10 pixels a byte, 20 high
  group->AddPlainText("Hello you", &font);
  group->CalcExtremes(true);
  EXPECT_EQ(group->GetElement(0).Extent, (TPoint{50, 20}));
  // "Hello" + space + "you" = 50 + 10 + 30
  EXPECT_EQ(group->MinExtent.x, 50);
  EXPECT_EQ(group->MaxExtent.x, 90);
}

}  // namespace
