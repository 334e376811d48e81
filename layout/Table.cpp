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
    for (TGridItem* item : *row) {
      if (item != nullptr && item != SpanPlaceholder) delete item;
    }
  }
}

void T2DList::SetItem(int32_t row, int32_t col, TGridItem* item) {
  if (row < 0) Platform::RaiseListIndexError(row);
  if (col < 0) Platform::RaiseListIndexError(col);
  const int64_t rows = int64_t(std::max(MaxRow, row)) + 1;
  const int64_t cols = int64_t(std::max(MaxCol, col)) + 1;
  if (rows * cols > MaxGridSlots) Platform::RaiseListIndexError(rows * cols);

  if (Rows.size() <= size_t(row)) Rows.resize(size_t(row) + 1);
  auto& list = Rows[size_t(row)];
  if (!list) list = std::make_unique<std::vector<TGridItem*>>();
  if (list->size() <= size_t(col)) list->resize(size_t(col) + 1, nullptr);
  (*list)[size_t(col)] = item;
  MaxCol = std::max(MaxCol, col);
  MaxRow = std::max(MaxRow, row);
}

TGridItem* T2DList::GetItem(int32_t row, int32_t col) const {
  if (row < 0) Platform::RaiseListIndexError(row);
  if (size_t(row) >= Rows.size()) return nullptr;
  const auto& list = Rows[size_t(row)];
  if (!list) return nullptr;
  if (col < 0) Platform::RaiseListIndexError(col);
  if (size_t(col) >= list->size()) return nullptr;
  return (*list)[size_t(col)];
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
      Group->WidthInfo = param.GetSizeValue();
    } else if (key == "HEIGHT") {
      Group->HeightInfo = param.GetSizeValue();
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

  THTMLTableCell* placed = cell.get();
  Grid.SetItem(row, col, placed);
  cell.release();

  const int32_t lastRow = row + placed->RowSpan - 1;
  const int32_t lastCol = col + placed->ColSpan - 1;
  if (CoveredUntil.size() <= size_t(lastCol)) CoveredUntil.resize(size_t(lastCol) + 1, -1);
  for (int32_t c = col; c <= lastCol; ++c) {
    int32_t& covered = CoveredUntil[size_t(c)];
    // Slots of this column from the current row down to `covered` already hold placeholders.
    const int32_t first = c == col ? row + 1 : std::max(row, covered + 1);
    for (int32_t r = first; r <= lastRow; ++r) Grid.SetItem(r, c, SpanPlaceholder);
    covered = std::max(covered, lastRow);
  }
  CurrentColumn = lastCol + 1;
  Initialized = false;
  return placed;
}

THTMLTableCell* THTMLTable::GetCell(int32_t row, int32_t col) const {
  TGridItem* item = Grid.GetItem(row, col);
  if (item == nullptr || item == SpanPlaceholder) return nullptr;
  return static_cast<THTMLTableCell*>(item);
}

void THTMLTable::Initialize() {
  LastRow = Grid.GetMaxRow();
  LastColumn = Grid.GetMaxCol();

  CellsByRow.clear();
  for (int32_t r = 0; r <= LastRow; ++r) {
    for (int32_t c = 0; c <= LastColumn; ++c) {
      TGridItem* item = Grid.GetItem(r, c);
      if (item == nullptr) continue;
      if (item == SpanPlaceholder) {
        Grid.SetItem(r, c, nullptr);
      } else {
        const auto* cell = static_cast<const THTMLTableCell*>(item);
        CellsByRow.push_back({r, c, cell->RowSpan, cell->ColSpan, cell->Group});
      }
    }
  }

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
    if (auto* table = dynamic_cast<THTMLTable*>(element.get())) ChildTables.push_back(table);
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
