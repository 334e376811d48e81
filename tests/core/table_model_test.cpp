// The table model: the grid, placing cells with spans, freezing, column kinds, the bounds on
// spans and grid size, and tables that were never closed.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <utility>

#include "TableTestSupport.h"
#include "platform/Exception.h"
#include "support/CaseName.h"

namespace TableTest {
namespace {

// --- T2DList ---------------------------------------------------------------------------------

struct TCounted final : TGridItem {
  explicit TCounted(int& alive) : Alive(alive) { ++Alive; }
  ~TCounted() override { --Alive; }
  int& Alive;
};

TEST(GridTest, GrowsOnWriteAndReadsNullBeyond) {
  int alive = 0;
  {
    T2DList grid;
    EXPECT_EQ(grid.GetMaxRow(), 0);  // a grid never written still spans one row and column
    EXPECT_EQ(grid.GetMaxCol(), 0);
    EXPECT_EQ(grid.GetItem(0, 0), nullptr);

    auto* a = new TCounted(alive);
    auto* b = new TCounted(alive);
    grid.SetItem(3, 1, a);
    grid.SetItem(1, 5, b);
    grid.SetItem(2, 2, grid.Placeholder());
    EXPECT_EQ(grid.GetItem(3, 1), a);
    EXPECT_EQ(grid.GetItem(1, 5), b);
    EXPECT_EQ(grid.GetMaxRow(), 3);
    EXPECT_EQ(grid.GetMaxCol(), 5);
    EXPECT_EQ(grid.GetItem(0, 0), nullptr);   // row without a list
    EXPECT_EQ(grid.GetItem(3, 4), nullptr);   // past the row's length
    EXPECT_EQ(grid.GetItem(99, 0), nullptr);  // past the rows
    EXPECT_EQ(grid.GetItem(0, -1), nullptr);  // no list in row 0, so the column is never looked at
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);  // items freed with the grid, the placeholder not
}

TEST(GridTest, NegativeIndexRaisesListError) {
  T2DList grid;
  grid.SetItem(0, 0, grid.Placeholder());
  EXPECT_THROW(grid.GetItem(-1, 0), Platform::EListError);
  EXPECT_THROW(grid.GetItem(0, -1), Platform::EListError);
  EXPECT_THROW(grid.SetItem(-1, 0, grid.Placeholder()), Platform::EListError);
  EXPECT_THROW(grid.SetItem(0, -1, grid.Placeholder()), Platform::EListError);
  EXPECT_THROW(grid.SetItem(int32_t(MaxGridSlots), 1, grid.Placeholder()), Platform::EListError);
  EXPECT_EQ(grid.GetMaxRow(), 0);
  EXPECT_EQ(grid.GetMaxCol(), 0);
}

TEST(GridTest, CoveredBlockReadsAsPlaceholderUntilCleared) {
  int alive = 0;
  T2DList grid;
  auto* cell = new TCounted(alive);
  grid.SetItem(1, 1, cell);
  grid.Cover(1, 1, 4, 3);  // rows 1-4, columns 1-3
  EXPECT_EQ(grid.GetMaxRow(), 4);
  EXPECT_EQ(grid.GetMaxCol(), 3);
  EXPECT_EQ(grid.GetItem(1, 1), cell);  // a stored item wins
  EXPECT_EQ(grid.GetItem(4, 3), grid.Placeholder());
  EXPECT_EQ(grid.GetItem(2, 1), grid.Placeholder());
  EXPECT_EQ(grid.GetItem(2, 0), nullptr);
  EXPECT_EQ(grid.GetItem(5, 1), nullptr);
  EXPECT_THROW(grid.GetItem(3, -1), Platform::EListError);  // row 3 holds placeholders
  EXPECT_THROW(grid.Cover(0, 0, 0, int32_t(MaxGridSlots)), Platform::EListError);
  grid.SetItem(0, 0, grid.Placeholder());
  grid.ClearPlaceholders();
  EXPECT_EQ(grid.GetItem(0, 0), nullptr);
  EXPECT_EQ(grid.GetItem(4, 3), nullptr);
  EXPECT_EQ(grid.GetItem(1, 1), cell);
  EXPECT_EQ(grid.GetMaxRow(), 4);  // the extent stays
}

// --- placing cells ---------------------------------------------------------------------------

// Every slot holds a cell record or nothing, and every cell stands in exactly one slot.
void ExpectFrozenGrid(const THTMLTable& table, size_t cells) {
  std::set<const TGridItem*> seen;
  for (int32_t r = 0; r <= table.LastRow; ++r) {
    for (int32_t c = 0; c <= table.LastColumn; ++c) {
      const TGridItem* item = table.Grid.GetItem(r, c);
      EXPECT_NE(item, table.Grid.Placeholder()) << r << "," << c;
      if (item) {
        EXPECT_TRUE(seen.insert(item).second) << "cell twice, at " << r << "," << c;
      }
    }
  }
  EXPECT_EQ(seen.size(), cells);
  EXPECT_EQ(table.LastRow, table.Grid.GetMaxRow());
  EXPECT_EQ(table.LastColumn, table.Grid.GetMaxCol());
}

struct TPlacementCase {
  const char* Name;
  std::vector<std::vector<TCellRecipe>> Rows;
  std::vector<std::pair<int, int>> Expected;  // (row, col) of each cell in document order
  int LastRow;
  int LastColumn;
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TPlacementCase& c, std::ostream* os) {
  *os << c.Name;
}

class PlacementTest : public TTableFixture, public testing::WithParamInterface<TPlacementCase> {};

TEST_P(PlacementTest, CellsLandInFreeSlots) {
  const TPlacementCase& tc = GetParam();
  std::vector<THTMLGroup*> groups = Build(tc.Rows);
  ASSERT_EQ(groups.size(), tc.Expected.size());
  std::map<std::pair<int, int>, THTMLGroup*> at;
  for (size_t i = 0; i < groups.size(); ++i) at[tc.Expected[i]] = groups[i];
  EXPECT_EQ(Table->LastRow, tc.LastRow);
  EXPECT_EQ(Table->LastColumn, tc.LastColumn);
  for (int r = 0; r <= tc.LastRow; ++r) {
    for (int c = 0; c <= tc.LastColumn; ++c) {
      THTMLTableCell* cell = Table->GetCell(r, c);
      auto it = at.find({r, c});
      if (it == at.end()) {
        EXPECT_EQ(cell, nullptr) << "slot " << r << "," << c;
      } else {
        ASSERT_NE(cell, nullptr) << "slot " << r << "," << c;
        EXPECT_EQ(cell->Group, it->second) << "slot " << r << "," << c;
      }
    }
  }
  ExpectFrozenGrid(*Table, groups.size());
}

const TCellRecipe C{};  // a plain 1 x 1 cell
TCellRecipe Span(int cols, int rows) {
  return TCellRecipe{{}, cols, rows};
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementTest,
    testing::Values(
        // A (2 rows), B / C: C skips the slot A covers.
        TPlacementCase{"RowSpan", {{Span(1, 2), C}, {C}}, {{0, 0}, {0, 1}, {1, 1}}, 1, 1},
        // A (3 columns) / B, C.
        TPlacementCase{"ColSpan", {{Span(3, 1)}, {C, C}}, {{0, 0}, {1, 0}, {1, 1}}, 1, 2},
        // Short rows keep empty slots at their end.
        TPlacementCase{
            "RaggedRows", {{C, C, C}, {C}, {C, C}}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}}, 2, 2},
        // An empty row between rows counts; an empty last row stores nothing and does not.
        TPlacementCase{"EmptyRows", {{C}, {}, {C}, {}}, {{0, 0}, {2, 0}}, 2, 0},
        // A span past the last row makes empty rows.
        TPlacementCase{"RowSpanPastLastRow", {{Span(1, 4), C}, {C}}, {{0, 0}, {0, 1}, {1, 1}}, 3, 1},
        TPlacementCase{"ColSpanPastWidestRow", {{C, Span(4, 1)}, {C}}, {{0, 0}, {0, 1}, {1, 0}}, 1, 4},
        // B covers column 1 for three rows; C's block overlaps it; D finds (2,0) free.
        TPlacementCase{"OverlappingSpans",
                       {{C, Span(1, 3)}, {Span(3, 1)}, {C, C}},
                       {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 2}},
                       2,
                       2},
        // Zero and negative spans count as 1.
        TPlacementCase{"NonPositiveSpans", {{Span(0, -3), Span(-1, 0)}, {C}}, {{0, 0}, {0, 1}, {1, 0}}, 1, 1},
        TPlacementCase{"NoRows", {}, {}, 0, 0}),
    VellumTest::CaseName);

