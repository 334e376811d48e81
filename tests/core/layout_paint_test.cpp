// Painting on the raster canvas (rules, borders, backgrounds under text) and hit-testing.
#include <gtest/gtest.h>

#include "core/layout_fixture.h"
#include "headless/RasterCanvas.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "layout/Rule.h"
#include "platform/Exception.h"
#include "support/TestFonts.h"

namespace {

using namespace LayoutTest;
using Headless::TRasterCanvas;
using Platform::TColor;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;
using Quire::THTMLHRLine;
using Quire::THTMLLabel;

// Paints small trees on an in-memory canvas and compares single pixels, or whole images turned
// into text by Picture, with the expected colours; the hit tests ask a laid-out tree which element
// lies under a point. Some tests set Extent and Left by hand to look at painting alone. The others
// run CalcExtremes, then DoLayout and, where places matter, AdjustAlignment, since each step
// builds on the figures of the one before.
constexpr TColor White = 0xFFFFFF, Light = 0xC0C0C0, Dark = 0x808080;

// The image as rows of characters, one per pixel, from a legend of colours ('.' for others).
std::vector<std::string> Picture(const TRasterCanvas& canvas, int32_t w, int32_t h,
                                 std::vector<std::pair<TColor, char>> legend) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < h; ++y) {
    std::string row;
    for (int32_t x = 0; x < w; ++x) {
      char c = '.';
      // The search does not stop at a match, so if a legend lists a colour twice the later
      // character wins.
      for (auto [color, ch] : legend)
        if (canvas.Pixel(x, y) == color) c = ch;
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(PaintRule, EtchedTenPixelsLong) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* rule = CreateElement<THTMLHRLine>(*root);
  // No layout runs here, so the rule stays at the origin. Its two rows are painted at y 6 and 7,
  // below its own 4-pixel box, which is why the canvas is 9 high.
  rule->Extent = {10, 4};
  TRasterCanvas canvas(12, 9);
  root->PaintTo(canvas, 0, 0);
  // dark: (0..8, 6) and (0, 7); light: (9, 6) and (1..9, 7)
  EXPECT_EQ(Picture(canvas, 12, 9, {{0, 'D'}, {Light, 'L'}}),
            (std::vector<std::string>{"............", "............", "............", "............",
                                      "............", "............", "DDDDDDDDDL..", "DLLLLLLLLL..",
                                      "............"}));
}

TEST(PaintRule, LengthIsCentredAndCutToTheBox) {
  struct {
    int32_t LineLength;
    // Both are inclusive. A length of 200 in 500 starts at (500 - 200) / 2 = 150 and ends at 349;
    // for 199 the half pixel is dropped, giving 150 to 348. A length of 800 is cut to the box, and
    // 0 or -1 means the full width.
    int32_t First, Last;
  } cases[] = {{200, 150, 349}, {800, 0, 499}, {0, 0, 499}, {-1, 0, 499}, {199, 150, 348}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LineLength);
    auto root = CreateRootElement<THTMLGroup>();
    auto* rule = CreateElement<THTMLHRLine>(*root);
    rule->LineLength = c.LineLength;
    root->CalcExtremes(true);
    root->DoLayout({500, 0}, false);
    EXPECT_EQ(rule->Extent, (TPoint{500, 4}));
    TRasterCanvas canvas(502, 10);
    root->PaintTo(canvas, 0, 0);
    // A rule that starts at 0 has no pixel to its left to check.
    if (c.First > 0) {
      EXPECT_EQ(canvas.Pixel(c.First - 1, 6), White);
    }
    EXPECT_EQ(canvas.Pixel(c.First, 6), 0u);
    // In the upper row the dark part stops one pixel short, because the light right end takes the
    // last column; in the lower row only the first pixel is dark.
    EXPECT_EQ(canvas.Pixel(c.Last - 1, 6), 0u);
    EXPECT_EQ(canvas.Pixel(c.Last, 6), Light);
    EXPECT_EQ(canvas.Pixel(c.Last + 1, 6), White);
    EXPECT_EQ(canvas.Pixel(c.First, 7), 0u);
    EXPECT_EQ(canvas.Pixel(c.Last, 7), Light);
  }
}

TEST(PaintRule, ColourMakesItFlat) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* rule = CreateElement<THTMLHRLine>(*root);
  rule->Extent = {6, 4};
  rule->Left = 2;
  // The top byte marks the colour as given; the canvas holds only the lower 24 bits, 0x123456.
  // Both rows then take that colour in place of the dark and light pair.
  rule->LineColor = 0xFF123456;
  TRasterCanvas canvas(10, 9);
  root->PaintTo(canvas, 0, 0);
  EXPECT_EQ(Picture(canvas, 10, 9, {{0x123456, 'C'}})[6], "..CCCCCC..");
  EXPECT_EQ(Picture(canvas, 10, 9, {{0x123456, 'C'}})[7], "..CCCCCC..");
}

