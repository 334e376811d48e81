// The walk of a laid-out page in reading order that the page text, its geometry and the mark-up
// writer share: words, rules, controls, groups and table cells by row, handed to a visitor with
// the content origin of the group that lists them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "layout/Group.h"
#include "layout/Label.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"

namespace Quire::PageWalk {

// A group that always stands on lines of its own: a paragraph, a centred block, a table's wrapper.
inline bool IsBlock(const THTMLGroup& g) {
  return g.WidthInfo.SizeType == Parser::stPercent && g.WidthInfo.Size >= 100;
}

template <class V>
void WalkGroup(const THTMLGroup& group, int64_t ox, int64_t oy, V& v);

template <class V>
void WalkTable(const THTMLTable& table, int64_t ox, int64_t oy, V& v) {
  // Cells by row, then column, whatever order their mark-up gave them.
  struct TCellAt {
    int32_t Row;
    const THTMLTableCell* Cell;
  };
  std::vector<TCellAt> cells;
  table.Grid.ForEachStored([&](int32_t row, int32_t, TGridItem* item) {
    const THTMLTableCell* cell = item ? item->Cell() : nullptr;
    if (cell && cell->Group && cell->Group->Visible) cells.push_back({row, cell});
  });
  v.TableStart(table);
  int32_t row = -1, column = 0;
  for (const TCellAt& at : cells) {
    if (at.Row != row) {
      if (row >= 0) v.RowEnd();
      row = at.Row;
      column = 0;
      v.RowStart();
    } else {
      ++column;
    }
    const THTMLGroup& g = *at.Cell->Group;
    v.CellStart(*at.Cell, column);
    const auto [cx, cy] = g.ContentOrigin(ox, oy);
    WalkGroup(g, cx, cy, v);
    v.CellEnd();
  }
  if (row >= 0) v.RowEnd();
  v.TableEnd();
  // Anything else the table holds (a control placed between cells) follows its cells.
  std::vector<const THTMLElement*> cellGroups;
  cellGroups.reserve(cells.size());
  for (const TCellAt& at : cells) cellGroups.push_back(at.Cell->Group);
  std::sort(cellGroups.begin(), cellGroups.end());
  bool others = false;
  for (const auto& child : table.GetElements())
    if (child->Visible && !std::binary_search(cellGroups.begin(), cellGroups.end(), child.get()))
      others = true;
  if (!others) return;
  for (const auto& child : table.GetElements()) {
    if (!child->Visible || ElementAs<THTMLGroup>(*child)) continue;  // hidden or unplaced cells stay out
    if (!std::binary_search(cellGroups.begin(), cellGroups.end(), child.get())) {
      if (THTMLVCLControl* control = ElementAs<THTMLVCLControl>(const_cast<THTMLElement&>(*child)))
        v.Control(*control);
    }
  }
}

template <class V>
void WalkGroup(const THTMLGroup& group, int64_t ox, int64_t oy, V& v) {
  const auto& elements = group.GetElements();
  const size_t count = elements.size();
  for (size_t i = 0; i < count; ++i) {
    // One child per word: fetched ahead as the layout passes do.
    if (i + 8 < count) __builtin_prefetch(elements[i + 8].get());
    const THTMLElement& child = *elements[i];
    if (!child.Visible) continue;
    // One kind test per child: a page holds one label per word.
    switch (child.Kind()) {
      case TElementKind::Label: {
        const auto& label = static_cast<const THTMLLabel&>(child);
        if (!label.Caption().empty()) v.Word(label, group, ox, oy);
        break;
      }
      case TElementKind::Rule:
        v.Rule();
        break;
      case TElementKind::Table: {
        const auto& t = static_cast<const THTMLTable&>(child);
        const auto [cx, cy] = t.ContentOrigin(ox, oy);
        WalkTable(t, cx, cy, v);
      } break;
      case TElementKind::Group: {
        const auto& g = static_cast<const THTMLGroup&>(child);
        v.GroupStart(g);
        const auto [cx, cy] = g.ContentOrigin(ox, oy);
        WalkGroup(g, cx, cy, v);
        v.GroupEnd(g);
        break;
      }
      case TElementKind::Control:
        v.Control(static_cast<const THTMLVCLControl&>(child));
        break;
      default:
        break;
    }
    if (child.LineBreak >= 0) v.LineEnd();
  }
}

template <class V>
void WalkPage(const THTMLGroup& root, V& v) {
  const auto [cx, cy] = root.ContentOrigin(0, 0);
  WalkGroup(root, cx, cy, v);
}

// A visitor that ignores what it is not told about.
struct TVisitor {
  void Word(const THTMLLabel&, const THTMLGroup&, int64_t, int64_t) {}
  void LineEnd() {}
  void Control(const THTMLVCLControl&) {}
  void Rule() {}
  void GroupStart(const THTMLGroup&) {}
  void GroupEnd(const THTMLGroup&) {}
  void TableStart(const THTMLTable&) {}
  void TableEnd() {}
  void RowStart() {}
  void RowEnd() {}
  void CellStart(const THTMLTableCell&, int32_t) {}
  void CellEnd() {}
};

}  // namespace Quire::PageWalk