using TableModelTest = TTableFixture;

TEST_F(TableModelTest, PlaceholdersStandInCoveredSlotsUntilFrozen) {
  Table->AddRow();
  AddCell(Span(2, 2));
  EXPECT_EQ(Table->Grid.GetItem(0, 1), Table->Grid.Placeholder());
  EXPECT_EQ(Table->Grid.GetItem(1, 0), Table->Grid.Placeholder());
  EXPECT_EQ(Table->Grid.GetItem(1, 1), Table->Grid.Placeholder());
  EXPECT_EQ(Table->GetCell(1, 1), nullptr);
  EXPECT_EQ(Table->CurrentColumn, 2);
  EXPECT_THROW(Table->GetCell(-1, 0), Platform::EListError);
  Table->Initialize();
  EXPECT_EQ(Table->Grid.GetItem(1, 1), nullptr);
  EXPECT_EQ(Table->GetCell(5, 5), nullptr);
}

TEST_F(TableModelTest, CellBeforeAnyRowRaisesAndStoresNothing) {
  auto* group = CreateElement<THTMLGroup>(*Table);
  EXPECT_THROW(Table->AddCell(std::make_unique<THTMLTableCell>(group)), Platform::EListError);
  EXPECT_EQ(Table->Grid.GetItem(0, 0), nullptr);
}

