// The element tree: construction, ownership, the list of children, the group's own attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout_fixture.h"
#include "layout/Label.h"
#include "layout/Rule.h"
#include "platform/Exception.h"

namespace {

using namespace LayoutTest;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;

// Two children are made in turn and must show up at indexes 0 and 1 in that order. The rest reads
// their fields straight after creation, with no layout run in between, so the values are those the
// construction alone leaves.
TEST(Construction, ElementJoinsItsGroupWithTheDefaults) {
  auto root = CreateRootElement<THTMLGroup>();
  // Both alignments are set before any child exists, because the nested group is expected to hold
  // them as soon as it is made.
  root->VertAlign = Parser::vaBottom;
  root->HorzAlign = Parser::haCenter;
  auto* label = CreateElement<Quire::THTMLLabel>(*root);
  auto* group = CreateElement<THTMLGroup>(*root);
  ASSERT_EQ(root->GetElementCount(), 2);
  EXPECT_EQ(&root->GetElement(0), label);
  EXPECT_EQ(&root->GetElement(1), group);
  EXPECT_EQ(Quire::FindParent(*root, *label), root.get());
  EXPECT_EQ(group->Parent, root.get());
  EXPECT_EQ(label->LineBreak, -1);
  EXPECT_TRUE(label->Visible);
  EXPECT_EQ(Quire::BorderOf(*label), Quire::NoBorder);
  EXPECT_EQ(group->Border, Quire::NoBorder);
  EXPECT_EQ(label->Font(), nullptr);
  EXPECT_TRUE(label->Caption().empty());
  // A group takes its parent's alignment; a root the defaults.
  EXPECT_EQ(group->VertAlign, Parser::vaBottom);
  EXPECT_EQ(group->HorzAlign, Parser::haCenter);
  EXPECT_EQ(root->Parent, nullptr);
  EXPECT_EQ(CreateRootElement<THTMLGroup>()->VertAlign, Parser::vaTop);
  EXPECT_EQ(group->WidthInfo, (Parser::TSizeInfo{Parser::stBest, 0}));
  EXPECT_EQ(group->HeightInfo, (Parser::TSizeInfo{Parser::stPixel, 0}));
  // Made only now, since a third child would upset the count of two asserted above.
  auto* rule = CreateElement<Quire::THTMLHRLine>(*root);
  EXPECT_EQ(rule->WidthInfo, (Parser::TSizeInfo{Parser::stPercent, 100}));
  EXPECT_EQ(rule->LineLength, -1);
  EXPECT_EQ(rule->LineColor, 0u);
}

TEST(Construction, StartUpBorderValues) {
  const Quire::THTMLBorder raised{1, 1, 1, 1, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x808080};
  const Quire::THTMLBorder sunken{1, 1, 1, 1, 0x808080, 0x808080, 0xC0C0C0, 0xC0C0C0};
  EXPECT_EQ(Quire::NoBorder, Quire::THTMLBorder{});
  EXPECT_EQ(Quire::RaisedBorder, raised);
  EXPECT_EQ(Quire::SunkenBorder, sunken);
  Quire::THTMLBorder b = raised;
  // Sets all four widths and leaves the colours alone: left and right give 4 + 4 = 8, and so do
  // top and bottom.
  Quire::SetBorderWidths(b, 4);
  EXPECT_EQ(b.HorzBorder(), 8);
  EXPECT_EQ(b.VertBorder(), 8);
  EXPECT_EQ(b.LeftColor, 0xC0C0C0u);
}

TEST(Children, GetElementOutsideTheListRaisesTheListError) {
  auto root = CreateRootElement<THTMLGroup>();
  Box(*root, 1, 1);
  // With one child only index 0 is valid, so these are one below, one past the end and far beyond.
  for (int32_t index : {-1, 1, 1 << 30}) {
    try {
      root->GetElement(index);
      ADD_FAILURE() << index;
    } catch (const Platform::EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  // The failed lookups must leave the list as it was.
  EXPECT_EQ(root->GetElementCount(), 1);
}

// Lists grow through the arena's blocks into the heap; blocks one list gives back (growing, or
// fitted) serve the next ones, and no list sees another's children.
TEST(Children, ListsKeepTheirChildrenThroughGrowthFittingAndReuse) {
  auto root = CreateRootElement<THTMLGroup>();
  std::vector<THTMLGroup*> groups;
  // Runs parallel to the groups: entry g holds the children of group g in creation order. These
  // are plain pointers; the tree under the root owns the elements.
  std::vector<std::vector<const Quire::THTMLElement*>> made;
  // Takes an index, not a reference, because both vectors may reallocate as groups are added.
  auto add = [&](size_t g, int n) {
    for (int i = 0; i < n; ++i) made[g].push_back(CreateElement<Quire::THTMLLabel>(*groups[g]));
  };
  // Covers an empty list, a single child, and counts on both sides of 8 and of 2048.
  for (int count : {0, 1, 7, 8, 9, 100, 2048, 2049, 5000}) {
    groups.push_back(CreateElement<THTMLGroup>(*root));
    made.emplace_back();
    add(groups.size() - 1, count);
    groups.back()->FitElements();
  }
  // After fitting, every list grows again, taking from what the others gave back.
  for (size_t g = 0; g < groups.size(); ++g) add(g, int(g) * 300 + 3);
  for (size_t g = 0; g < groups.size(); ++g) {
    groups[g]->FitElements();
    // Asserted before the loop, as a list that is too short would make GetElement raise. The last
    // group, for example, holds 5000 + 8 * 300 + 3 = 7403 children.
    ASSERT_EQ(groups[g]->GetElementCount(), int32_t(made[g].size())) << g;
    for (size_t i = 0; i < made[g].size(); ++i)
      ASSERT_EQ(&groups[g]->GetElement(int32_t(i)), made[g][i]) << g;
  }
  EXPECT_EQ(root->GetElementCount(), int32_t(groups.size()));
}

// Records the order in which elements go.
std::string destroyed;

// Leaves its letter in the log when destroyed; a '?' there means the mark was never set.
class TMarked : public TBox {
 public:
  using TBox::TBox;
  ~TMarked() override { destroyed += Mark; }
  char Mark = '?';
};

class TMarkedGroup : public THTMLGroup {
 public:
  using THTMLGroup::THTMLGroup;
  ~TMarkedGroup() override { destroyed += '('; }
};

TEST(Children, FreedInDocumentOrderEachSubtreeFirst) {
  // The log is a global, so it is emptied first for the test to hold when repeated in one process.
  destroyed.clear();
  {
    auto root = CreateRootElement<THTMLGroup>();
    CreateElement<TMarked>(*root)->Mark = 'a';
    auto* inner = CreateElement<TMarkedGroup>(*root);
    CreateElement<TMarked>(*inner)->Mark = 'b';
    CreateElement<TMarked>(*inner)->Mark = 'c';
    CreateElement<TMarked>(*root)->Mark = 'd';
  }
  // the group's own destructor body runs before its base frees the children
  EXPECT_EQ(destroyed, "a(bcd");
}

TEST(Children, ElementBoxAndSizeHelpers) {
  auto root = CreateRootElement<THTMLGroup>();
  TBox* box = Box(*root, 0, 0);
  box->Left = 5;
  box->Top = 7;
  box->Extent = {3, 2};
  // The point is tested against the offset plus the box's own place: x runs from 10 + 5 = 15 up to
  // but not including 18, y from 17 up to but not including 19.
  EXPECT_TRUE(box->Inside(10, 10, 15, 17));
  EXPECT_TRUE(box->Inside(10, 10, 17, 18));
  EXPECT_FALSE(box->Inside(10, 10, 18, 17));
  EXPECT_FALSE(box->Inside(10, 10, 15, 19));
  box->Extent = {0, 5};
  EXPECT_FALSE(box->Inside(10, 10, 15, 17));  // no width, no point

  auto* group = CreateElement<THTMLGroup>(*root);
  group->Padding = {2, 3};
  group->Border.LeftWidth = 1;
  group->Border.BottomWidth = 4;
  TPoint size{10, 10};
  // Padding counts on both sides, each border width once: 10 + 2 * 2 + 1 = 15 across and 10 + 2 *
  // 3 + 4 = 20 down.
  group->ApplyBorderAndPadding(size);
  EXPECT_EQ(size, (TPoint{15, 20}));
  EXPECT_EQ(group->ClientAreaSize(size), (TPoint{10, 10}));
  // The result is not held at zero, so callers can get a negative client size.
  EXPECT_EQ(group->ClientAreaSize({0, 0}), (TPoint{-5, -10}));
  EXPECT_EQ(Quire::PaddingOf(*group), (TPoint{2, 3}));
  EXPECT_EQ(Quire::BorderOf(*box), Quire::NoBorder);
}

TEST(TagParams, WidthAndHeightLaterWins) {
  struct {
    std::vector<const char*> Attributes;
    Parser::TSizeInfo Width, Height;
  } cases[] = {
      {{}, {Parser::stBest, 0}, {Parser::stPixel, 0}},
      {{"WIDTH=50%", "height=120"}, {Parser::stPercent, 50}, {Parser::stPixel, 120}},
      {{"WIDTH=10", "COLOR=red", "width=30"}, {Parser::stPixel, 30}, {Parser::stPixel, 0}},
      // pixel sizes are held to a million where they enter the layout
      {{"WIDTH=2000000000", "HEIGHT=-2000000000"}, {Parser::stPixel, 1000000}, {Parser::stPixel, -1000000}},
  };
  for (const auto& c : cases) {
    auto group = CreateRootElement<THTMLGroup>();
    Parser::THTMLParams params;
    // Attributes are added in the order listed, which is what decides between the two widths of
    // the third case.
    for (const char* a : c.Attributes) params.Add(a);
    group->ApplyTagParams(params);
    EXPECT_EQ(group->WidthInfo, c.Width);
    EXPECT_EQ(group->HeightInfo, c.Height);
  }
  auto root = CreateRootElement<THTMLGroup>();
  Parser::THTMLParams params;
  params.Add("WIDTH=5");
  Box(*root, 1, 1)->ApplyTagParams(params);  // a plain element reads nothing
}

}  // namespace
