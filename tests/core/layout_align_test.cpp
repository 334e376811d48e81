// Alignment of lines: horizontal shifts per run, the block of lines within the content height,
// and the items within a line.
#include <gtest/gtest.h>

#include "core/layout_fixture.h"
#include "layout/Label.h"
#include "layout/Rule.h"

namespace {

using namespace LayoutTest;
using Parser::haCenter;
using Parser::haLeft;
using Parser::haRight;
using Parser::vaBottom;
using Parser::vaMiddle;
using Parser::vaTop;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;

std::unique_ptr<THTMLGroup> Laid(std::unique_ptr<THTMLGroup> group, TPoint available) {
  group->CalcExtremes(true);
  group->DoLayout(available, false);
  group->AdjustAlignment();
  return group;
}

TEST(HorzAlign, ShiftIsMeasuredToTheLastPixel) {
  struct {
    Parser::THorizontalAlign Align;
    int32_t Left;
  } cases[] = {
      {haLeft, 0},
      {haCenter, 30},  // (100 - (40 - 0)) div 2
      {haRight, 60},   // 100 - 40: the word covers 60..100, one pixel past the edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Align));
    auto group = CreateRootElement<THTMLGroup>();
    group->HorzAlign = c.Align;
    TBox* word = Box(*group, 41, 10);
    group = Laid(std::move(group), {100, 0});
    EXPECT_EQ(word->Left, c.Left);
  }
}

TEST(HorzAlign, EachLineOnItsOwn) {
  auto group = CreateRootElement<THTMLGroup>();
  group->HorzAlign = haRight;
  Box(*group, 30, 10, 5);
  Box(*group, 30, 10, 5);
  Box(*group, 50, 10, 5);
  group = Laid(std::move(group), {70, 0});
  // line 1: 0..64 -> dx = 70 - 64 = 6; line 2: 0..49 -> dx = 21
  EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{6, 0}, {41, 0}, {21, 10}}));
}

TEST(HorzAlign, RuleShiftsOnePixelRightButNotCentred) {
  for (auto align : {haRight, haCenter}) {
    auto group = CreateRootElement<THTMLGroup>();
    group->HorzAlign = align;
    auto* rule = CreateElement<Quire::THTMLHRLine>(*group);
    group = Laid(std::move(group), {500, 0});
    EXPECT_EQ(rule->Extent, (TPoint{500, 4}));
    EXPECT_EQ(rule->Left, align == haRight ? 1 : 0);  // 500 - 499, (500 - 499) div 2
  }
}

// A word 10 high beside a group 30 high; the group is as high as its line, so dy = 0.
TEST(VertAlign, ItemsStandOnTheLineUnlessCentred) {
  struct {
    Parser::TVerticalAlign Align;
    int32_t WordTop;
  } cases[] = {{vaTop, 20}, {vaMiddle, 10}, {vaBottom, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Align));
    auto group = CreateRootElement<THTMLGroup>();
    group->VertAlign = c.Align;
    TBox* word = Box(*group, 10, 10, 2);
    auto* tall = CreateElement<THTMLGroup>(*group);
    tall->HeightInfo = {Parser::stPixel, 30};
    group->CalcExtremes(true);
    group->DoLayout({100, 0}, true);
    ASSERT_EQ(group->Extent.y, 30);
    group->AdjustAlignment();
    EXPECT_EQ(word->Top, c.WordTop);
    EXPECT_EQ(tall->Top, 0);
  }
}

TEST(VertAlign, BlockOfLinesMovesTogether) {
  struct {
    Parser::TVerticalAlign Align;
    int32_t Dy;
  } cases[] = {{vaTop, 0}, {vaMiddle, 35}, {vaBottom, 70}};  // content 100, lines 10 + 20
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Align));
    auto group = CreateRootElement<THTMLGroup>();
    group->VertAlign = c.Align;
    group->HeightInfo = {Parser::stPixel, 100};
    Box(*group, 10, 10, 0, 0);
    Box(*group, 10, 20);
    group->CalcExtremes(true);
    group->DoLayout({100, 0}, true);
    group->AdjustAlignment();
    EXPECT_EQ(Positions(*group), (std::vector<TPoint>{{0, c.Dy}, {0, 10 + c.Dy}}));
  }
}

TEST(Runs, InvisibleChildWithAnotherTopSplitsALine) {
  auto group = CreateRootElement<THTMLGroup>();
  group->HorzAlign = haRight;
  TBox* a = Box(*group, 10, 10);
  TBox* hidden = Box(*group, 10, 10);
  TBox* c = Box(*group, 10, 10);
  hidden->Visible = false;
  group->CalcExtremes(true);
  group->DoLayout({100, 0}, false);
  hidden->Top = 7;  // a box left from an earlier layout
  group->AdjustAlignment();
  // runs [a] (0..9): dx 91; [c] (left at most 0, so 0..19): dx 81
  EXPECT_EQ(a->Left, 91);
  EXPECT_EQ(c->Left, 91);
  EXPECT_EQ(hidden->Left, 0);
  EXPECT_EQ(hidden->Top, 7);
}

TEST(Runs, SecondAlignmentShiftsAgain) {
  auto group = CreateRootElement<THTMLGroup>();
  group->HorzAlign = haCenter;
  group->VertAlign = vaMiddle;
  group->WidthInfo = {Parser::stPercent, 100};
  group->HeightInfo = {Parser::stPixel, 50};
  TBox* word = Box(*group, 41, 10);
  group->CalcExtremes(true);
  group->DoLayout({100, 0}, true);
  group->AdjustAlignment();
  // dx = (100 - 40) div 2 = 30; dy = (50 - 10) div 2 = 20
  EXPECT_EQ(word->Left, 30);
  EXPECT_EQ(word->Top, 20);
  group->AdjustAlignment();
  // from the shifted box: the run spans 0..70 (left at most 0): dx = (100 - 70) div 2 = 15;
  // the block spans 0..30: dy = (50 - 30) div 2 = 10
  EXPECT_EQ(word->Left, 45);
  EXPECT_EQ(word->Top, 30);
}

TEST(Runs, NestedGroupsAlignFirst) {
  auto root = CreateRootElement<THTMLGroup>();
  root->HorzAlign = haCenter;
  auto* inner = CreateElement<THTMLGroup>(*root);  // inherits haCenter
  inner->WidthInfo = {Parser::stPixel, 50};
  TBox* word = Box(*inner, 11, 10);
  root->CalcExtremes(true);
  root->DoLayout({200, 0}, true);
  root->AdjustAlignment();
  EXPECT_EQ(inner->HorzAlign, haCenter);
  EXPECT_EQ(word->Left, 20);  // (50 - 10) div 2
  EXPECT_EQ(inner->Left, 0);  // the root is only as wide as the inner group
}

}  // namespace