TEST_F(TableModelTest, EmptyTableHasOneFlexibleColumn) {
  EXPECT_EQ(Table->LastRow, -1);
  EXPECT_EQ(Table->HeightInfo, (TSizeInfo{Parser::stBest, 0}));
  EXPECT_EQ(Table->WidthInfo, (TSizeInfo{Parser::stBest, 0}));
  Table->Initialize();
  EXPECT_EQ(Table->LastRow, 0);
  EXPECT_EQ(Table->LastColumn, 0);
  ASSERT_EQ(Table->Columns.size(), 1u);
  EXPECT_FALSE(Table->Columns[0].Fixed);
  EXPECT_EQ(Table->FlexibleCount, 1);
  EXPECT_EQ(Table->GetCell(0, 0), nullptr);
}

struct TFixedCase {
  const char* Name;
  std::vector<std::vector<TCellRecipe>> Rows;
  std::vector<bool> Fixed;
  int FlexibleCount;
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TFixedCase& c, std::ostream* os) {
  *os << c.Name;
}

class FixedColumnTest : public TTableFixture, public testing::WithParamInterface<TFixedCase> {};

TEST_P(FixedColumnTest, PixelWidthOfSingleColumnCellFixesColumn) {
  Build(GetParam().Rows);
  std::vector<bool> fixed;
  for (const THTMLTableColumn& c : Table->Columns) fixed.push_back(c.Fixed);
  EXPECT_EQ(fixed, GetParam().Fixed);
  EXPECT_EQ(Table->FlexibleCount, GetParam().FlexibleCount);
}

const TSizeInfo Px50{Parser::stPixel, 50};
const TSizeInfo Pc50{Parser::stPercent, 50};

INSTANTIATE_TEST_SUITE_P(
    Table, FixedColumnTest,
    testing::Values(
        // Any row's pixel cell fixes the column; a percentage does not.
        TFixedCase{"PixelCellInLaterRow",
                   {{C, C, TCellRecipe{{}, 1, 1, Pc50}}, {C, TCellRecipe{{}, 1, 1, Px50}}},
                   {false, true, false},
                   2},
        // A spanning cell's pixel width fixes nothing.
        TFixedCase{"SpanningPixelCell", {{TCellRecipe{{}, 2, 1, Px50}, C}}, {false, false, false}, 3},
        // Every column fixed: all of them are treated as flexible.
        TFixedCase{
            "AllFixed", {{TCellRecipe{{}, 1, 1, Px50}, TCellRecipe{{}, 1, 1, Px50}}}, {false, false}, 2}),
    VellumTest::CaseName);

