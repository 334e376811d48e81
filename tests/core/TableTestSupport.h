// Small builders for the table suites. Content has fixed sizes under the fixed metrics: a word
// of n bytes in a 1-point font is n pixels wide and 2 high; a block is a child group with pixel
// width and height (the width counts only where the pixel-width flag reaches it).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/FontCache.h"
#include "layout/Group.h"
#include "layout/Label.h"
#include "layout/Table.h"
#include "support/TestFonts.h"

namespace TableTest {

using namespace Quire;

inline Platform::TFont* OnePointFont() {
  return TestSupport::Fonts().GetFont("Arial", 1, {}, 0);
}

inline THTMLLabel* AddWord(THTMLGroup& group, int width) {
  auto* label = CreateElement<THTMLLabel>(group);
  label->SetFont(OnePointFont());
  label->SetCaption(std::string(size_t(width), 'x'));
  return label;
}

inline THTMLGroup* AddBlock(THTMLGroup& group, int width, int height) {
  auto* block = CreateElement<THTMLGroup>(group);
  block->WidthInfo = {Parser::stPixel, width};
  block->HeightInfo = {Parser::stPixel, height};
  return block;
}

// A cell with the given spans and one word per width; words on one line with no gaps, so the
// cell's minimum is its widest word and its maximum their sum.
struct TCellRecipe {
  std::vector<int> Words;
  int ColSpan = 1;
  int RowSpan = 1;
  TSizeInfo Width{Parser::stBest, 0};
};

struct TTableFixture : testing::Test {
  std::unique_ptr<THTMLGroup> Root = CreateRootElement<THTMLGroup>();
  THTMLTable* Table = CreateElement<THTMLTable>(*Root);

  THTMLGroup* AddCell(const TCellRecipe& recipe) {
    auto* group = CreateElement<THTMLGroup>(*Table);
    group->WidthInfo = recipe.Width;
    auto cell = std::make_unique<THTMLTableCell>(group);
    cell->ColSpan = recipe.ColSpan;
    cell->RowSpan = recipe.RowSpan;
    Table->AddCell(std::move(cell));
    for (int w : recipe.Words) AddWord(*group, w);
    return group;
  }

  // Rows of cells; returns the content groups in document order.
  std::vector<THTMLGroup*> Build(const std::vector<std::vector<TCellRecipe>>& rows) {
    std::vector<THTMLGroup*> groups;
    for (const auto& row : rows) {
      Table->AddRow();
      for (const TCellRecipe& recipe : row) groups.push_back(AddCell(recipe));
    }
    Table->Initialize();
    return groups;
  }

  std::vector<int> Widths() const {
    std::vector<int> out;
    for (const THTMLTableColumn& c : Table->Columns) out.push_back(c.Width);
    return out;
  }
  std::vector<int> MinWidths() const {
    std::vector<int> out;
    for (const THTMLTableColumn& c : Table->Columns) out.push_back(c.MinWidth);
    return out;
  }
  std::vector<int> MaxWidths() const {
    std::vector<int> out;
    for (const THTMLTableColumn& c : Table->Columns) out.push_back(c.MaxWidth);
    return out;
  }
};

}  // namespace TableTest
