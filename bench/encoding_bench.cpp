// Loading the same page of Latin text with accents written in Windows-1252 and in UTF-8: parse,
// build, measure (the fixed metrics, which count characters in UTF-8) and lay out on the headless
// view. The UTF-8 load should take at most 1.1 times the Windows-1252 one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LatinPage.h"
#include "headless/HeadlessView.h"
#include "platform/Encoding.h"

namespace {

void Load(benchmark::State& state, Platform::TTextEncoding encoding) {
  const std::string& page = LatinPage::Page(encoding == Platform::teUtf8);
  Headless::THeadlessView view;
  view.Encoding = encoding;
  for (auto _ : state) {
    view.LoadText(page);
    benchmark::DoNotOptimize(view.Page.Root()->Extent);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void BM_LoadLatinPageWindows1252(benchmark::State& state) {
  Load(state, Platform::teWindows1252);
}
void BM_LoadLatinPageUtf8(benchmark::State& state) {
  Load(state, Platform::teUtf8);
}
BENCHMARK(BM_LoadLatinPageWindows1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLatinPageUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
