// Pages that ask for absurd sizes: spans past every bound, widths, spacing and margins at the
// ends of 32 bits, a 16 MB word, a million breaks. Each loads, lays out, paints and goes away
// with its figures held to the bounds and its heap in proportion to what it holds.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "HostileTestSupport.h"
#include "layout/Label.h"
#include "layout/Rule.h"
#include "layout/Table.h"
#include "support/CaseName.h"

namespace HostileTest {
namespace {

const Quire::THTMLTable* FirstTable(const Quire::THTMLGroup& root) {
  const Quire::THTMLTable* found = nullptr;
  ForEachElement(root, [&](const Quire::THTMLElement& e) {
    if (!found) found = dynamic_cast<const Quire::THTMLTable*>(&e);
  });
  return found;
}

int64_t GridSlots(const Quire::THTMLTable& t) {
  return (int64_t(t.LastRow) + 1) * (int64_t(t.LastColumn) + 1);
}

std::string Table(int rows, int cols, const std::string& cell) {
  std::string page = "<TABLE BORDER=1>";
  for (int r = 0; r < rows; ++r) {
    page += "<TR>";
    for (int c = 0; c < cols; ++c) page += cell + std::to_string(r * cols + c);
  }
  return page + "</TABLE>after";
}

TEST(HostileSpans, RowSpansInEveryCellOfAHundredByHundredTable) {
  THostilePage host;
  const int64_t peak = PeakHeapOf([&] {
    host.Run(Table(100, 100, "<TD ROWSPAN=99999999>"), [](Quire::THTMLGroup& root) {
      const Quire::THTMLTable* table = FirstTable(root);
      ASSERT_NE(table, nullptr);
      EXPECT_LE(GridSlots(*table), Quire::MaxGridSlots);
      // The first row spans the most rows the bound leaves; later rows find their slots taken
      // and move right, so what is placed keeps to the grid.
      EXPECT_GE(table->LastRow, Quire::MaxRowSpan - 1);
      EXPECT_GT(root.Extent.y, 0);
    });
  });
  ExpectPeakBelow(peak, 64 * MiB);
}

TEST(HostileSpans, HugeColumnSpansAreCut) {
  THostilePage host;
  const int64_t peak = PeakHeapOf([&] {
    host.Run(Table(100, 10, "<TD COLSPAN=2147483647>"), [](Quire::THTMLGroup& root) {
      const Quire::THTMLTable* table = FirstTable(root);
      ASSERT_NE(table, nullptr);
      EXPECT_LE(GridSlots(*table), Quire::MaxGridSlots);
      EXPECT_LE(int64_t(table->Columns.size()), Quire::MaxGridSlots / 100);
      EXPECT_GT(root.Extent.x, 0);
    });
  });
  ExpectPeakBelow(peak, 64 * MiB);
}

// Attribute sizes at the ends of 32 bits enter the layout held to a million pixels.
struct SizeCase {
  const char* Name;
  const char* Page;
  void (*Check)(const Quire::THTMLGroup& root);
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.Page; }
};

class HostileAttributeSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HostileAttributeSizes, AreHeldToTheBound) {
  THostilePage host;
  const int64_t peak = PeakHeapOf([&] {
    host.Run(GetParam().Page, [](Quire::THTMLGroup& root) {
      GetParam().Check(root);
      ForEachElement(root, [](const Quire::THTMLElement& e) {
        EXPECT_GE(e.Extent.x, 0);
        EXPECT_GE(e.Extent.y, 0);
      });
    });
  });
  ExpectPeakBelow(peak, 16 * MiB);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileAttributeSizes,
    ::testing::Values(
        SizeCase{"TableWidth", "<TABLE WIDTH=2147483647 BORDER=1><TD>a<TD WIDTH=2147483647>b</TABLE>",
                 [](const Quire::THTMLGroup& root) {
                   const Quire::THTMLTable* table = FirstTable(root);
                   ASSERT_NE(table, nullptr);
                   // The width asked for, held to a million pixels, and the table's frame.
                   EXPECT_GE(table->Extent.x, 1000000);
                   EXPECT_LE(table->Extent.x, 1000100);
                 }},
        SizeCase{"RuleWidth", "<HR WIDTH=2147483647 SIZE=2147483647>",
                 [](const Quire::THTMLGroup& root) {
                   ASSERT_EQ(root.GetElementCount(), 1);
                   auto* rule = dynamic_cast<const Quire::THTMLHRLine*>(&root.GetElement(0));
                   ASSERT_NE(rule, nullptr);
                   EXPECT_EQ(rule->LineLength, 1000000);
                 }},
        // A control is as large as it says; sums of its size saturate rather than wrap.
        SizeCase{"ControlWidth",
                 "<COMPONENT NAME=EDIT1><PROP NAME=Width VALUE=2147483647><PROP NAME=Height VALUE=2147483647>"
                 "</COMPONENT>x",
                 [](const Quire::THTMLGroup& root) {
                   EXPECT_EQ(root.Extent.x, INT32_MAX);
                   EXPECT_EQ(root.Extent.y, INT32_MAX);
                 }},
        SizeCase{"CellSpacing",
                 "<TABLE CELLSPACING=2147483647 CELLPADDING=2147483647 BORDER=2147483647><TR><TD>a<TD>b"
                 "<TR><TD COLSPAN=2>c</TABLE>",
                 [](const Quire::THTMLGroup& root) {
                   const Quire::THTMLTable* table = FirstTable(root);
                   ASSERT_NE(table, nullptr);
                   EXPECT_EQ(table->CellSpacing, 1000000);
                   EXPECT_EQ(table->CellPadding, 1000000);
                   // Three spacings across and down, with the cells' padding: no wrap.
                   EXPECT_GE(table->Extent.x, 3000000);
                   EXPECT_GE(table->Extent.y, 3000000);
                 }},
        SizeCase{"NegativeMargins", "<BODY LEFTMARGIN=-2147483648 TOPMARGIN=-2147483648>words on a page",
                 [](const Quire::THTMLGroup& root) {
                   EXPECT_EQ(root.Padding.x, -1000000);
                   EXPECT_EQ(root.Padding.y, -1000000);
                 }}),
    VellumTest::CaseName);

