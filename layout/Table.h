// Tables: a grid of cells with row and column spans, column records, and the table group
// that sizes its columns and places its cells.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/Group.h"

namespace Quire {

enum THTMLTableCellType : uint8_t { htctTableCell, htctTableSpanCell };

// What a grid slot can hold: a cell record or the span placeholder.
class THTMLTableCell;
class TGridItem {
 public:
  virtual ~TGridItem() = default;
  // The cell, or null for a slot a spanning cell covers.
  virtual const THTMLTableCell* Cell() const { return nullptr; }
};

// Marks the slots a spanning cell covers besides its own top-left slot. Each grid has its own
// (T2DList::Placeholder), never freed as an item.
class THTMLTableSpanCell final : public TGridItem {};

// Grid bounds: spans are cut so that a table never holds more than this many slots.
// AddCell raises both spans to at least 1, cuts ColSpan to MaxColSpan and RowSpan to MaxRowSpan,
// then cuts ColSpan so that the grid's columns times its rows (with the cell's own row) stay
// within MaxGridSlots, then RowSpan likewise with the columns the cell reaches. A cell whose top-left
// slot alone would pass the bound is not placed: its record is freed and its content group hidden.
inline constexpr int32_t MaxColSpan = 1000;
inline constexpr int32_t MaxRowSpan = 65534;
inline constexpr int64_t MaxGridSlots = 4194304;

// Slots that spans may claim beyond their cells' own, shared by every table of one page: the
// per-table bounds alone let a page of many small tables with huge spans grow without end.
inline constexpr int64_t MaxPageSpanSlots = 4194304;
struct TSpanBudget {
  int64_t Remaining = MaxPageSpanSlots;
};

// Rows of slots by row and column. Only written slots are stored, each row as a list sorted
// by column, and a span is kept as one block in which the placeholder stands: so the memory of
// a grid follows its cells, not the slots its spans reach.
class T2DList {
 public:
  T2DList() = default;
  ~T2DList();  // frees every item but the placeholder
  // What stands in the slots a span covers.
  TGridItem* Placeholder() const { return &Span; }
  T2DList(const T2DList&) = delete;
  T2DList& operator=(const T2DList&) = delete;

  // Stores `item` (owned from now on unless it is the placeholder); the replaced one is not freed.
  // A negative index, or one that would take the grid past MaxGridSlots, raises
  // Platform::EListError and stores nothing.
  void SetItem(int32_t row, int32_t col, TGridItem* item);
  // The stored item; else the placeholder in a covered slot; else null, also beyond the grid.
  // A negative row, or a negative column in a row that holds anything, raises
  // Platform::EListError.
  TGridItem* GetItem(int32_t row, int32_t col) const;
  // The placeholder stands in every slot of the block that holds nothing, as if stored there;
  // the grid grows to the block. Raises as SetItem does.
  void Cover(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol);
  // Takes the placeholder out of every slot, covered or stored.
  void ClearPlaceholders();
  int32_t GetMaxRow() const { return MaxRow; }
  int32_t GetMaxCol() const { return MaxCol; }

  // Calls f(row, col, item) for every stored slot, by row, then column.
  template <class F>
  void ForEachStored(F&& f) const {
    for (size_t r = 0; r < Rows.size(); ++r) {
      if (!Rows[r]) continue;
      for (const TEntry& e : *Rows[r]) f(int32_t(r), e.Col, e.Item);
    }
  }

 private:
  struct TEntry {
    int32_t Col;
    TGridItem* Item;
  };
  struct TBlock {
    int32_t FirstRow, FirstCol, LastRow, LastCol;
  };
  void Grow(int32_t row, int32_t col);  // checks the bound, then widens MaxRow and MaxCol
  bool RowCovered(int32_t row) const;

  std::vector<std::unique_ptr<std::vector<TEntry>>> Rows;
  mutable THTMLTableSpanCell Span;
  std::vector<TBlock> Blocks;
  int32_t MaxRow = 0;
  int32_t MaxCol = 0;
};

class THTMLTableCell final : public TGridItem {
 public:
  explicit THTMLTableCell(THTMLGroup* group) : Group(group) {}
  const THTMLTableCell* Cell() const override { return this; }
  void ApplyTagParams(const Parser::THTMLParams& params);

