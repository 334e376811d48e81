// The layout passes over pages of 10k, 100k and 1M word labels in nested groups, with the fixed
// metrics: extremes, layout + alignment, painting on the raster canvas; and the heap bytes a
// word label costs, its list slot included.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "builder/Page.h"
#include "headless/RasterCanvas.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "support/HeapCount.h"
#include "support/TestFonts.h"
#include "text/PageText.h"

using namespace HeapCount;

namespace {

using Quire::CreateElement;
using Quire::THTMLGroup;

constexpr const char* Words[] = {"the", "quick", "brown", "fox", "jumps", "over",
                                 "a",   "lazy",  "dog",   "and", "runs",  "far"};
constexpr int WordsPerParagraph = 100;
constexpr int ParagraphsPerSection = 10;

struct TLaidPage {
  Quire::TPage Page;
  int64_t Labels = 0;
  int64_t RequestedPerLabel = 0;  // heap bytes asked for while building, per label
  int64_t HeapPerLabel = 0;       // what the allocator holds for them, per label
};

// root > sections > paragraphs > word labels, the last word of a paragraph ending its line.
void Build(Quire::TPage& page, int64_t labels) {
  Platform::TFont* font = TestSupport::Fonts().GetFont("Arial", 10, {}, 0);
  Platform::TFont* bold = TestSupport::Fonts().GetFont("Arial", 10, {Platform::fsBold}, 0);
  std::string paragraph;
  for (int i = 0; i < WordsPerParagraph; ++i) (paragraph += Words[i % std::size(Words)]) += ' ';
  THTMLGroup& root = page.Start(0xFFFFFF);
  int64_t made = 0;
  while (made < labels) {
    auto* section = CreateElement<THTMLGroup>(root);
    section->LineBreak = 8;
    for (int p = 0; p < ParagraphsPerSection && made < labels; ++p) {
      auto* para = CreateElement<THTMLGroup>(*section);
      para->LineBreak = 0;
      para->HorzAlign = p % 3 == 0 ? Parser::haCenter : Parser::haLeft;
      para->AddPlainText(paragraph, p % 2 ? bold : font);
      made += WordsPerParagraph;
    }
  }
}

TLaidPage& Page(int64_t labels) {
  static std::map<int64_t, TLaidPage> pages;
  TLaidPage& page = pages[labels];
  if (!page.Page) {
    const int64_t before = RequestedBytes;
    const int64_t chunksBefore = ChunkBytes;
    Build(page.Page, labels);
    page.Labels = labels;
    page.RequestedPerLabel = (RequestedBytes - before) / labels;
    page.HeapPerLabel = (ChunkBytes - chunksBefore) / labels;
    page.Page.Measure();
  }
  return page;
}

void Report(benchmark::State& state, const TLaidPage& page) {
  state.SetItemsProcessed(state.iterations() * page.Labels);
  state.counters["labels"] = double(page.Labels);
  state.counters["bytes/label"] = double(page.RequestedPerLabel);
  state.counters["heap/label"] = double(page.HeapPerLabel);
}

void BM_CalcExtremes(benchmark::State& state) {
  TLaidPage& page = Page(state.range(0));
  for (auto _ : state) page.Page.Measure();
  Report(state, page);
}

void BM_LayoutAndAlignment(benchmark::State& state) {
  TLaidPage& page = Page(state.range(0));
  int32_t width = 640;
  for (auto _ : state) {
    page.Page.Root()->DoLayout({width, 480}, true);
    page.Page.Root()->AdjustAlignment();
    width = width == 640 ? 800 : 640;  // a resize each time
  }
  Report(state, page);
}

// The same in the one pass the page view formats with.
void BM_Format(benchmark::State& state) {
  TLaidPage& page = Page(state.range(0));
  int32_t width = 640;
  for (auto _ : state) {
    page.Page.Format({width, 480}, false);
    width = width == 640 ? 800 : 640;
  }
  Report(state, page);
}

void BM_PaintTo(benchmark::State& state) {
  TLaidPage& page = Page(state.range(0));
  page.Page.Root()->DoLayout({640, 480}, true);
  page.Page.Root()->AdjustAlignment();
  Headless::TRasterCanvas canvas(640, 480);
  for (auto _ : state) page.Page.Paint(canvas, {0, 0});
  Report(state, page);
}

// The first search without case on a page: its text decoded and folded, then read whole (the
// needle is on no page).
void BM_FirstFind(benchmark::State& state) {
  TLaidPage& page = Page(state.range(0));
  const std::u32string needle = U"Quick brown cat";
  for (auto _ : state) {
    const Quire::TPageText text(page.Page.Root(), Quire::TPageText::TBoxes::Deferred);
    Quire::TTextPos start, end;
    benchmark::DoNotOptimize(text.Find(needle, {}, 0, start, end));
  }
  Report(state, page);
}

void BM_Build(benchmark::State& state) {
  Quire::TPage page;
  for (auto _ : state) {
    Build(page, state.range(0));
    benchmark::DoNotOptimize(page.Root());
    state.PauseTiming();
    page.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["sizeof(label)"] = double(sizeof(Quire::THTMLLabel));
}

// Distinct FONT colours, each font asked for twice: constant time per look-up.
void BM_FontCacheDistinctColours(benchmark::State& state) {
  const auto count = uint32_t(state.range(0));
  for (auto _ : state) {
    Quire::TFontCache cache;
    for (uint32_t c = 0; c < count; ++c) benchmark::DoNotOptimize(cache.GetFont("Arial", 10, {}, c));
    for (uint32_t c = 0; c < count; ++c) benchmark::DoNotOptimize(cache.GetFont("Arial", 10, {}, c));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

}  // namespace

BENCHMARK(BM_FontCacheDistinctColours)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcExtremes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndAlignment)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTo)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFind)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
