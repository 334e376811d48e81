// Widths memoised within a measuring pass: a repeated word is measured once per pass and font,
// every pass measures afresh, and a changed font or measuring service is never answered from
// the memo.
#include <gtest/gtest.h>

#include "core/layout_fixture.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "layout/TextExtent.h"
#include "support/TestFonts.h"

namespace {

using LayoutTest::TCountingMeasurer;
using Quire::CreateRootElement;
using Quire::THTMLGroup;
using Quire::THTMLLabel;

TEST(MeasureMemo, RepeatedWordsMeasuredOncePerPassAndEveryPassAfresh) {
  TCountingMeasurer measurer;
  Platform::TFont* plain = TestSupport::Fonts().GetFont("Arial", 10, {}, 0);
  Platform::TFont* bold = TestSupport::Fonts().GetFont("Arial", 10, {Platform::fsBold}, 0);
  auto root = CreateRootElement<THTMLGroup>();
  Quire::TElementArena::HostOf(root.get()).SetMeasurer(&measurer);
  root->AddPlainText("ab cd ab ab cd", plain);
  root->AddPlainText("ab ab", bold);
  measurer.Calls = 0;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    root->CalcExtremes(true);
    EXPECT_EQ(measurer.Calls, 3 * (pass + 1));  // ab and cd plain, ab bold
    for (const auto& e : root->GetElements()) {
      const auto& label = static_cast<const THTMLLabel&>(*e);
      EXPECT_EQ(label.Extent, measurer.TextExtent(label.Caption(), *label.Font())) << label.Caption();
      --measurer.Calls;  // the check's own measurement
    }
  }
}

// Labels answer from their word's record; a font changed within the pass is measured afresh.
TEST(MeasureMemo, WordRecordForgetsAFontChangedWithinThePass) {
  TCountingMeasurer measurer;
  Platform::TFont font;
  font.SetSize(7);
  auto root = CreateRootElement<THTMLGroup>();
  Quire::TElementArena::HostOf(root.get()).SetMeasurer(&measurer);
  root->AddPlainText("abc abc", &font);
  auto& first = static_cast<THTMLLabel&>(root->GetElement(0));
  auto& second = static_cast<THTMLLabel&>(root->GetElement(1));
  ASSERT_EQ(&first.Record(), &second.Record());
  measurer.Calls = 0;  // the space width the words were given
  const Quire::TMeasurePass pass(Quire::TElementArena::HostOf(root.get()));
  first.CalcActualSize({0, 0});
  second.CalcActualSize({0, 0});
  EXPECT_EQ(measurer.Calls, 1);
  font.SetSize(9);
  second.CalcActualSize({0, 0});
  EXPECT_EQ(second.Extent.x, 27);
  EXPECT_EQ(measurer.Calls, 2);
}

TEST(MeasureMemo, OutsideAPassEveryCallMeasures) {
  TCountingMeasurer measurer;
  Quire::TPageHost host;
  host.SetMeasurer(&measurer);
  Platform::TFont font;
  Quire::TextExtent(host, "word", font);
  Quire::TextExtent(host, "word", font);
  EXPECT_EQ(measurer.Calls, 2);
}

TEST(MeasureMemo, ChangedFontOrServiceIsMeasuredAgain) {
  Platform::TFont font;
  font.SetSize(7);
  TCountingMeasurer first, second;
  Quire::TPageHost host;
  host.SetMeasurer(&first);
  const Quire::TMeasurePass pass(host);
  EXPECT_EQ(Quire::TextExtent(host, "abc", font).x, 21);
  EXPECT_EQ(Quire::TextExtent(host, "abc", font).x, 21);
  EXPECT_EQ(first.Calls, 1);
  font.SetSize(9);
  EXPECT_EQ(Quire::TextExtent(host, "abc", font).x, 27);
  font.SetStyle({Platform::fsBold});
  EXPECT_EQ(Quire::TextExtent(host, "abc", font).x, 30);
  EXPECT_EQ(first.Calls, 3);
  host.SetMeasurer(&second);  // another service while the pass is open
  EXPECT_EQ(Quire::TextExtent(host, "abc", font).x, 30);
  EXPECT_EQ(second.Calls, 1);
}

}  // namespace
