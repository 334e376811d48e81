// The layout passes over pages of 10k, 100k and 1M word labels in nested groups, with the fixed
// metrics: extremes, layout + alignment, painting on the raster canvas; and the heap bytes a
// word label costs, its list slot included.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "headless/RasterCanvas.h"
#include "layout/FontCache.h"
#include "layout/Label.h"

// Live heap bytes as requested, counted by the replaced global allocation functions. Each block
// keeps its size in a header in front of it (the header is not counted). The two that do the
// work stay out of line, as the library's own do: inlined into callers, they would show GCC a
// free() of memory from new and a read in front of an object, and it warns on both.
static std::atomic<int64_t> RequestedBytes{0};
// What glibc's allocator would hold for the same requests: 8 bytes of chunk header, 16-byte
// granules, 32 bytes at least.
static std::atomic<int64_t> ChunkBytes{0};
static constexpr size_t Header = alignof(std::max_align_t);
static constexpr int64_t Chunk(size_t n) {
  return int64_t(n + 8 + 15 < 32 ? 32 : (n + 8 + 15) & ~size_t(15));
}

[[gnu::noinline]] void* operator new(size_t size) {
  // No object exceeds PTRDIFF_MAX; refusing those also keeps size + Header from wrapping.
  if (size > size_t(std::numeric_limits<std::ptrdiff_t>::max()) - Header) throw std::bad_alloc();
  auto* p = static_cast<unsigned char*>(std::malloc(size + Header));
  if (!p) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(p) = size;
  RequestedBytes += int64_t(size);
  ChunkBytes += Chunk(size);
  return p + Header;
}
void* operator new[](size_t size) {
  return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - Header;
  const size_t size = *reinterpret_cast<size_t*>(block);
  RequestedBytes -= int64_t(size);
  ChunkBytes -= Chunk(size);
  std::free(block);
}
void operator delete[](void* p) noexcept {
  operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
  operator delete(p);
}

namespace {

using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;

constexpr const char* Words[] = {"the", "quick", "brown", "fox", "jumps", "over",
                                 "a",   "lazy",  "dog",   "and", "runs",  "far"};
constexpr int WordsPerParagraph = 100;
constexpr int ParagraphsPerSection = 10;

struct TPage {
  std::unique_ptr<THTMLGroup> Root;
  int64_t Labels = 0;
  int64_t RequestedPerLabel = 0;  // heap bytes asked for while building, per label
  int64_t HeapPerLabel = 0;       // what the allocator holds for them, per label
};

// root > sections > paragraphs > word labels, the last word of a paragraph ending its line.
std::unique_ptr<THTMLGroup> Build(int64_t labels) {
  Platform::TFont* font = Quire::FontCache->GetFont("Arial", 10, {}, 0);
  Platform::TFont* bold = Quire::FontCache->GetFont("Arial", 10, {Platform::fsBold}, 0);
  std::string paragraph;
  for (int i = 0; i < WordsPerParagraph; ++i) (paragraph += Words[i % std::size(Words)]) += ' ';
  auto root = CreateRootElement<THTMLGroup>();
  root->Padding = {4, 4};
  root->WidthInfo = {Parser::stPercent, 100};
  root->BgColor = 0xFFFFFFFF;
  int64_t made = 0;
  while (made < labels) {
    auto* section = CreateElement<THTMLGroup>(*root);
    section->LineBreak = 8;
    for (int p = 0; p < ParagraphsPerSection && made < labels; ++p) {
      auto* para = CreateElement<THTMLGroup>(*section);
      para->LineBreak = 0;
      para->HorzAlign = p % 3 == 0 ? Parser::haCenter : Parser::haLeft;
      para->AddPlainText(paragraph, p % 2 ? bold : font);
      made += WordsPerParagraph;
    }
  }
  return root;
}

TPage& Page(int64_t labels) {
  static std::map<int64_t, TPage> pages;
  TPage& page = pages[labels];
  if (!page.Root) {
    const int64_t before = RequestedBytes;
    const int64_t chunksBefore = ChunkBytes;
    page.Root = Build(labels);
    page.Labels = labels;
    page.RequestedPerLabel = (RequestedBytes - before) / labels;
    page.HeapPerLabel = (ChunkBytes - chunksBefore) / labels;
    page.Root->CalcExtremes(true);
  }
  return page;
}

void Report(benchmark::State& state, const TPage& page) {
  state.SetItemsProcessed(state.iterations() * page.Labels);
  state.counters["labels"] = double(page.Labels);
  state.counters["bytes/label"] = double(page.RequestedPerLabel);
  state.counters["heap/label"] = double(page.HeapPerLabel);
}

void BM_CalcExtremes(benchmark::State& state) {
  TPage& page = Page(state.range(0));
  for (auto _ : state) page.Root->CalcExtremes(true);
  Report(state, page);
}

void BM_LayoutAndAlignment(benchmark::State& state) {
  TPage& page = Page(state.range(0));
  int32_t width = 640;
  for (auto _ : state) {
    page.Root->DoLayout({width, 480}, true);
    page.Root->AdjustAlignment();
    width = width == 640 ? 800 : 640;  // a resize each time
  }
  Report(state, page);
}

void BM_PaintTo(benchmark::State& state) {
  TPage& page = Page(state.range(0));
  page.Root->DoLayout({640, 480}, true);
  page.Root->AdjustAlignment();
  Headless::TRasterCanvas canvas(640, 480);
  for (auto _ : state) page.Root->PaintTo(canvas, 0, 0);
  Report(state, page);
}

void BM_Build(benchmark::State& state) {
  for (auto _ : state) {
    auto root = Build(state.range(0));
    benchmark::DoNotOptimize(root.get());
    state.PauseTiming();
    root.reset();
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
BENCHMARK(BM_PaintTo)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
