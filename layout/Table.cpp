// The table model: the grid of cells and span placeholders, cell records, and the building
// operations of the table (rows, cells, freezing).
#include "layout/Table.h"

#include <algorithm>
#include <limits>

#include "platform/Exception.h"

namespace Quire {

// ---------------------------------------------------------------------------------------------
// T2DList

T2DList::~T2DList() {
  for (auto& row : Rows) {
    if (!row) continue;
    for (const TEntry& e : *row) {
      if (e.Item != nullptr && e.Item != &Span) delete e.Item;
    }
  }
}

void T2DList::Grow(int32_t row, int32_t col) {
  if (row < 0) Platform::RaiseListIndexError(row);
  if (col < 0) Platform::RaiseListIndexError(col);
  const int64_t rows = int64_t(std::max(MaxRow, row)) + 1;
  const int64_t cols = int64_t(std::max(MaxCol, col)) + 1;
  if (rows * cols > MaxGridSlots) Platform::RaiseListIndexError(rows * cols);
  MaxCol = std::max(MaxCol, col);
  MaxRow = std::max(MaxRow, row);
}

void T2DList::SetItem(int32_t row, int32_t col, TGridItem* item) {
  Grow(row, col);
  if (Rows.size() <= size_t(row)) Rows.resize(size_t(row) + 1);
  auto& list = Rows[size_t(row)];
  if (!list) list = std::make_unique<std::vector<TEntry>>();
  // Cells come in ascending columns, so this is nearly always an append.
  auto it = list->end();
  if (!list->empty() && list->back().Col >= col) {
    it = std::lower_bound(list->begin(), list->end(), col,
                          [](const TEntry& e, int32_t c) { return e.Col < c; });
  }
  if (it != list->end() && it->Col == col) {
    it->Item = item;
  } else {
    list->insert(it, TEntry{col, item});
  }
}

bool T2DList::RowCovered(int32_t row) const {
  for (const TBlock& b : Blocks) {
    if (b.FirstRow <= row && row <= b.LastRow) return true;
  }
  return false;
}

TGridItem* T2DList::GetItem(int32_t row, int32_t col) const {
  if (row < 0) Platform::RaiseListIndexError(row);
  const std::vector<TEntry>* list = size_t(row) < Rows.size() ? Rows[size_t(row)].get() : nullptr;
  if (col < 0) {
    if (list != nullptr || RowCovered(row)) Platform::RaiseListIndexError(col);
    return nullptr;
  }
  if (list != nullptr) {
    auto it = std::lower_bound(list->begin(), list->end(), col,
                               [](const TEntry& e, int32_t c) { return e.Col < c; });
    if (it != list->end() && it->Col == col && it->Item != nullptr) return it->Item;
  }
  for (const TBlock& b : Blocks) {
    if (b.FirstRow <= row && row <= b.LastRow && b.FirstCol <= col && col <= b.LastCol) return &Span;
  }
  return nullptr;
}

void T2DList::Cover(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) {
  if (firstRow < 0) Platform::RaiseListIndexError(firstRow);
  if (firstCol < 0) Platform::RaiseListIndexError(firstCol);
  if (lastRow < firstRow || lastCol < firstCol) return;
  Grow(lastRow, lastCol);
  Blocks.push_back(TBlock{firstRow, firstCol, lastRow, lastCol});
}

void T2DList::ClearPlaceholders() {
  Blocks.clear();
  Blocks.shrink_to_fit();
  for (auto& row : Rows) {
    if (!row) continue;
    for (TEntry& e : *row) {
      if (e.Item == &Span) e.Item = nullptr;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// THTMLTableCell

void THTMLTableCell::ApplyTagParams(const Parser::THTMLParams& params) {
  RowSpan = 1;
  ColSpan = 1;
  for (const Parser::THTMLParam& param : params) {
    const std::string& key = param.Key();
    if (key == "COLSPAN") {
      ColSpan = param.IntValue();
    } else if (key == "ROWSPAN") {
      RowSpan = param.IntValue();
    } else if (Group == nullptr) {
      continue;
    } else if (key == "WIDTH") {
      Group->WidthInfo = BoundedSize(param.GetSizeValue());
    } else if (key == "HEIGHT") {
      Group->HeightInfo = BoundedSize(param.GetSizeValue());
    } else if (key == "ALIGN") {
      Group->HorzAlign = param.HAlign();
    } else if (key == "NOWRAP") {
      Group->NoWrap = true;
    }
  }
  RowSpan = std::max(RowSpan, 1);
  ColSpan = std::max(ColSpan, 1);
}

// ---------------------------------------------------------------------------------------------
// THTMLTable: building

THTMLTable::THTMLTable(TCreateKey key, THTMLGroup* parent) : THTMLGroup(key, parent) {
  HeightInfo = TSizeInfo{Parser::stBest, 0};
}

// Members go in reverse order (column records before the grid and its cell records), then the
// group frees the children and so the cells' content groups.
THTMLTable::~THTMLTable() = default;

void THTMLTable::AddRow() {
  if (CurrentRow < std::numeric_limits<int32_t>::max()) ++CurrentRow;
  CurrentColumn = 0;
}

THTMLTableCell* THTMLTable::AddCell(std::unique_ptr<THTMLTableCell> cell) {
  const int32_t row = CurrentRow;
  if (row < 0) Platform::RaiseListIndexError(row);
  if (!cell) return nullptr;
  if (cell->Group == nullptr) return nullptr;

  // First free slot at or right of the cursor. A slot of this row holds something exactly when
  // a block reaching this row covers its column.
  int32_t col = std::max(CurrentColumn, 0);
  while (size_t(col) < CoveredUntil.size() && CoveredUntil[size_t(col)] >= row) ++col;

  cell->ColSpan = std::clamp(cell->ColSpan, 1, MaxColSpan);
  cell->RowSpan = std::clamp(cell->RowSpan, 1, MaxRowSpan);
  const int64_t rowsAtLeast = int64_t(std::max(Grid.GetMaxRow(), row)) + 1;
  const int64_t colsAtLeast = int64_t(std::max(Grid.GetMaxCol(), col)) + 1;
  if (rowsAtLeast * colsAtLeast > MaxGridSlots) {
    // No room even for the top-left slot: the content would never be laid out, so it is hidden
    // rather than painted at the table's origin.
    cell->Group->Visible = false;
    return nullptr;
  }
  const int64_t colLimit = MaxGridSlots / rowsAtLeast;  // >= colsAtLeast > col
  cell->ColSpan = int32_t(std::min<int64_t>(cell->ColSpan, colLimit - col));
  const int64_t cols = std::max<int64_t>(int64_t(Grid.GetMaxCol()) + 1, int64_t(col) + cell->ColSpan);
  const int64_t rowLimit = MaxGridSlots / cols;  // >= rowsAtLeast > row
  cell->RowSpan = int32_t(std::min<int64_t>(cell->RowSpan, rowLimit - row));
  if (SpanBudget) {
    // What the page has left is shared out first come, first served: columns keep what fits,
    // then rows; a cell's own slot is always free.
    const int64_t room = std::max<int64_t>(SpanBudget->Remaining, 0) + 1;
    if (int64_t(cell->RowSpan) * cell->ColSpan > room) {
      cell->ColSpan = int32_t(std::min<int64_t>(cell->ColSpan, room));
      cell->RowSpan = int32_t(std::min<int64_t>(cell->RowSpan, room / cell->ColSpan));
    }
    SpanBudget->Remaining -= int64_t(cell->RowSpan) * cell->ColSpan - 1;
  }

  THTMLTableCell* placed = cell.get();
  Grid.SetItem(row, col, placed);
  cell.release();

  const int32_t lastRow = row + placed->RowSpan - 1;
  const int32_t lastCol = col + placed->ColSpan - 1;
  if (lastRow > row || lastCol > col) Grid.Cover(row, col, lastRow, lastCol);
  if (CoveredUntil.size() <= size_t(lastCol)) CoveredUntil.resize(size_t(lastCol) + 1, -1);
  for (int32_t c = col; c <= lastCol; ++c) {
    int32_t& covered = CoveredUntil[size_t(c)];
    covered = std::max(covered, lastRow);
  }
  CurrentColumn = lastCol + 1;
  Initialized = false;
  return placed;
}

THTMLTableCell* THTMLTable::GetCell(int32_t row, int32_t col) const {
  TGridItem* item = Grid.GetItem(row, col);
  if (item == nullptr || item == Grid.Placeholder()) return nullptr;
  return static_cast<THTMLTableCell*>(item);
}

void THTMLTable::Initialize() {
  LastRow = Grid.GetMaxRow();
  LastColumn = Grid.GetMaxCol();

  Grid.ClearPlaceholders();
  CellsByRow.clear();
  Grid.ForEachStored([this](int32_t r, int32_t c, TGridItem* item) {
    if (item == nullptr) return;
    const auto* cell = static_cast<const THTMLTableCell*>(item);
    CellsByRow.push_back({r, c, cell->RowSpan, cell->ColSpan, cell->Group, cell->Group->WidthInfo});
  });

  // Spanning cells by column, then row: a counting sort keeps each column's cells in row order.
  std::vector<int32_t> start(size_t(LastColumn) + 2, 0);
  size_t spanning = 0;
  for (const TPlacedCell& p : CellsByRow) {
    if (p.ColSpan <= 1) continue;
    ++start[size_t(p.Col) + 1];
    ++spanning;
  }
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  SpanningByColumn.assign(spanning, TPlacedCell{});
  SpanningByRow.clear();
  for (const TPlacedCell& p : CellsByRow) {
    if (p.ColSpan > 1) SpanningByColumn[size_t(start[size_t(p.Col)]++)] = p;
    if (p.RowSpan > 1) SpanningByRow.push_back(p);
  }

  FlexibleCount = 0;
  Columns.assign(size_t(LastColumn) + 1, THTMLTableColumn{});
  for (const TPlacedCell& p : CellsByRow) {
    if (p.ColSpan == 1 && p.Group->WidthInfo.SizeType == Parser::stPixel) Columns[size_t(p.Col)].Fixed = true;
  }
  for (const THTMLTableColumn& column : Columns) {
    if (!column.Fixed) ++FlexibleCount;
  }
  if (FlexibleCount == 0) {
    // Every column has a pixel width: all of them share the fitting instead.
    for (THTMLTableColumn& column : Columns) column.Fixed = false;
    FlexibleCount = LastColumn + 1;
  }
  FindChildTables();
  Initialized = true;
}

void THTMLTable::FindChildTables() {
  ChildTables.clear();
  for (const auto& element : GetElements()) {
    if (element->Kind() == TElementKind::Table)
      ChildTables.push_back(static_cast<THTMLTable*>(element.get()));
  }
  FrozenChildCount = size_t(GetElementCount());
}

void THTMLTable::CheckForFixedWidth() {
  if (Parent != nullptr && Parent->WidthInfo.SizeType == Parser::stPixel &&
      WidthInfo.SizeType != Parser::stPixel) {
    WidthInfo = TSizeInfo{Parser::stPixel, Parent->WidthInfo.Size};
  }
  // Children are never removed, so while their count is the one seen at freezing, the tables
  // among them are the ones found then.
  if (!Initialized || size_t(GetElementCount()) != FrozenChildCount) FindChildTables();
  for (THTMLTable* table : ChildTables) table->CheckForFixedWidth();
}

}  // namespace Quire
