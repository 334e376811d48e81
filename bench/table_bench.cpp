// Tables: measuring (CalcExtremes) and layout (DoLayout + AdjustAlignment) of large, nested and
// spanning tables, and building (AddCell) with large spans. Time should grow with grid slots
// plus cells: compare the /2000 and /4000 rows of each family.
#include <benchmark/benchmark.h>

#include <memory>

#include "layout/FontCache.h"
#include "layout/Group.h"
#include "layout/Label.h"
#include "layout/Table.h"

namespace {

using namespace Quire;

void AddWord(THTMLGroup& group, Platform::TFont* font) {
  auto* label = CreateElement<THTMLLabel>(group);
  label->SetFont(font);
  label->SetCaption("word");
  label->SpaceAfter = 10;
}

THTMLGroup* AddCell(THTMLTable& table, int colSpan = 1, int rowSpan = 1) {
  auto* group = CreateElement<THTMLGroup>(table);
  auto cell = std::make_unique<THTMLTableCell>(group);
  cell->ColSpan = colSpan;
  cell->RowSpan = rowSpan;
  table.AddCell(std::move(cell));
  return group;
}

Platform::TFont* Font() {
  static TFontCache fonts;  // outlives every page of the run
  return fonts.GetFont("Arial", 10, {}, 0);
}

// rows x 20 cells of two words each, with spacing as the builder sets it for BORDER=1.
std::unique_ptr<THTMLGroup> WordTable(int rows) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* table = CreateElement<THTMLTable>(*root);
  table->CellSpacing = 2;
  table->Padding = {2, 2};
  for (int r = 0; r < rows; ++r) {
    table->AddRow();
    for (int c = 0; c < 20; ++c) {
      THTMLGroup* cell = AddCell(*table);
      AddWord(*cell, Font());
      AddWord(*cell, Font());
    }
  }
  table->Initialize();
  return root;
}

// Each table's one cell holds a word and the next table.
std::unique_ptr<THTMLGroup> NestedTables(int depth) {
  auto root = CreateRootElement<THTMLGroup>();
  THTMLGroup* parent = root.get();
  std::vector<THTMLTable*> tables;
  for (int d = 0; d < depth; ++d) {
    auto* table = CreateElement<THTMLTable>(*parent);
    table->CellSpacing = 2;
    table->AddRow();
    THTMLGroup* cell = AddCell(*table);
    AddWord(*cell, Font());
    AddCell(*table);  // a second, empty column
    tables.push_back(table);
    parent = cell;
  }
  for (THTMLTable* table : tables) table->Initialize();
  return root;
}

// A grid of rows x 200 slots tiled by cells that each span 10 x 10; every tenth row starts cells.
std::unique_ptr<THTMLGroup> SpanTable(int rows) {
  auto root = CreateRootElement<THTMLGroup>();
  auto* table = CreateElement<THTMLTable>(*root);
  for (int r = 0; r < rows; ++r) {
    table->AddRow();
    if (r % 10 != 0) continue;
    for (int c = 0; c < 20; ++c) AddWord(*AddCell(*table, 10, 10), Font());
  }
  table->Initialize();
  return root;
}

void Measure(benchmark::State& state, THTMLGroup& root) {
  for (auto _ : state) {
    root.CalcExtremes(true);
    benchmark::DoNotOptimize(root.MaxExtent);
  }
}

void Layout(benchmark::State& state, THTMLGroup& root) {
  root.CalcExtremes(true);
  for (auto _ : state) {
    root.DoLayout({800, 600}, true);
    root.AdjustAlignment();
    benchmark::DoNotOptimize(root.Extent);
  }
}

void BM_WordTableExtremes(benchmark::State& state) {
  auto root = WordTable(int(state.range(0)));
  Measure(state, *root);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 20);
}
void BM_WordTableLayout(benchmark::State& state) {
  auto root = WordTable(int(state.range(0)));
  Layout(state, *root);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 20);
}
void BM_NestedTablesExtremes(benchmark::State& state) {
  auto root = NestedTables(int(state.range(0)));
  Measure(state, *root);
}
void BM_NestedTablesLayout(benchmark::State& state) {
  auto root = NestedTables(int(state.range(0)));
  Layout(state, *root);
}
void BM_SpanTableExtremes(benchmark::State& state) {
  auto root = SpanTable(int(state.range(0)));
  Measure(state, *root);
}
void BM_SpanTableLayout(benchmark::State& state) {
  auto root = SpanTable(int(state.range(0)));
  Layout(state, *root);
}
// Building with the block writes: every cell of a rows x 20 table asks for 10 x 10, so most
// land to the right of the slots earlier spans cover, up to the grid bound.
void BM_SpanTableBuild(benchmark::State& state) {
  for (auto _ : state) {
    auto root = CreateRootElement<THTMLGroup>();
    auto* table = CreateElement<THTMLTable>(*root);
    for (int r = 0; r < state.range(0); ++r) {
      table->AddRow();
      for (int c = 0; c < 20; ++c) AddCell(*table, 10, 10);
    }
    table->Initialize();
    benchmark::DoNotOptimize(table->LastColumn);
  }
}

// Many small tables whose one cell asks for 1000 x 65534 (cut to 1000 x 4194): building,
// measuring and layout follow the cells and rows, not the slots the spans reach.
void BM_HugeSpanTables(benchmark::State& state) {
  for (auto _ : state) {
    auto root = CreateRootElement<THTMLGroup>();
    for (int t = 0; t < state.range(0); ++t) {
      auto* table = CreateElement<THTMLTable>(*root);
      table->AddRow();
      AddWord(*AddCell(*table, 1000, 65534), Font());
      table->Initialize();
    }
    root->CalcExtremes(true);
    root->DoLayout({800, 600}, true);
    benchmark::DoNotOptimize(root->Extent);
  }
}

BENCHMARK(BM_WordTableExtremes)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordTableLayout)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedTablesExtremes)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NestedTablesLayout)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpanTableExtremes)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpanTableLayout)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpanTableBuild)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeSpanTables)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
