// Heap of loading a generated page headless: the parsed document alone (referring to the lines,
// as the load parses them), the tree once the page stands, and the peak of the whole load (parse,
// build, measure, layout; the build takes each item as it is read, so the whole document never
// stands beside the tree): the document as glibc would hold it, the others as requested. Run one
// page per process: a freed page's arena slabs are kept for the next page, which would then seem
// to cost less.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless/HeadlessView.h"
#include "pages/PageGen.h"
#include "parser/Parser.h"
#include "platform/Classes.h"
#include "support/HeapCount.h"

using namespace HeapCount;

namespace {

void Run(benchmark::State& state, const char* name) {
  const std::vector<std::string> lines = Platform::SplitLines(PageGen::MakePage(*PageGen::FindPage(name)));
  int64_t document = 0, tree = 0, peak = 0;
  for (auto _ : state) {
    {
      const int64_t before = ChunkBytes;
      const auto parsed = Parser::ParseHTML(lines, Platform::teWindows1252, Parser::tkRefer);
      document = ChunkBytes - before;
      benchmark::DoNotOptimize(parsed->GetCount());
    }
    Headless::THeadlessView view;
    const int64_t before = RequestedBytes;
    ResetPeak();
    view.LoadPage(lines);
    tree = RequestedBytes - before;
    peak = PeakRequestedBytes - before;
    benchmark::DoNotOptimize(view.GetRoot());
  }
  state.counters["document MB"] = double(document) / 1e6;
  state.counters["tree MB"] = double(tree) / 1e6;
  state.counters["peak MB"] = double(peak) / 1e6;
}

void BM_Mix1M(benchmark::State& state) {
  Run(state, "mix-1m");
}
void BM_Flat1M(benchmark::State& state) {
  Run(state, "flat-1m");
}
void BM_Para1M(benchmark::State& state) {
  Run(state, "para-1m");
}

void BM_Table1M(benchmark::State& state) {
  Run(state, "table-1m");
}
// Every word a new one: the word table at its largest.
void BM_Unique1M(benchmark::State& state) {
  Run(state, "unique-1m");
}

// Real prose from the machine's licence texts, as UTF-8: words of every length, most repeated.
void BM_Prose1M(benchmark::State& state) {
  Run(state, "prose-1m");
}

BENCHMARK(BM_Mix1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Flat1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Para1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Table1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Unique1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Prose1M)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