TEST(PaintBorder, RaisedTenByFive) {
  for (int32_t width : {1, 3}) {  // wider borders take room but draw the same edges
    SCOPED_TRACE(width);
    // A copy, so that setting the widths leaves the shared RaisedBorder as it is.
    auto border = Quire::RaisedBorder;
    Quire::SetBorderWidths(border, width);
    TRasterCanvas canvas(11, 6);
    Quire::PaintBorder(border, canvas, 0, 0, 10, 5);
    // The edges run clockwise from the top left, each leaving its end pixel to the next one. So
    // the top right corner is dark, from the right edge, and the bottom left one is light, from
    // the left edge.
    EXPECT_EQ(Picture(canvas, 11, 6, {{Light, 'L'}, {Dark, 'D'}, {White, ' '}}),
              (std::vector<std::string>{"LLLLLLLLLD ", "L        D ", "L        D ", "L        D ",
                                        "LDDDDDDDDD ", "           "}));
  }
}

TEST(PaintBorder, OnlyEdgesWithWidthAreDrawn) {
  Quire::THTMLBorder border;
  border.TopWidth = 1;
  border.TopColor = 0x0000FF;
  border.BottomWidth = 2;
  border.BottomColor = 0x00FF00;
  TRasterCanvas canvas(5, 4);
  // The last two arguments are a width and a height: the box covers x 1 to 4 and y 0 to 2. The top
  // runs from 1 towards 4 and the bottom from 4 back towards 1, each without its end pixel, hence
  // the shifted rows in the picture. The bottom is one row high despite its width of 2.
  Quire::PaintBorder(border, canvas, 1, 0, 4, 3);
  EXPECT_EQ(Picture(canvas, 5, 4, {{0x0000FF, 'T'}, {0x00FF00, 'B'}}),
            (std::vector<std::string>{".TTT.", ".....", "..BBB", "....."}));
  // The pen rests on the end of the bottom line, the pixel that was left undrawn.
  EXPECT_EQ(canvas.GetPenPos(), (TPoint{1, 2}));

  Quire::THTMLBorder none;
  none.LeftWidth = 5;
  none.RightWidth = -5;  // sums to 0 in both directions: nothing at all
  TRasterCanvas untouched(5, 4);
  Quire::PaintBorder(none, untouched, 0, 0, 5, 4);
  EXPECT_EQ(untouched.GetPenPos(), (TPoint{0, 0}));
}

TEST(PaintGroup, BackgroundNeedsTheGivenMark) {
  // Black with the top byte set is a real background, although its colour bits are all 0.
  for (TColor bg : {0xFF000000u, 0x000000FFu}) {
    auto root = CreateRootElement<THTMLGroup>();
    root->BgColor = bg;
    root->Extent = {4, 3};
    root->Left = 1;
    TRasterCanvas canvas(6, 4);
    root->PaintTo(canvas, 0, 0);
    const char* filled = bg == 0xFF000000u ? ".####." : "......";
    EXPECT_EQ(Picture(canvas, 6, 4, {{0, '#'}}),
              (std::vector<std::string>{filled, filled, filled, "......"}));
  }
}

// Words show the background of the nearest enclosing group that has one.
TEST(PaintGroup, TextOnTheNearestBackground) {
  constexpr TColor C = 0x00FF00, D = 0xFF0000, Ink = 0x0000FF;
  Platform::TFont* font = TestSupport::Fonts().GetFont("Arial", 4, {}, Ink);  // 4 a byte, 8 high
  auto root = CreateRootElement<THTMLGroup>();
  root->BgColor = 0xFF000000 | C;
  root->Padding = {2, 2};
  // Each text is a single word and so a single child, which fixes the indexes used below: 0 is
  // "ab", 1 withBg, 2 "ef" and 3 plain.
  root->AddPlainText("ab", font);
  auto* withBg = CreateElement<THTMLGroup>(*root);
  withBg->BgColor = 0xFF000000 | D;
  withBg->AddPlainText("cd", font);
  root->AddPlainText("ef", font);
  auto* plain = CreateElement<THTMLGroup>(*root);
  plain->AddPlainText("gh", font);
  root->CalcExtremes(true);
  root->DoLayout({200, 100}, true);
  root->AdjustAlignment();
  TRasterCanvas canvas(200, 100, White);
  // Word cells are filled with the brush colour, so painting has to change the brush; an unusual
  // colour set beforehand shows whether the caller's brush comes back.
  canvas.SetBrushColor(0x777777);
  root->PaintTo(canvas, 0, 0);
  EXPECT_EQ(canvas.GetBrushColor(), 0x777777u);  // restored
  struct {
    const THTMLElement* Word;
    // "ef" comes after withBg and must show C again, so a nested group's colour may not leak into
    // its later siblings. plain has no background and passes on that of root.
    TColor Background;
  } words[] = {{&root->GetElement(0), C},
               {&withBg->GetElement(0), D},
               {&root->GetElement(2), C},
               {&plain->GetElement(0), C}};
  for (const auto& w : words) {
    const TPoint p = PagePos(*root, *w.Word);
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(canvas.Pixel(p.x, p.y), w.Background);          // the cell's rim
    EXPECT_EQ(canvas.Pixel(p.x + 1, p.y + 1), Ink);           // the first byte's ink
    EXPECT_EQ(canvas.Pixel(p.x + 7, p.y + 6), w.Background);  // rim of the second cell
  }
  EXPECT_EQ(canvas.Pixel(0, 0), C);
}

