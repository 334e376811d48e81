// Sizing of groups from their settings and the filling of lines.
#include <gtest/gtest.h>

#include "core/layout_fixture.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "support/CaseName.h"
#include "support/TestFonts.h"

namespace {

using namespace LayoutTest;
using Parser::stBest;
using Parser::stPercent;
using Parser::stPixel;
using Parser::stPortion;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;

// One row of the table: the two size settings and the space offered go in, and the resulting
// Extent is checked.
struct TSizeCase {
  const char* Name;
  Parser::TSizeInfo Width;
  Parser::TSizeInfo Height;
  TPoint Available;
  int32_t ExpectedX;  // with MinExtent (20, 6) and MaxExtent (100, 6)
  int32_t ExpectedY;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TSizeCase& c, std::ostream* os) {
  *os << c.Name;
}

class ActualSize : public ::testing::TestWithParam<TSizeCase> {};

// CalcActualSize is run on its own here: the extremes are set by hand instead of by CalcExtremes,
// and the group has no children, so the result depends on nothing but the row's settings, the
// available size and these extremes.
TEST_P(ActualSize, FromSettingsAvailableSizeAndExtremes) {
  const TSizeCase& c = GetParam();
  auto group = CreateRootElement<THTMLGroup>();
  group->MinExtent = {20, 6};
  group->MaxExtent = {100, 6};
  // A preset that no computed size matches, so an axis that CalcActualSize leaves alone shows up
  // as -7, as the width does in PortionKeepsWidth.
  group->Extent = {-7, -7};
  group->WidthInfo = c.Width;
  group->HeightInfo = c.Height;
  group->CalcActualSize(c.Available);
  EXPECT_EQ(group->Extent, (TPoint{c.ExpectedX, c.ExpectedY}));
}

// A pixel width yields the minimum, 20 and not 500, because CalcExtremes(true) is what works a
// pixel width into MinExtent, and that step is not run here. A best width is the available width
// clamped to 20..100: 150 gives 100, 60 stays, -5 gives 20. Heights differ: a pixel height gives
// the minimum of 6, best and portion give 0, and a percentage may fall below the minimum.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActualSize,
    ::testing::Values(
        TSizeCase{"PixelTakesMinimum", {stPixel, 500}, {stPixel, 0}, {300, 300}, 20, 6},
        TSizeCase{"PercentHalfToEvenDown", {stPercent, 50}, {stBest, 0}, {301, 0}, 150, 0},  // 150.5
        TSizeCase{"PercentHalfToEvenUp", {stPercent, 50}, {stBest, 0}, {303, 0}, 152, 0},    // 151.5
        TSizeCase{"PercentNotBelowMinimum", {stPercent, 10}, {stBest, 0}, {100, 0}, 20, 0},
        TSizeCase{"PercentHeightNoLowerBound", {stBest, 0}, {stPercent, 50}, {0, 7}, 20, 4},  // 3.5 -> 4
        TSizeCase{"BestAboveMaximum", {stBest, 0}, {stPortion, 0}, {150, 9}, 100, 0},
        TSizeCase{"BestAtMaximum", {stBest, 0}, {stBest, 0}, {100, 9}, 100, 0},
        TSizeCase{"BestBetween", {stBest, 0}, {stBest, 0}, {60, 9}, 60, 0},
        TSizeCase{"BestAtMinimum", {stBest, 0}, {stBest, 0}, {20, 9}, 20, 0},
        TSizeCase{"BestBelowMinimum", {stBest, 0}, {stBest, 0}, {-5, 9}, 20, 0},
        TSizeCase{"PortionKeepsWidth", {stPortion, 3}, {stBest, 0}, {60, 9}, -7, 0}),
    VellumTest::CaseName);

