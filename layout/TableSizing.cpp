// Table sizing and layout: column extremes, column widths fitted in equal shares, row heights,
// cell placement. Sums are taken in 64 bits and clamped where they are stored.
#include <algorithm>

#include "layout/Table.h"
#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampToInt32;
using Platform::RoundHalfEven;

namespace {

int64_t HorzFrame(const THTMLGroup& e) {
  return int64_t(e.Border.HorzBorder()) + 2 * int64_t(e.Padding.x);
}
int64_t VertFrame(const THTMLGroup& e) {
  return int64_t(e.Border.VertBorder()) + 2 * int64_t(e.Padding.y);
}

// Moves D towards 0 by the change a share made, whichever way it went.
void TakeFrom(int64_t& d, int32_t from, int32_t to) {
  const int64_t change = to >= from ? int64_t(to) - from : int64_t(from) - to;
  d = d >= 0 ? d - change : d + change;
}

int32_t Share(int64_t amount, int64_t count, int32_t base) {
  return RoundHalfEven(double(amount) / double(count) + double(base));
}

}  // namespace

int64_t THTMLTable::ColumnWidthSum() const {
  int64_t sum = int64_t(LastColumn) * CellSpacing;
  for (const THTMLTableColumn& column : Columns) sum += column.Width;
  return sum;
}

void THTMLTable::CalcExtremes(bool /*pixelWidth*/) {
  if (!Initialized) Initialize();
  CheckForFixedWidth();
  InternalCalcExtremes(0);
}

void THTMLTable::InternalCalcExtremes(int32_t /*unused*/) {
  if (!Initialized) Initialize();
  const int64_t spacing = CellSpacing;

  // A spanning cell's pixel width must not pin its extremes: it is shared over its columns.
  // Measured and taken into the column extremes in one pass over the cells.
  for (THTMLTableColumn& column : Columns) column.MinWidth = column.MaxWidth = 0;
  for (TPlacedCell& p : CellsByRow) {
    p.Group->CalcExtremes(p.ColSpan == 1);
    p.Width = p.Group->WidthInfo;
    if (p.ColSpan != 1) continue;
    const THTMLGroup& group = *p.Group;
    THTMLTableColumn& column = Columns[size_t(p.Col)];
    column.MinWidth = std::max(column.MinWidth, group.MinExtent.x);
    column.MaxWidth = std::max(column.MaxWidth, group.MaxExtent.x);
    column.NaturalMinWidth = std::max(column.NaturalMinWidth, group.NaturalMinWidth);
  }

  if (WidthInfo.SizeType == Parser::stPixel) {
    int64_t total = int64_t(LastColumn) * spacing + HorzFrame(*this);
    for (const THTMLTableColumn& column : Columns) total += column.MinWidth;
    int64_t d = int64_t(WidthInfo.Size) - total;
    if (d != 0) {
      int64_t n = 0;
      for (const THTMLTableColumn& column : Columns) n += column.Fixed ? 0 : 1;
      for (THTMLTableColumn& column : Columns) {
        if (column.Fixed) continue;
        const int32_t v = std::max(column.NaturalMinWidth, Share(d, n, column.MinWidth));
        TakeFrom(d, column.MinWidth, v);
        --n;
        column.MinWidth = column.MaxWidth = v;
      }
    }
    if (d != 0) {
      // Counts the fixed columns although it adjusts the flexible ones; once the count runs out,
      // the next flexible column takes all that is left.
      int64_t n = 0;
      for (const THTMLTableColumn& column : Columns) n += column.Fixed ? 1 : 0;
      for (THTMLTableColumn& column : Columns) {
        if (!column.Fixed) {
          const int32_t v =
              std::max(column.NaturalMinWidth,
                       n > 0 ? Share(d, n, column.MinWidth) : ClampToInt32(int64_t(column.MinWidth) + d));
          TakeFrom(d, column.MinWidth, v);
          --n;
          column.MinWidth = v;
        }
        column.MaxWidth = column.MinWidth;
      }
    }
  }

  // Spanning cells widen the columns they cover in equal shares, the last taking the rest; each
  // sees the columns as the spanning cells before it left them.
  for (const TPlacedCell& p : SpanningByColumn) {
    const int32_t span = p.ColSpan;
    const size_t first = size_t(p.Col);
    const size_t last = std::min(first + size_t(span), Columns.size());
    int64_t spanMin = int64_t(last - first - 1) * spacing;
    int64_t spanMax = spanMin;
    int64_t flexible = 0;
    for (size_t c = first; c < last; ++c) {
      spanMin += Columns[c].MinWidth;
      spanMax += Columns[c].MaxWidth;
      flexible += Columns[c].Fixed ? 0 : 1;
    }
    const bool all = flexible == 0;
    const int64_t eligible = all ? int64_t(last - first) : flexible;
    auto widen = [&](int64_t extra, int32_t THTMLTableColumn::*field) {
      int64_t n = eligible;
      for (size_t c = first; c < last; ++c) {
        THTMLTableColumn& column = Columns[c];
        if (column.Fixed && !all) continue;
        const int32_t v = Share(extra, n, column.*field);
        extra -= int64_t(v) - column.*field;
        --n;
        column.*field = v;
      }
    };
    const THTMLGroup& group = *p.Group;
    if (group.MinExtent.x > spanMin) widen(group.MinExtent.x - spanMin, &THTMLTableColumn::MinWidth);
    if (group.MaxExtent.x > spanMax) widen(group.MaxExtent.x - spanMax, &THTMLTableColumn::MaxWidth);
  }

  int64_t sumMin = int64_t(LastColumn) * spacing + HorzFrame(*this);
  int64_t sumMax = sumMin;
  for (const THTMLTableColumn& column : Columns) {
    sumMin += column.MinWidth;
    sumMax += column.MaxWidth;
  }
  const int32_t vert = ClampToInt32(VertFrame(*this));
  MinExtent = TPoint{ClampToInt32(sumMin), vert};
  MaxExtent = TPoint{ClampToInt32(sumMax), vert};
}