  int32_t RowSpan = 1;
  int32_t ColSpan = 1;
  THTMLGroup* Group;  // owned by the table, as one of its children
};

struct THTMLTableColumn {
  int32_t MinWidth = 0;
  int32_t MaxWidth = 0;
  int32_t Width = 0;
  int32_t NaturalMinWidth = 0;
  bool Fixed = false;
};

class THTMLTable : public THTMLGroup {
 public:
  THTMLTable(TCreateKey key, THTMLGroup* parent);
  ~THTMLTable() override;

  void AdjustAlignment() override;
  void DoLayout(TPoint available, bool sizeFlag) override;
  void CalcExtremes(bool pixelWidth) override;
  static constexpr TElementKind KindOf = TElementKind::Table;
  TElementKind Kind() const override { return KindOf; }
  static constexpr bool IsKind(TElementKind k) { return k == KindOf; }

  void AddRow();
  // Places the cell in the current row; the grid owns it from now on. Spans that would pass the
  // grid bounds are cut first. Raises Platform::EListError before any AddRow. Returns null when
  // the cell could not be placed (no content group, or no room left within MaxGridSlots).
  // A table that gains a cell after Initialize is frozen again on its next use.
  THTMLTableCell* AddCell(std::unique_ptr<THTMLTableCell> cell);
  THTMLTableCell* GetCell(int32_t row, int32_t col) const;
  // Freezes the grid and makes the column records. CalcExtremes, DoLayout and LayoutRows run it
  // themselves for a table that was never frozen (its closing tag never came) or gained cells.
  void Initialize();
  bool IsInitialized() const { return Initialized; }
  void CheckForFixedWidth();
  void InternalCalcExtremes(int32_t unused);

  int32_t SpanWidth(int32_t first, int32_t last) const;
  int32_t SpanHeight(int32_t first, int32_t last) const;
  void SpreadHeight(int32_t first, int32_t last, int32_t extra);
  void LayoutRows();

  int32_t LastColumn = 0;
  int32_t LastRow = -1;
  int32_t CurrentColumn = 0;
  int32_t CurrentRow = -1;
  T2DList Grid;
  int32_t FlexibleCount = 0;
  std::vector<THTMLTableColumn> Columns;
  int32_t CellSpacing = 0;
  int32_t CellPadding = 0;
  // Shared by the tables of one page (the builder sets it); none: only the per-table bounds.
  std::shared_ptr<TSpanBudget> SpanBudget;

 private:
  // A cell as sizing sees it; spans are final once the cell is placed. The width setting is
  // taken when the table is frozen and each time it is measured, like the extremes that layout
  // relies on, so that layout need not visit every cell group once more to read it.
  struct TPlacedCell {
    int32_t Row;
    int32_t Col;
    int32_t RowSpan;
    int32_t ColSpan;
    THTMLGroup* Group;
    TSizeInfo Width;
  };
  int64_t ColumnWidthSum() const;  // widths and the spacing between them
  // LayoutRows from the single-row heights on: row spans, cell heights, placement, extent.
  void FinishRows();
  std::vector<int32_t> ColumnOffsets() const;  // X of every column
  void FinishExtent();                         // the table's extent from widths and row heights
  void FindChildTables();

  bool Initialized = false;
  std::vector<int32_t> RowHeights;  // only meaningful inside DoLayout
  // Per column, the lowest row any cell or span reaches in it (-1: none). Every block starts at
  // the current row or above, so a slot of the current row holds something exactly when its
  // column reaches this row: the free-slot scan needs nothing else.
  std::vector<int32_t> CoveredUntil;
  // Filled by Initialize, so that sizing walks cells rather than slots. Row order is document
  // order and gives the same results wherever the order of cells does not matter; the spanning
  // cells, whose order does matter, are also kept by column, then row.
  std::vector<TPlacedCell> CellsByRow;
  std::vector<TPlacedCell> SpanningByColumn;  // ColSpan > 1
  std::vector<TPlacedCell> SpanningByRow;     // RowSpan > 1
  std::vector<THTMLTable*> ChildTables;       // direct children that are tables
  size_t FrozenChildCount = 0;
};

}  // namespace Quire
