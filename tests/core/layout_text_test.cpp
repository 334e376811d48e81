// Word labels: their size, the words AddPlainText makes, the caption store, the space width.
#include <gtest/gtest.h>

#include <string>

#include "core/layout_fixture.h"
#include "headless/RasterCanvas.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "layout/TextExtent.h"
#include "support/TestFonts.h"

namespace {

using namespace LayoutTest;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;
using Quire::THTMLLabel;

TEST(Label, MeasuresItsCaptionInItsFont) {
  struct {
    const char* Caption;
    int32_t Size;
    Platform::TFontStyles Style;
    TPoint Extent;
  } cases[] = {
      {"Hello", 10, {}, {50, 20}},
      {"Hello", 10, {Platform::fsBold}, {55, 20}},
      {"", 12, {}, {0, 24}},  // the empty text still has a height
      {"a b", 8, {Platform::fsItalic}, {24, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    auto root = CreateRootElement<THTMLGroup>();
    auto* label = CreateElement<THTMLLabel>(*root);
    label->SetFont(TestSupport::Fonts().GetFont("Arial", c.Size, c.Style, 0));
    label->SetCaption(c.Caption);
    label->CalcActualSize({-1, -1});
    EXPECT_EQ(label->Extent, c.Extent);
    // A label is a word: no border, padding or background of its own.
    EXPECT_EQ(Quire::BorderOf(*label), Quire::NoBorder);
    EXPECT_EQ(Quire::PaddingOf(*label), (TPoint{0, 0}));
    EXPECT_EQ(Quire::BgColorOf(*label), 0u);
  }
}

TEST(Label, PaintsAtTheOriginOfItsGroupInItsFont) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* label = CreateElement<THTMLLabel>(*root);
  label->SetFont(TestSupport::Fonts().GetFont("Arial", 3, {}, 0x0000FF));
  label->SetCaption("ab");
  label->Left = 2;
  label->Top = 1;
  Headless::TRasterCanvas canvas(12, 10, 0xFFFFFF);
  canvas.SetBrushColor(0x00FF00);
  label->PaintTo(canvas, 3, 2);
  EXPECT_EQ(canvas.Font().GetColor(), 0x0000FFu);
  EXPECT_EQ(canvas.Font().GetSize(), 3);
  // box (5,3)-(11,9): rims in the brush colour, each 3-wide cell's middle column inked
  EXPECT_EQ(canvas.Pixel(4, 3), 0xFFFFFFu);
  EXPECT_EQ(canvas.Pixel(5, 3), 0x00FF00u);
  EXPECT_EQ(canvas.Pixel(6, 4), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(9, 7), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(10, 8), 0x00FF00u);
  EXPECT_EQ(canvas.Pixel(11, 8), 0xFFFFFFu);
}

TEST(AddPlainText, OneLabelPerWordEntitiesDecodedAfterSplitting) {
  struct {
    const char* Text;
    std::vector<std::string> Words;
  } cases[] = {
      {"  two   words  ", {"two", "words"}},
      {"one&nbsp;word", {"one word"}},
      {"a&amp;b c", {"a&b", "c"}},
      {"tab\tis\na letter", {"tab\tis\na", "letter"}},
      {"   ", {""}},
      {"", {}},
      {"a-very-long-word-that-lives-on-the-heap", {"a-very-long-word-that-lives-on-the-heap"}},
  };
  Platform::TFont* font = TestSupport::Fonts().GetFont("Arial", 10, {}, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    auto root = CreateRootElement<THTMLGroup>();
    Box(*root, 1, 1);
    root->AddPlainText(c.Text, font);
    ASSERT_EQ(root->GetElementCount(), int32_t(c.Words.size()) + 1);
    for (size_t i = 0; i < c.Words.size(); ++i) {
      auto& label = static_cast<THTMLLabel&>(root->GetElement(int32_t(i) + 1));
      EXPECT_EQ(std::string_view(label.Caption()), c.Words[i]);
      EXPECT_EQ(label.Font(), font);
      EXPECT_EQ(label.SpaceAfter, 10);          // " " in 10 points
      EXPECT_EQ(label.Extent, (TPoint{0, 0}));  // measured later, by CalcExtremes
    }
  }
}

TEST(AddPlainText, WithoutFontMakesMarkersWithoutGap) {
  auto root = CreateRootElement<THTMLGroup>();
  root->AddPlainText("x y", nullptr);
  ASSERT_EQ(root->GetElementCount(), 2);
  EXPECT_EQ(root->GetElement(0).SpaceAfter, 0);
  root->CalcExtremes(true);
  EXPECT_EQ(root->MaxExtent.x, 0);
}

// One record per distinct word and font of a page: the labels of a word share it, and it holds
// any text, whatever its length or bytes, for as long as the page.
TEST(PageWords, OneRecordPerWordAndFontHoldingAnyText) {
  Platform::TFont* plain = TestSupport::Fonts().GetFont("Arial", 10, {}, 0);
  Platform::TFont* bold = TestSupport::Fonts().GetFont("Arial", 10, {Platform::fsBold}, 0);
  const std::string texts[] = {
      "", "a", "12345678", std::string("n\0l", 3), std::string(40000, 'x'), std::string(40000, 'x') + "y"};
  auto root = CreateRootElement<THTMLGroup>();
  std::vector<THTMLLabel*> first;
  for (const std::string& text : texts) {
    auto* label = CreateElement<THTMLLabel>(*root);
    label->SetWord(text, plain);
    first.push_back(label);
  }
  // Many more distinct words, so that the table grows past its first size with the first ones in it.
  for (int i = 0; i < 5000; ++i) CreateElement<THTMLLabel>(*root)->SetWord("w" + std::to_string(i), plain);
  for (size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(first[i]->Caption(), texts[i]);
    auto* again = CreateElement<THTMLLabel>(*root);
    again->SetWord(texts[i], plain);
    EXPECT_EQ(again->WordNumber(), first[i]->WordNumber());
    EXPECT_EQ(&again->Record(), &first[i]->Record());
    again->SetFont(bold);  // another font: another word
    EXPECT_NE(again->WordNumber(), first[i]->WordNumber());
    EXPECT_EQ(again->Caption(), texts[i]);
    EXPECT_EQ(again->Font(), bold);
  }
  // No text and no font is no record at all.
  auto* none = CreateElement<THTMLLabel>(*root);
  none->SetWord("", nullptr);
  EXPECT_EQ(none->WordNumber(), 0u);
  EXPECT_EQ(none->Font(), nullptr);
  EXPECT_TRUE(none->Caption().empty());
  // Every page keeps words of its own.
  auto other = CreateRootElement<THTMLGroup>();
  auto* elsewhere = CreateElement<THTMLLabel>(*other);
  elsewhere->SetWord(texts[1], plain);
  EXPECT_NE(&elsewhere->Record(), &first[1]->Record());
  EXPECT_EQ(elsewhere->Caption(), texts[1]);
}

TEST(SpaceWidth, MeasuredOncePerFontAndService) {
  TCountingMeasurer measurer, another;
  Quire::TPageHost host;
  host.SetMeasurer(&measurer);
  Platform::TFont font;
  font.SetSize(7);
  {
    EXPECT_EQ(Quire::SpaceWidth(host, font), 7);
    EXPECT_EQ(Quire::SpaceWidth(host, font), 7);
    EXPECT_EQ(measurer.Calls, 1);
    font.SetStyle({Platform::fsBold});  // a changed font is measured again
    EXPECT_EQ(Quire::SpaceWidth(host, font), 8);
    EXPECT_EQ(measurer.Calls, 2);
  }
  host.SetMeasurer(&another);  // another service: measured afresh
  EXPECT_EQ(Quire::SpaceWidth(host, font), 8);
  EXPECT_EQ(another.Calls, 1);
}

}  // namespace