void THTMLTable::DoLayout(TPoint available, bool sizeFlag) {
  if (!Initialized) Initialize();
  if (sizeFlag) {
    CalcActualSize(available);
  } else {
    Extent = available;
  }
  const TPoint client = ClientAreaSize(Extent);
  const int64_t w = int64_t(client.x) - int64_t(LastColumn) * CellSpacing;

  for (THTMLTableColumn& column : Columns) column.Width = 0;
  // Deliberate: the lowest single-column cell of a column decides its starting width, not the
  // widest one, so a later row can narrow a column set by an earlier row.
  for (const TPlacedCell& p : CellsByRow) {
    if (p.ColSpan != 1) continue;
    const TSizeInfo& info = p.Width;
    THTMLTableColumn& column = Columns[size_t(p.Col)];
    switch (info.SizeType) {
      case Parser::stPixel:
        column.Width = std::max(column.MinWidth, info.Size);
        break;
      case Parser::stPercent:
        column.Width = std::max(column.MinWidth, RoundHalfEven(double(info.Size) * (double(w) / 100.0)));
        break;
      default:
        column.Width = column.MaxWidth;
        break;
    }
  }
  int64_t sum = 0;
  for (const THTMLTableColumn& column : Columns) sum += column.Width;

  // Equal shares, not shares in proportion to content; a column held at its minimum does not
  // pass what it could not give up to the columns already visited.
  const int64_t diff = w - sum;
  if (diff != 0) {
    int64_t rest = diff < 0 ? sum - w : diff;
    int64_t n = FlexibleCount;
    for (THTMLTableColumn& column : Columns) {
      if (column.Fixed) continue;
      const int64_t share = n > 0 ? RoundHalfEven(double(rest) / double(n)) : rest;
      int32_t v;
      if (diff < 0) {
        v = std::max(column.MinWidth, ClampToInt32(int64_t(column.Width) - share));
        rest -= int64_t(column.Width) - v;
      } else {
        v = std::max(column.MinWidth, ClampToInt32(int64_t(column.Width) + share));
        rest -= int64_t(v) - column.Width;
      }
      --n;
      column.Width = v;
    }
  }

  // Cell layout; the single-row cells' heights are gathered on the way, as LayoutRows would.
  // Without row spans a row's height is final once its cells are laid out, so each row is
  // placed at once, while its cells are still at hand.
  RowHeights.assign(size_t(std::max(LastRow, 0)) + 1, 0);
  const bool rowSpans = !SpanningByRow.empty();
  const std::vector<int32_t> columnX = rowSpans ? std::vector<int32_t>() : ColumnOffsets();
  int64_t y = 0;
  int32_t row = 0;
  size_t rowStart = 0;
  for (size_t i = 0; i < CellsByRow.size(); ++i) {
    const TPlacedCell& p = CellsByRow[i];
    const int32_t width =
        p.ColSpan == 1 ? Columns[size_t(p.Col)].Width : SpanWidth(p.Col, p.Col + p.ColSpan - 1);
    p.Group->DoLayout(TPoint{width, 0}, false);
    if (p.RowSpan == 1) {
      int32_t& height = RowHeights[size_t(p.Row)];
      height = std::max(height, p.Group->Extent.y);
    }
    if (rowSpans || (i + 1 < CellsByRow.size() && CellsByRow[i + 1].Row == p.Row)) continue;
    for (; row < p.Row; ++row) y += int64_t(RowHeights[size_t(row)]) + CellSpacing;
    for (; rowStart <= i; ++rowStart) {
      THTMLGroup& group = *CellsByRow[rowStart].Group;
      group.Extent.y = RowHeights[size_t(p.Row)];
      group.Left = columnX[size_t(CellsByRow[rowStart].Col)];
      group.Top = ClampToInt32(y);
    }
  }
  if (rowSpans) {
    FinishRows();
  } else {
    FinishExtent();
  }
}