TEST(PaintGroup, InvisibleChildrenAreSkippedButTheGroupItselfPaints) {
  auto root = CreateRootElement<THTMLGroup>();
  // Visible is looked at by the parent, for its children. Painting a group directly ignores its
  // own flag, so root fills the canvas, while a painted hidden would have left 0x00FF00 on top.
  root->Visible = false;
  root->BgColor = 0xFF0000FF;
  root->Extent = {3, 3};
  auto* hidden = CreateElement<THTMLGroup>(*root);
  hidden->Visible = false;
  hidden->BgColor = 0xFF00FF00;
  hidden->Extent = {3, 3};
  TRasterCanvas canvas(3, 3);
  root->PaintTo(canvas, 0, 0);
  EXPECT_EQ(canvas.Pixel(1, 1), 0x0000FFu);
}

TEST(PaintGroup, LabelWithoutFontDrawsNothingAndPlainElementIsAbstract) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* marker = CreateElement<THTMLLabel>(*root);
  marker->SetCaption("x");
  root->CalcExtremes(true);
  EXPECT_EQ(marker->Extent, (TPoint{0, 0}));
  TRasterCanvas canvas(4, 4, White);
  root->PaintTo(canvas, 0, 0);
  EXPECT_EQ(std::count(canvas.Pixels().begin(), canvas.Pixels().end(), White), 16);

  // Added after measuring and without a layout, the element is still reached by painting, and the
  // base class has no painting of its own.
  CreateElement<THTMLElement>(*root);
  EXPECT_THROW(root->PaintTo(canvas, 0, 0), Platform::EAbstractError);
}

// Holds a padded root with a word, a nested group with a word of its own, and a hidden box. The
// raw pointers refer to elements of the tree under root and are valid only as long as it is.
class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = CreateRootElement<THTMLGroup>();
    root->Padding = {10, 10};
    word = Box(*root, 20, 10, 5);
    inner = CreateElement<THTMLGroup>(*root);
    inner->Padding = {5, 5};
    innerWord = Box(*inner, 10, 10);
    hidden = Box(*root, 10, 10);
    hidden->Visible = false;
    root->CalcExtremes(true);
    // inner is 10 + 2 * 5 = 20 in both directions and sets the line's height, so root is 20 + 2 *
    // 10 = 40 high. The hidden box takes no room; its old place is written afterwards, where the
    // layout cannot disturb it.
    root->DoLayout({200, 100}, true);
    root->AdjustAlignment();
    // root (0,0)-(65,40): best width 20 + 5 + 20 + 2*10; the word stands on the line's bottom at
    // (10,20)-(30,30); inner at (35,10)-(55,30), its word at (40,15)-(50,25)
    hidden->Left = 0;
    hidden->Top = 40;  // an old box at (10,50)-(20,60), below the root
    hidden->Extent = {10, 10};
  }
  std::unique_ptr<THTMLGroup> root;
  TBox* word;
  THTMLGroup* inner;
  TBox* innerWord;
  TBox* hidden;
};

TEST_F(HitTest, FindsTheElementUnderThePoint) {
  ASSERT_EQ(root->Extent, (TPoint{65, 40}));
  // A group passes the point to the child under it. If that child finds nothing, the group itself
  // is the answer, so (36,11) gives root and not inner; with no child under the point, as at (2,2)
  // in the padding, the answer is null.
  struct {
    TPoint At;
    const THTMLElement* Expected;
  } cases[] = {
      {{10, 20}, word},       {{29, 29}, word},    {{30, 29}, nullptr},  // right edge excluded
      {{10, 19}, nullptr},    {{10, 30}, nullptr}, {{40, 15}, innerWord},
      {{36, 11}, root.get()},  // in inner, on none of its children
      {{2, 2}, nullptr},      {{64, 39}, nullptr}, {{65, 39}, nullptr},
      {{-1, 5}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.At.x << "," << c.At.y);
    EXPECT_EQ(root->ItemAtPos(0, 0, c.At.x, c.At.y), c.Expected);
  }
  // The offset is the parent's content origin.
  EXPECT_EQ(root->ItemAtPos(100, 200, 110, 220), word);
}

// A rule holds nothing: a point on it is on its group, as on an empty group.
TEST(HitTestRule, APointOnARuleFindsItsGroup) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* rule = CreateElement<THTMLHRLine>(*root);
  root->CalcExtremes(true);
  root->DoLayout({100, 0}, false);
  ASSERT_EQ(rule->Extent, (TPoint{100, 4}));
  EXPECT_EQ(root->ItemAtPos(0, 0, 50, 2), root.get());
}

TEST_F(HitTest, InvisibleChildrenAreTestedWithTheirLastBox) {
  // At its laid-out height of 40 root would not contain y 52, and the hidden box could not be
  // reached.
  root->Extent.y = 100;
  EXPECT_EQ(root->ItemAtPos(0, 0, 12, 52), hidden);
}

}  // namespace