TEST(TableCellTest, ApplyTagParamsReadsSpansAndContentSettings) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* group = CreateElement<THTMLGroup>(*root);
  THTMLTableCell cell(group);
  cell.RowSpan = cell.ColSpan = 7;

  Parser::THTMLParams params;
  for (const char* a : {"colspan=3", "ROWSPAN=2", "WIDTH=40%", "HEIGHT=25", "ALIGN=right", "NOWRAP",
                        "COLSPAN=4", "BGCOLOR=#FF0000"}) {
    params.Add(a);
  }
  cell.ApplyTagParams(params);
  EXPECT_EQ(cell.ColSpan, 4);  // the later attribute wins
  EXPECT_EQ(cell.RowSpan, 2);
  EXPECT_EQ(group->WidthInfo, (TSizeInfo{Parser::stPercent, 40}));
  EXPECT_EQ(group->HeightInfo, (TSizeInfo{Parser::stPixel, 25}));
  EXPECT_EQ(group->HorzAlign, Parser::haRight);
  EXPECT_TRUE(group->NoWrap);
  EXPECT_EQ(group->BgColor, 0u);  // not the cell's to read

  Parser::THTMLParams zero;
  zero.Add("COLSPAN=0");
  zero.Add("ROWSPAN=-2");
  cell.ApplyTagParams(zero);
  EXPECT_EQ(cell.ColSpan, 1);
  EXPECT_EQ(cell.RowSpan, 1);

  cell.ColSpan = 9;
  cell.ApplyTagParams(Parser::THTMLParams{});  // no attribute: both spans back to 1
  EXPECT_EQ(cell.ColSpan, 1);

  // pixel sizes are held to a million where they enter the layout, as a group's own reader does
  Parser::THTMLParams huge;
  huge.Add("WIDTH=2000000000");
  huge.Add("HEIGHT=-2000000000");
  cell.ApplyTagParams(huge);
  EXPECT_EQ(group->WidthInfo, (TSizeInfo{Parser::stPixel, 1000000}));
  EXPECT_EQ(group->HeightInfo, (TSizeInfo{Parser::stPixel, -1000000}));
}

TEST_F(TableModelTest, CheckForFixedWidthAdoptsParentPixelWidthAndRecursesIntoChildTables) {
  Root->WidthInfo = {Parser::stPixel, 300};
  auto* inner = CreateElement<THTMLTable>(*Table);
  auto* own = CreateElement<THTMLTable>(*Table);
  own->WidthInfo = {Parser::stPixel, 50};
  auto* cellGroup = CreateElement<THTMLGroup>(*Table);
  auto* deeper = CreateElement<THTMLTable>(*cellGroup);  // not a direct child: left for its own pass

  Table->CheckForFixedWidth();
  EXPECT_EQ(Table->WidthInfo, (TSizeInfo{Parser::stPixel, 300}));
  EXPECT_EQ(inner->WidthInfo, (TSizeInfo{Parser::stPixel, 300}));  // from the table, now pixel
  EXPECT_EQ(own->WidthInfo, (TSizeInfo{Parser::stPixel, 50}));
  EXPECT_EQ(deeper->WidthInfo, (TSizeInfo{Parser::stBest, 0}));

  Root->WidthInfo = {Parser::stPercent, 50};
  auto* loose = CreateElement<THTMLTable>(*Root);
  loose->CheckForFixedWidth();
  EXPECT_EQ(loose->WidthInfo, (TSizeInfo{Parser::stBest, 0}));
}

// --- bounds ----------------------------------------------------------------------------------

struct TBoundCase {
  const char* Name;
  int ColSpan, RowSpan;
  int ExpectColSpan, ExpectRowSpan;
};

// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TBoundCase& c, std::ostream* os) {
  *os << c.Name;
}

class SpanBoundTest : public TTableFixture, public testing::WithParamInterface<TBoundCase> {};

TEST_P(SpanBoundTest, SpansAreCutToFitTheGrid) {
  const TBoundCase& tc = GetParam();
  Table->AddRow();
  auto* group = CreateElement<THTMLGroup>(*Table);
  auto cell = std::make_unique<THTMLTableCell>(group);
  cell->ColSpan = tc.ColSpan;
  cell->RowSpan = tc.RowSpan;
  THTMLTableCell* placed = Table->AddCell(std::move(cell));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->ColSpan, tc.ExpectColSpan);
  EXPECT_EQ(placed->RowSpan, tc.ExpectRowSpan);
  Table->Initialize();
  EXPECT_EQ(Table->LastColumn + 1, tc.ExpectColSpan);
  EXPECT_EQ(Table->LastRow + 1, tc.ExpectRowSpan);
}

INSTANTIATE_TEST_SUITE_P(Table, SpanBoundTest,
                         testing::Values(TBoundCase{"ColSpanAtMost1000", 2147483647, 1, 1000, 1},
                                         TBoundCase{"RowSpanAtMost65534", 1, 2147483647, 1, 65534},
                                         // 1000 columns leave room for 4194304 / 1000 = 4194 rows.
                                         TBoundCase{"SlotBoundCutsRowSpan", 1000, 65534, 1000, 4194},
                                         TBoundCase{"WithinBounds", 1000, 4194, 1000, 4194}),
                         VellumTest::CaseName);