// Two words 10 and 20 wide, the first followed by a gap of 4.
TEST(LineFilling, WordFitsWhenItsRightEdgeAfterTheGapIsWithinTheWidth) {
  // 34 is the exact fit and 33 is one pixel short, so the pair pins the comparison as "at most the
  // width".
  for (int32_t width : {34, 33}) {
    SCOPED_TRACE(width);
    auto group = CreateRootElement<THTMLGroup>();
    Box(*group, 10, 8, 4);
    Box(*group, 20, 12, 4);
    group->CalcExtremes(true);
    group->DoLayout({width, 0}, false);
    // The second word's own gap of 4 does not count towards the fit; if it did, the line would
    // need 38 and wrap.
    if (width == 34) {  // 10 + 4 + 20 = 34
      EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{0, 0}, {14, 0}}));
      EXPECT_EQ(group->Extent, (TPoint{34, 12}));
    } else {
      // The second line starts at 8, the height of the first, and the total is 8 + 12 = 20. The
      // width stays at the 33 offered although the longest line covers only 20.
      EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{0, 0}, {0, 8}}));
      EXPECT_EQ(group->Extent, (TPoint{33, 20}));
    }
  }
}

TEST(LineFilling, TooWideChildOverflowsOnALineOfItsOwn) {
  auto group = CreateRootElement<THTMLGroup>();
  Box(*group, 5, 10, 1);
  Box(*group, 50, 10, 1);
  Box(*group, 5, 10, 1);
  group->CalcExtremes(true);
  group->DoLayout({30, 0}, false);
  // The 50-wide box cannot join the first line (5 + 1 + 50 = 56 > 30), and nothing fits after it,
  // so each line holds one box of height 10.
  EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{0, 0}, {0, 10}, {0, 20}}));
}

TEST(LineFilling, NoContentWidthPutsEveryChildOnItsOwnLine) {
  // The padding passes the space: content width 10 - 2*20 = -30, height negative as well.
  auto group = CreateRootElement<THTMLGroup>();
  group->Padding = {20, 20};
  // Even a box of width 0 is too wide for -30, so a line has to accept its first child whatever
  // the room, or filling would never advance.
  Box(*group, 0, 10);
  Box(*group, 5, 10);
  Box(*group, 5, 10);
  group->CalcExtremes(true);
  group->DoLayout({10, 10}, false);
  EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{0, 0}, {0, 10}, {0, 20}}));
  EXPECT_EQ(group->Extent, (TPoint{10, 70}));  // (-30 + 40, 30 + 40)
  group->AdjustAlignment();                    // negative room: no fault
}

TEST(LineFilling, LineBreakStartsTheNextLineBelowTheTallestItem) {
  auto group = CreateRootElement<THTMLGroup>();
  Box(*group, 10, 10, 3);
  // A LineBreak of 0 or more ends the line after this box and adds that many pixels below it; -1,
  // the helper's default, means no break.
  Box(*group, 10, 30, 3, 0);  // ends line 1 (height 30)
  Box(*group, 10, 10, 3, 8);  // ends line 2 (height 10) 8 pixels lower
  Box(*group, 10, 10, 3);
  group->CalcExtremes(true);
  group->DoLayout({500, 0}, false);
  // The tops add up as 0 + 30 = 30, then 30 + 10 + 8 = 48; the last line brings the height to 48 +
  // 10 = 58.
  EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{0, 0}, {13, 0}, {0, 30}, {0, 48}}));
  EXPECT_EQ(group->Extent.y, 58);
}

TEST(LineFilling, InvisibleChildrenAreSkippedAndKeepTheirBox) {
  auto group = CreateRootElement<THTMLGroup>();
  Box(*group, 10, 10, 2);
  TBox* hidden = Box(*group, 100, 10, 2);
  hidden->Visible = false;
  hidden->Left = 77;
  Box(*group, 10, 10, 2);
  group->CalcExtremes(true);
  group->DoLayout({30, 0}, false);
  // Neither the hidden box's width nor its gap is counted: the third box lands at 10 + 2 = 12, and
  // 77 survives the layout.
  EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{0, 0}, {77, 0}, {12, 0}}));
}

TEST(LineFilling, GroupChildIsLaidOutInTheContentSize) {
  auto root = CreateRootElement<THTMLGroup>();
  root->Padding = {5, 5};
  auto* inner = CreateElement<THTMLGroup>(*root);
  inner->WidthInfo = {stPercent, 50};
  Box(*inner, 10, 10, 1);
  Box(*inner, 10, 10, 1);
  Box(*inner, 10, 10, 1);
  root->CalcExtremes(true);
  // The percentage is taken of the root's final content width, 32. Taken of the offered 60 - 10 =
  // 50 it would give 25, and two words (10 + 1 + 10 = 21) would share a line.
  root->DoLayout({60, 100}, true);
  // root: best width, max 10+1+10+1+10 + 10 = 42 <= 60; content 32; inner 50% of 32 = 16,
  // so its three words stack: height 30
  EXPECT_EQ(inner->Extent, (TPoint{16, 30}));
  EXPECT_EQ(root->Extent, (TPoint{42, 40}));
}