TEST(HostileText, SixteenMegabyteWord) {
  constexpr size_t kBytes = size_t(16) << 20;
  const std::string page = "<B>" + std::string(kBytes, 'x') + "</B> tail";
  THostilePage host;
  const int64_t peak = PeakHeapOf([&] {
    host.Run(page, [&](Quire::THTMLGroup& root) {
      const Quire::THTMLLabel* word = nullptr;
      ForEachElement(root, [&](const Quire::THTMLElement& e) {
        if (auto* label = dynamic_cast<const Quire::THTMLLabel*>(&e);
            label && label->Caption().size() == kBytes)
          word = label;
      });
      ASSERT_NE(word, nullptr);
      EXPECT_EQ(word->Extent.x, int32_t(kBytes) * 11);  // bold 10 points: 11 pixels a byte
    });
  });
  // A handful of copies of the word (line, item, caption) at most.
  ExpectPeakBelow(peak, 6 * int64_t(kBytes));
}

TEST(HostileText, AMillionBreaks) {
  THostilePage host;
  for (const char* separator : {"", "\n"}) {
    const std::string page = "top" + Repeat(std::string("<BR>") + separator, 1000000) + "bottom";
    const int64_t peak = PeakHeapOf([&] {
      host.Run(page, [](Quire::THTMLGroup& root) {
        // Padding 2 x 4, the two words' lines 2 x 20; the first break only ends the line, every
        // other one adds 0.85 x 20 = 17 pixels.
        EXPECT_EQ(root.Extent.y, 8 + 40 + 999999 * 17);
      });
    });
    ExpectPeakBelow(peak, 256 * MiB);
  }
}

}  // namespace
}  // namespace HostileTest
