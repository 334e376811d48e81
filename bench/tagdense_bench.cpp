// Memory of tag-dense pages: pages of nothing but table cells, rows of one cell, centred groups of
// one word, or words each ending its line, loaded headless (parsed, built, measured and laid out). Reports
// the heap bytes each element costs once the page stands ("tree"), and at the peak of loading it, when the
// parsed document and the builder's open states live beside the tree ("peak"). A page of 8 MB
// of "<TD>" holds two million cells.
#include <benchmark/benchmark.h>

#include <string>

#include "headless/HeadlessView.h"
#include "support/HeapCount.h"

using namespace HeapCount;

namespace {

struct TKind {
  const char* Prefix;
  const char* Element;
};

constexpr TKind Cells{"<TABLE>", "<TD>"};
constexpr TKind Rows{"<TABLE>", "<TR><TD>"};
constexpr TKind Groups{"", "<CENTER>x</CENTER>"};
constexpr TKind Breaks{"", "x<BR>"};

void Run(benchmark::State& state, const TKind& kind) {
  const int64_t count = state.range(0);
  std::string page = kind.Prefix;
  for (int64_t i = 0; i < count; ++i) page += kind.Element;
  int64_t tree = 0, peak = 0;
  for (auto _ : state) {
    Headless::THeadlessView view;
    const int64_t before = RequestedBytes;
    ResetPeak();
    view.LoadText(page);
    tree = RequestedBytes - before;
    peak = PeakRequestedBytes - before;
    benchmark::DoNotOptimize(view.GetRoot());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["tree bytes/element"] = double(tree) / double(count);
  state.counters["peak bytes/element"] = double(peak) / double(count);
}

void BM_Cells(benchmark::State& state) {
  Run(state, Cells);
}
void BM_Rows(benchmark::State& state) {
  Run(state, Rows);
}
void BM_Groups(benchmark::State& state) {
  Run(state, Groups);
}
void BM_Breaks(benchmark::State& state) {
  Run(state, Breaks);
}

BENCHMARK(BM_Cells)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Rows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Groups)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Breaks)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