int32_t THTMLTable::SpanWidth(int32_t first, int32_t last) const {
  first = std::max(first, 0);
  last = std::min(last, int32_t(Columns.size()) - 1);
  if (last < first) return 0;
  int64_t sum = int64_t(last - first) * CellSpacing;
  for (int32_t c = first; c <= last; ++c) sum += Columns[size_t(c)].Width;
  return ClampToInt32(sum);
}

int32_t THTMLTable::SpanHeight(int32_t first, int32_t last) const {
  first = std::max(first, 0);
  last = std::min(last, int32_t(RowHeights.size()) - 1);
  if (last < first) return 0;
  int64_t sum = int64_t(last - first) * CellSpacing;
  for (int32_t r = first; r <= last; ++r) sum += RowHeights[size_t(r)];
  return ClampToInt32(sum);
}

void THTMLTable::SpreadHeight(int32_t first, int32_t last, int32_t extra) {
  first = std::max(first, 0);
  last = std::min(last, int32_t(RowHeights.size()) - 1);
  int64_t rest = extra;
  int64_t n = int64_t(last) - first + 1;
  for (int32_t r = first; r <= last && rest != 0; ++r) {  // with nothing left a row keeps its height
    int32_t& height = RowHeights[size_t(r)];
    const int32_t old = height;
    height = Share(rest, n, old);  // the last row takes exactly what is left
    rest -= int64_t(height) - old;
    --n;
  }
}

void THTMLTable::LayoutRows() {
  if (!Initialized) Initialize();
  RowHeights.assign(size_t(std::max(LastRow, 0)) + 1, 0);
  for (const TPlacedCell& p : CellsByRow) {
    if (p.RowSpan != 1) continue;
    int32_t& height = RowHeights[size_t(p.Row)];
    height = std::max(height, p.Group->Extent.y);
  }
  FinishRows();
}

void THTMLTable::FinishRows() {
  // A spanning cell handled earlier keeps its height when a later one makes a shared row taller.
  for (const TPlacedCell& p : SpanningByRow) {
    THTMLGroup& group = *p.Group;
    const int32_t last = p.Row + p.RowSpan - 1;
    const int32_t spanHeight = SpanHeight(p.Row, last);
    if (group.Extent.y > spanHeight) {
      SpreadHeight(p.Row, last, ClampToInt32(int64_t(group.Extent.y) - spanHeight));
    } else {
      group.Extent.y = spanHeight;
    }
  }

  const std::vector<int32_t> columnX = ColumnOffsets();
  int64_t y = 0;
  int32_t row = 0;
  for (const TPlacedCell& p : CellsByRow) {
    for (; row < p.Row; ++row) y += int64_t(RowHeights[size_t(row)]) + CellSpacing;
    THTMLGroup& group = *p.Group;
    if (p.RowSpan == 1) group.Extent.y = RowHeights[size_t(p.Row)];
    group.Left = columnX[size_t(p.Col)];
    group.Top = ClampToInt32(y);
  }
  FinishExtent();
}

std::vector<int32_t> THTMLTable::ColumnOffsets() const {
  // A column advances X whether or not a cell starts in it.
  std::vector<int32_t> columnX(Columns.size());
  int64_t x = 0;
  for (size_t c = 0; c < Columns.size(); ++c) {
    columnX[c] = ClampToInt32(x);
    x += int64_t(Columns[c].Width) + CellSpacing;
  }
  return columnX;
}

void THTMLTable::FinishExtent() {
  int64_t height = int64_t(std::max(LastRow, 0)) * CellSpacing + VertFrame(*this);
  for (int32_t h : RowHeights) height += h;
  Extent = TPoint{ClampToInt32(ColumnWidthSum() + HorzFrame(*this)), ClampToInt32(height)};
  if (HeightInfo.SizeType == Parser::stPixel) Extent.y = std::max(Extent.y, HeightInfo.Size);
  RowHeights.clear();
  RowHeights.shrink_to_fit();
}

void THTMLTable::AdjustAlignment() {
  // Each cell aligns its own content; the cells themselves are not flowed into lines.
  for (const auto& element : GetElements()) {
    if (THTMLGroup* group = ElementAs<THTMLGroup>(*element)) group->AdjustAlignment();
  }
}

}  // namespace Quire