TEST_F(TableModelTest, ColSpanIsCutToTheColumnsLeftBySlotBound) {
  // 65534 rows from the first cell: 4194304 / 65534 = 64 columns fit in all.
  Table->AddRow();
  AddCell(Span(1, 65534));
  THTMLGroup* wide = AddCell(Span(1000, 1));
  EXPECT_EQ(Table->GetCell(0, 1)->Group, wide);
  EXPECT_EQ(Table->GetCell(0, 1)->ColSpan, 63);
  // No column left: the next cell cannot be placed; its content is hidden, not drawn stray.
  THTMLGroup* lost = AddCell(C);
  EXPECT_FALSE(lost->Visible);
  Table->Initialize();
  EXPECT_EQ(Table->LastColumn, 63);
  EXPECT_EQ(Table->LastRow, 65533);
}

TEST_F(TableModelTest, HugeRowSpansInEveryCellStayWithinTheSlotBound) {
  // 100 x 100 cells, each asking for 65534 rows: only a few fit, the grid stays bounded, and
  // the table is measured and laid out like any other.
  for (int r = 0; r < 100; ++r) {
    Table->AddRow();
    for (int c = 0; c < 100; ++c) AddCell(TCellRecipe{{5}, 1, 65534});
  }
  Table->Initialize();
  const int64_t slots = int64_t(Table->LastRow + 1) * (Table->LastColumn + 1);
  EXPECT_LE(slots, MaxGridSlots);
  EXPECT_EQ(Table->LastColumn, 63);
  int placed = 0;
  for (int c = 0; c <= Table->LastColumn; ++c) placed += Table->GetCell(0, c) != nullptr;
  EXPECT_EQ(placed, 64);
  int stored = 0;  // the grid holds the cells, not the slots their spans reach
  Table->Grid.ForEachStored([&](int32_t, int32_t, TGridItem* item) { stored += item != nullptr; });
  EXPECT_EQ(stored, 64);
  Table->CalcExtremes(true);
  Table->DoLayout({1000, 0}, true);
  EXPECT_EQ(Table->MinExtent.x, 64 * 5);
  EXPECT_EQ(Table->GetCell(0, 63)->Group->Left, 63 * 5);
}

// --- tables never closed ---------------------------------------------------------------------

TEST_F(TableModelTest, UnclosedTableIsFrozenOnFirstMeasuring) {
  Table->AddRow();
  AddCell(TCellRecipe{{30}});
  AddCell(TCellRecipe{{20}, 1, 2});
  ASSERT_FALSE(Table->IsInitialized());
  Root->CalcExtremes(true);
  EXPECT_TRUE(Table->IsInitialized());
  EXPECT_EQ(Table->LastRow, 1);
  ASSERT_EQ(Table->Columns.size(), 2u);
  EXPECT_EQ(Table->MaxExtent.x, 50);
  Root->DoLayout({200, 100}, true);
  EXPECT_EQ(Table->Extent.x, 50);
}

TEST_F(TableModelTest, UnclosedTableIsFrozenOnFirstLayoutWithoutMeasuring) {
  // A failed load leaves the table unclosed; a resize then lays it out without measuring.
  Table->AddRow();
  THTMLGroup* a = AddCell(TCellRecipe{{30}});
  THTMLGroup* b = AddCell(TCellRecipe{{20}});
  Table->DoLayout({100, 0}, false);
  EXPECT_TRUE(Table->IsInitialized());
  // No extremes yet: both columns start at 0 and share the 100 pixels.
  EXPECT_EQ(Widths(), (std::vector<int>{50, 50}));
  EXPECT_EQ(b->Left, 50);
  EXPECT_EQ(a->Extent.x, 50);
}

TEST_F(TableModelTest, CellAddedAfterFreezingIsTakenInOnNextUse) {
  Build({{C}});
  Table->AddCell(std::make_unique<THTMLTableCell>(CreateElement<THTMLGroup>(*Table)));
  EXPECT_FALSE(Table->IsInitialized());
  Table->CalcExtremes(true);
  EXPECT_EQ(Table->Columns.size(), 2u);
  ExpectFrozenGrid(*Table, 2);
}

}  // namespace
}  // namespace TableTest