struct THeightCase {
  const char* Name;
  Parser::TSizeInfo Height;
  int32_t ContentHeight;
  int32_t Expected;  // outer; padding 5 each side
};
void PrintTo(const THeightCase& c, std::ostream* os) {
  *os << c.Name;
}

class LayoutHeight : public ::testing::TestWithParam<THeightCase> {};

TEST_P(LayoutHeight, ContentUnlessTheSettingAsksForMore) {
  const THeightCase& c = GetParam();
  auto group = CreateRootElement<THTMLGroup>();
  group->Padding = {0, 5};
  group->HeightInfo = c.Height;
  // A content height of 0 means no child at all, not a box of height 0.
  if (c.ContentHeight) Box(*group, 10, c.ContentHeight);
  group->CalcExtremes(true);
  // The size flag must be true here, since with false the group's own settings are not consulted.
  group->DoLayout({100, 400}, true);
  EXPECT_EQ(group->Extent.y, c.Expected);
}

// The settings describe the outer height: 100 pixels stays 100 with the padding inside it, and 50
// percent of 400 gives 200. Content plus padding wins when it is larger, as in 500 + 10 = 510.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutHeight,
                         ::testing::Values(THeightCase{"EmptyIsBorderAndPadding", {stPixel, 0}, 0, 10},
                                           THeightCase{"Content", {stPixel, 0}, 50, 60},
                                           THeightCase{"PixelAsksMore", {stPixel, 100}, 50, 100},
                                           THeightCase{"PixelAsksLess", {stPixel, 20}, 50, 60},
                                           THeightCase{"PercentFills", {stPercent, 100}, 50, 400},
                                           THeightCase{"PercentOverflow", {stPercent, 100}, 500, 510},
                                           THeightCase{"PercentOfEmpty", {stPercent, 50}, 0, 200}),
                         VellumTest::CaseName);

TEST(LineFilling, SizeFlagFalseTakesTheAvailableSize) {
  auto group = CreateRootElement<THTMLGroup>();
  group->WidthInfo = {stPixel, 999};
  Box(*group, 10, 10);
  group->CalcExtremes(true);
  group->DoLayout({40, 3}, false);
  // The width is 40 even though CalcExtremes(true) has pinned the minimum to 999; the height of 3
  // is only a starting point and grows to the content's 10.
  EXPECT_EQ(group->Extent, (TPoint{40, 10}));
}

// Formatting after a resize relies on the sizes left by CalcExtremes: no text is measured.
TEST(LineFilling, ResizeMeasuresNothing) {
  // Declared before the root so that it is destroyed after it, since the page's host is given a
  // pointer to it.
  TCountingMeasurer measurer;
  Platform::TFont* font = TestSupport::Fonts().GetFont("Arial", 10, {}, 0);
  auto root = CreateRootElement<THTMLGroup>();
  // Set before any text is added, so that measurements made while building are counted too.
  Quire::TElementArena::HostOf(root.get()).SetMeasurer(&measurer);
  root->AddPlainText("one two three four five", font);
  auto* inner = CreateElement<THTMLGroup>(*root);
  inner->AddPlainText("six seven", font);
  const int afterBuild = measurer.Calls;  // the space is measured once per font at most
  EXPECT_LE(afterBuild, 1);
  root->CalcExtremes(true);
  // Five words in the root and two in the inner group.
  EXPECT_EQ(measurer.Calls - afterBuild, 7);  // one measurement per word label
  const int afterExtremes = measurer.Calls;
  // The widths shrink, reach zero and below, then grow, so lines are refilled in both directions
  // and also with no room at all.
  for (int32_t width : {640, 120, 30, 0, -10, 2000}) {
    root->DoLayout({width, 480}, true);
    root->AdjustAlignment();
  }
  EXPECT_EQ(measurer.Calls, afterExtremes);
}

}  // namespace
