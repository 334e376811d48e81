// Table sizing and layout: column extremes, fitting in equal shares, fixed table widths,
// spanning cells, row heights, placement and alignment of cells. Widths are worked out by hand
// in the comments; words are n bytes of a 1-point font, n pixels wide and 2 high.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "TableTestSupport.h"
#include "support/CaseName.h"

namespace TableTest {
namespace {

using Row = std::vector<TCellRecipe>;
TSizeInfo Px(int v) {
  return {Parser::stPixel, v};
}
TSizeInfo Pc(int v) {
  return {Parser::stPercent, v};
}
TCellRecipe Words(std::vector<int> words, TSizeInfo width = {Parser::stBest, 0}) {
  return TCellRecipe{std::move(words), 1, 1, width};
}
TCellRecipe Spanning(int cols, int rows, std::vector<int> words = {}) {
  return TCellRecipe{std::move(words), cols, rows};
}

struct TWidthCase {
  const char* Name;
  std::vector<Row> Rows;
  int Available;  // the table's content width; no spacing, border or padding
  std::vector<int> Widths;
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TWidthCase& c, std::ostream* os) {
  *os << c.Name;
}

class ColumnWidthTest : public TTableFixture, public testing::WithParamInterface<TWidthCase> {};

TEST_P(ColumnWidthTest, FitsColumnsToTheWidth) {
  const TWidthCase& tc = GetParam();
  Build(tc.Rows);
  Table->CalcExtremes(true);
  Table->DoLayout({tc.Available, 0}, false);
  EXPECT_EQ(Widths(), tc.Widths);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnWidthTest,
    testing::Values(
        // Excess 150 in equal shares, not 2 : 1: 100 + R(150 / 2) = 175, 50 + 75 = 125.
        TWidthCase{"EqualShares", {{Words({100}), Words({50})}}, 300, {175, 125}},
        // Excess 5: R(2.5) = 2, the last takes the 3 left. Excess 7: R(3.5) = 4, then 3.
        TWidthCase{"RoundHalfToEvenFive", {{Words({10}), Words({10})}}, 25, {12, 13}},
        TWidthCase{"RoundHalfToEvenSeven", {{Words({10}), Words({10})}}, 27, {14, 13}},
        // Start 80, 80 (min 30, 60); 60 too many: 80 - 30 = 50, rest 30; 80 - 30 = 50 < 60 -> 60.
        // The 10 the second could not give up is not passed back: 10 wider than offered.
        TWidthCase{"ShrinkStopsAtMinWidth", {{Words({30, 50}), Words({60, 20})}}, 100, {50, 60}},
        // Lowest cell decides (deliberate). Column 0 is fixed (pixel cell), min 250, max 300;
        // the cell below the pixel one gives its start 300, the one above leaves 250 to the
        // pixel cell: max(250, 100). Column 1 (30) takes all the excess.
        TWidthCase{"LowestCellDecidesBestBelow",
                   {{Words({10}, Px(100)), Words({30})}, {Words({50, 250})}},
                   1000,
                   {300, 700}},
        TWidthCase{"LowestCellDecidesPixelBelow",
                   {{Words({50, 250}), Words({30})}, {Words({10}, Px(100))}},
                   1000,
                   {250, 750}},
        // 25% of 400 = 100, at least the minimum; the 300-pixel column is fixed.
        TWidthCase{"PercentCell", {{Words({30}, Pc(25)), Words({10}, Px(300))}}, 400, {100, 300}},
        TWidthCase{
            "PercentCellBelowMinimum", {{Words({130}, Pc(25)), Words({10}, Px(300))}}, 400, {130, 300}},
        // Percentages over 100 are excess like any other: start 300 + 300, 200 too many.
        TWidthCase{"PercentagesOverFullWidth", {{Words({10}, Pc(75)), Words({10}, Pc(75))}}, 400, {200, 200}},
        // Column 1 is reached only by spans: it starts at 0 and gets its share. Starts 10, 0,
        // 10; excess 280: R(280 / 3) = 93 -> 103; R(187 / 2) = R(93.5) = 94; the last takes 93.
        TWidthCase{"ColumnReachedOnlyBySpans",
                   {{Words({10}), Spanning(2, 1, {10})}, {Spanning(2, 1, {10}), Words({10})}},
                   300,
                   {103, 94, 103}}),
    VellumTest::CaseName);

using TableSizingTest = TTableFixture;

TEST_F(TableSizingTest, SpanningCellsGetTheWidthOfTheirColumns) {
  // Same table as ColumnReachedOnlyBySpans: B covers columns 1 and 2, C columns 0 and 1.
  std::vector<THTMLGroup*> g =
      Build({{Words({10}), Spanning(2, 1, {10})}, {Spanning(2, 1, {10}), Words({10})}});
  Table->CellSpacing = 2;
  Table->CalcExtremes(true);
  // Client 304 less 2 gaps: W = 300, so the widths are 103, 94, 103 as before.
  Table->DoLayout({304, 0}, false);
  ASSERT_EQ(Widths(), (std::vector<int>{103, 94, 103}));
  g[3]->Top = g[1]->Left = -1;
  Table->LayoutRows();             // places the cells just as the layout did
  EXPECT_EQ(g[1]->Left, 105);      // 103 + 2
  EXPECT_EQ(g[1]->Extent.x, 199);  // 94 + 2 + 103
  EXPECT_EQ(g[2]->Left, 0);
  EXPECT_EQ(g[2]->Extent.x, 199);
  EXPECT_EQ(g[3]->Left, 201);  // 103 + 2 + 94 + 2
  EXPECT_EQ(g[3]->Top, 4);     // row 0 is 2 high, + 2
  EXPECT_EQ(Table->Extent, (TPoint{304, 6}));
}

struct TFixedWidthCase {
  const char* Name;
  int TableWidth, Spacing, BorderWidth, Padding;
  Row Cells;
  std::vector<int> Widths;  // both extremes of every column
  int MinExtent;
  std::vector<int> LayoutWidths;  // after DoLayout, which starts pixel cells at their width
  int LayoutExtent;
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TFixedWidthCase& c, std::ostream* os) {
  *os << c.Name;
}

class FixedTableWidthTest : public TTableFixture, public testing::WithParamInterface<TFixedWidthCase> {};

TEST_P(FixedTableWidthTest, PixelTableWidthSetsColumnExtremes) {
  const TFixedWidthCase& tc = GetParam();
  Table->WidthInfo = Px(tc.TableWidth);
  Table->CellSpacing = tc.Spacing;
  SetBorderWidths(Table->Border, tc.BorderWidth);
  Table->Padding = {tc.Padding, tc.Padding};
  Build({tc.Cells});
  Table->CalcExtremes(true);
  EXPECT_EQ(MinWidths(), tc.Widths);
  EXPECT_EQ(MaxWidths(), tc.Widths);
  EXPECT_EQ(Table->MinExtent.x, tc.MinExtent);
  EXPECT_EQ(Table->MaxExtent.x, tc.MinExtent);
  Table->DoLayout({1000, 0}, true);
  EXPECT_EQ(Widths(), tc.LayoutWidths);
  EXPECT_EQ(Table->Extent.x, tc.LayoutExtent);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedTableWidthTest,
    testing::Values(
        // Total = 50 + 60 + 1 x 2 + 2 + 2 x 2 = 118, D = 182: R(91 + 50) = 141, D = 91;
        // 91 + 60 = 151; 141 + 151 + 2 + 2 + 4 = 300.
        // Laid out at its 300: W = 300 - 2 - 4 - 2 = 292 = 141 + 151.
        TFixedWidthCase{
            "Widening", 300, 2, 1, 2, {Words({50}), Words({60})}, {141, 151}, 300, {141, 151}, 300},
        // Minimums 80, 80 (pixel cells, so all fixed and all flexible), natural 40, 70. First pass,
        // D = -60: max(40, R(-30 + 80)) = 50, D = -30; max(70, 50) = 70, D = -20. Second pass
        // (no fixed column, so N is 0): max(40, 50 - 20) = 40, D = -10; max(70, 60) = 70.
        // Laid out at 110, the cells start at their 80: 50 too many, R(25) off each, floors 40
        // and 70 -> 55 and 70, and the table ends 125 wide.
        TFixedWidthCase{"Narrowing",
                        100,
                        0,
                        0,
                        0,
                        {Words({40}, Px(80)), Words({70}, Px(80))},
                        {40, 70},
                        110,
                        {55, 70},
                        125},
        // The fixed column keeps 50; the flexible one takes D = 300 - 110 = 190 alone.
        TFixedWidthCase{"FixedColumnUntouched",
                        300,
                        0,
                        0,
                        0,
                        {Words({50}, Px(50)), Words({60})},
                        {50, 250},
                        300,
                        {50, 250},
                        300}),
    VellumTest::CaseName);

struct TSpanWidthCase {
  const char* Name;
  Row Columns;
  std::vector<int> Widths;  // both extremes
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TSpanWidthCase& c, std::ostream* os) {
  *os << c.Name;
}

class ColumnSpanTest : public TTableFixture, public testing::WithParamInterface<TSpanWidthCase> {};

TEST_P(ColumnSpanTest, SpanningCellWidensItsColumns) {
  // A 100-pixel cell across columns 0 and 1, spacing 2.
  Table->CellSpacing = 2;
  Build({GetParam().Columns, {Spanning(2, 1, {100})}});
  Table->CalcExtremes(true);
  EXPECT_EQ(MinWidths(), GetParam().Widths);
  EXPECT_EQ(MaxWidths(), GetParam().Widths);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnSpanTest,
    testing::Values(
        // SpanMin = 30 + 50 + 2 = 82, E = 18: R(9 + 30) = 39, then 50 + 9 = 59.
        TSpanWidthCase{"EqualShares", {Words({30}), Words({50})}, {39, 59}},
        // Only the flexible column of the span grows: 50 + 18.
        TSpanWidthCase{"FixedColumnKept", {Words({30}, Px(30)), Words({50})}, {30, 68}},
        // Both spanned columns fixed (column 2 flexible): all of the span's columns share.
        TSpanWidthCase{
            "AllSpannedFixed", {Words({30}, Px(30)), Words({50}, Px(50)), Words({10})}, {39, 59, 10}}),
    VellumTest::CaseName);

struct TRowSpanCase {
  const char* Name;
  int SpanningHeight;
  int Row0, Row1, SpanningExtent;
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TRowSpanCase& c, std::ostream* os) {
  *os << c.Name;
}

class RowSpanTest : public TTableFixture, public testing::WithParamInterface<TRowSpanCase> {};

TEST_P(RowSpanTest, SpanningCellSpreadsOrFills) {
  // Column 0: rows of 20 and 30; column 1: one cell over both rows; spacing 2.
  const TRowSpanCase& tc = GetParam();
  Table->CellSpacing = 2;
  std::vector<THTMLGroup*> g = Build({{Words({}), Spanning(1, 2)}, {Words({})}});
  AddBlock(*g[0], 10, 20);
  AddBlock(*g[1], 10, tc.SpanningHeight);
  AddBlock(*g[2], 10, 30);
  Table->CalcExtremes(true);
  Table->DoLayout({100, 0}, false);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) Table->LayoutRows();  // again from the heights it left: nothing moves
    EXPECT_EQ(g[0]->Extent.y, tc.Row0);
    EXPECT_EQ(g[2]->Top, tc.Row0 + 2);
    EXPECT_EQ(g[2]->Extent.y, tc.Row1);
    EXPECT_EQ(g[1]->Top, 0);
    EXPECT_EQ(g[1]->Extent.y, tc.SpanningExtent);
    EXPECT_EQ(Table->Extent.y, tc.Row0 + 2 + tc.Row1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RowSpanTest,
                         testing::Values(
                             // Span = 20 + 30 + 2 = 52 < 70, E = 18: R(9 + 20) = 29, 30 + 9 = 39.
                             TRowSpanCase{"TallerCellSpreadsOverRows", 70, 29, 39, 70},
                             // 40 fits in 52: the rows stay, the cell fills the span.
                             TRowSpanCase{"ShorterCellFillsSpan", 40, 20, 30, 52}),
                         VellumTest::CaseName);

TEST_F(TableSizingTest, EarlierSpanningCellKeepsItsHeight) {
  // A spans rows 0-1 (40 fits in 20 + 20), B spans rows 1-2 and makes row 1 taller; A keeps 40.
  std::vector<THTMLGroup*> g = Build({{Words({}), Spanning(1, 2)}, {Words({}), Spanning(1, 2)}, {Words({})}});
  // g: r0c0, A (r0c1), r1c0, B (r1c2 - column 1 is covered), r2c0
  for (THTMLGroup* plain : {g[0], g[2], g[4]}) AddBlock(*plain, 1, 20);
  AddBlock(*g[1], 1, 40);
  AddBlock(*g[3], 1, 60);  // span 40 -> 20 more: rows 1 and 2 become 30 and 30
  Table->CalcExtremes(true);
  Table->DoLayout({100, 0}, false);
  EXPECT_EQ(g[1]->Extent.y, 40);
  EXPECT_EQ(g[2]->Extent.y, 30);
  EXPECT_EQ(g[4]->Extent.y, 30);
  EXPECT_EQ(g[4]->Top, 50);
}

struct THeightCase {
  const char* Name;
  TSizeInfo Height;
  int Expected;
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const THeightCase& c, std::ostream* os) {
  *os << c.Name;
}

class TableHeightTest : public TTableFixture, public testing::WithParamInterface<THeightCase> {};

TEST_P(TableHeightTest, PixelHeightIsAMinimumAndPercentHasNoEffect) {
  Table->HeightInfo = GetParam().Height;
  std::vector<THTMLGroup*> g = Build({{Words({})}});
  AddBlock(*g[0], 10, 20);
  Table->CalcExtremes(true);
  Table->DoLayout({100, 1000}, true);
  EXPECT_EQ(Table->Extent.y, GetParam().Expected);
  EXPECT_EQ(g[0]->Extent.y, 20);  // the row keeps its height; the rest lies below it
}

INSTANTIATE_TEST_SUITE_P(Table, TableHeightTest,
                         testing::Values(THeightCase{"PixelAboveContent", Px(100), 100},
                                         THeightCase{"PixelBelowContent", Px(10), 20},
                                         THeightCase{"Percent", Pc(50), 20}),
                         VellumTest::CaseName);

TEST_F(TableSizingTest, EmptyTableIsItsBorderAndPadding) {
  SetBorderWidths(Table->Border, 1);
  Table->Padding = {3, 4};
  Build({});
  Table->CalcExtremes(true);
  EXPECT_EQ(Table->MinExtent, (TPoint{8, 10}));  // 1 + 1 + 2 x 3, 1 + 1 + 2 x 4
  EXPECT_EQ(Table->MaxExtent, (TPoint{8, 10}));
  Table->DoLayout({500, 300}, true);
  EXPECT_EQ(Table->Extent, (TPoint{8, 10}));
}

TEST_F(TableSizingTest, ExtremesSumColumnsSpacingAndFrame) {
  // Column 0: min 30, max 30 + 20 (the row-1 cell is narrower); column 1: a cell with a pixel
  // width pins both at 90.
  Table->CellSpacing = 3;
  SetBorderWidths(Table->Border, 1);
  Table->Padding = {3, 3};
  Build({{Words({30, 20}), Words({20}, Px(90))}, {Words({25})}});
  Table->CalcExtremes(true);
  EXPECT_EQ(MinWidths(), (std::vector<int>{30, 90}));
  EXPECT_EQ(MaxWidths(), (std::vector<int>{50, 90}));
  EXPECT_EQ(Table->Columns[1].NaturalMinWidth, 20);  // before the pixel width
  EXPECT_EQ(Table->MinExtent, (TPoint{30 + 90 + 3 + 2 + 6, 8}));
  EXPECT_EQ(Table->MaxExtent, (TPoint{50 + 90 + 3 + 2 + 6, 8}));
}

TEST_F(TableSizingTest, CellsAreAlignedWithinTheirRowsButNotFlowed) {
  std::vector<THTMLGroup*> g = Build({{Words({10}), Words({})}});
  g[0]->VertAlign = Parser::vaMiddle;
  g[0]->HorzAlign = Parser::haRight;
  AddBlock(*g[1], 10, 20);
  CreateElement<THTMLLabel>(*Table);  // not a group: skipped
  Table->CalcExtremes(true);
  Table->DoLayout({50, 0}, false);
  Table->AdjustAlignment();
  // Column widths 25, 25 (excess 30 over 10 + 10); row height 20.
  const THTMLElement& word = g[0]->GetElement(0);
  EXPECT_EQ(word.Top, 9);     // (20 - 2) div 2
  EXPECT_EQ(word.Left, 16);   // 25 - (10 - 1)
  EXPECT_EQ(g[1]->Left, 25);  // the cells themselves stay put
  EXPECT_EQ(g[1]->Top, 0);
}

TEST_F(TableSizingTest, OverlappingSpansEachKeepTheirOwnSpans) {
  // B covers column 1 for rows 0-2; C spans all three columns of row 1 and so overlaps it.
  std::vector<THTMLGroup*> g =
      Build({{Words({10}), Spanning(1, 3, {20})}, {Spanning(3, 1, {50})}, {Words({10}), Words({10})}});
  Table->CalcExtremes(true);
  // Columns 10, 20, 10; C needs 50 over 40: R(10 / 3) = 3 -> 13, R(7 / 2) = R(3.5) = 4 -> 24, 13.
  EXPECT_EQ(MinWidths(), (std::vector<int>{13, 24, 13}));
  EXPECT_EQ(MaxWidths(), (std::vector<int>{13, 24, 13}));
  Table->DoLayout({50, 0}, false);
  EXPECT_EQ(g[2]->Extent, (TPoint{50, 2}));  // C, in row 1
  EXPECT_EQ(g[2]->Top, 2);
  EXPECT_EQ(g[1]->Extent, (TPoint{24, 6}));  // B fills its three rows of 2
  EXPECT_EQ(g[4]->Left, 37);                 // E at column 2
  EXPECT_EQ(g[4]->Top, 4);
  EXPECT_EQ(Table->Extent, (TPoint{50, 6}));
}

TEST_F(TableSizingTest, HugeSizesSaturateInsteadOfOverflowing) {
  // 3000 columns of a million pixels with a million between them: sums far past 32 bits.
  Table->CellSpacing = 1000000;
  Row row;
  for (int c = 0; c < 3000; ++c) row.push_back(Words({}, Px(1000000)));
  Build({row, {Spanning(1000, 1)}});
  Table->CalcExtremes(true);
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(Table->MinExtent.x, kMax);
  EXPECT_EQ(Table->MaxExtent.x, kMax);
  Table->DoLayout({1000, 0}, true);
  EXPECT_EQ(Table->Extent.x, kMax);
  EXPECT_EQ(Table->Columns[2999].Width, 1000000);
  EXPECT_EQ(Table->GetCell(0, 2999)->Group->Left, kMax);
  EXPECT_EQ(Table->GetCell(1, 0)->Group->Extent.x, 1000 * 1000000 + 999 * 1000000);
}

}  // namespace
}  // namespace TableTest
