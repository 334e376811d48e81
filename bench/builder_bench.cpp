// Building the element tree of generated pages of 1 MB and 16 MB, without measuring and with
// the width extremes after it. The page is parsed once outside the timing; the figure of
// interest is words per second, which should not fall as the page grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builder/Page.h"
#include "headless/HeadlessView.h"
#include "layout/Group.h"
#include "layout/VCLControl.h"
#include "parser/Parser.h"

namespace {

// A page of about `bytes` bytes in lines of prose: paragraphs with bold and coloured runs,
// entities, headings, rules and now and then a small table.
std::vector<std::string> MakePage(size_t bytes) {
  static const char* const words[] = {"lorem",       "ipsum",      "dolor",  "sit",  "amet",
                                      "consectetur", "adipiscing", "elit",   "sed",  "do",
                                      "tempor",      "ut",         "labore", "magna"};
  std::vector<std::string> lines;
  size_t total = 0;
  uint32_t seed = 12345;
  // A linear congruential step modulo 2^32 from a fixed seed, so each run builds the same page.
  // The result, 0 to 32767, is taken from the upper half because the low bits of such a generator
  // repeat after short cycles.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  int paragraph = 0;
  while (total < bytes) {
    std::string line;
    switch (paragraph % 16) {
      case 0:
        line = "<H2>Section " + std::to_string(paragraph) + "</H2>";
        break;
      case 7:
        line =
            "<TABLE BORDER=1 CELLPADDING=3><TR><TD>cell one</TD><TD ALIGN=right>cell two &amp; more</TD></TR>"
            "<TR><TD COLSPAN=2>a wide cell</TD></TR></TABLE>";
        break;
      case 11:
        line = "<HR WIDTH=200>";
        break;
      default:
        line = "<P>";
        for (int w = 0; w < 40; ++w) {
          const uint32_t r = next();
          // The closing tags below test the same r, so a run opened here ends after this one word.
          if (r % 23 == 0) line += "<B>";
          if (r % 31 == 0) line += "<FONT COLOR=#336699 SIZE=3>";
          line += words[r % std::size(words)];
          if (r % 29 == 0) line += "&nbsp;x";
          if (r % 23 == 0) line += "</B>";
          if (r % 31 == 0) line += "</FONT>";
          line += ' ';
        }
        line += "</P>";
        break;
    }
    // Two more bytes stand for a line ending, which the line itself lacks. The size has to be read
    // before the move below takes the string's contents.
    total += line.size() + 2;
    lines.push_back(std::move(line));
    ++paragraph;
  }
  return lines;
}

struct TFixture {
  explicit TFixture(size_t bytes) : Document(Parser::ParseHTML(MakePage(bytes))) {}
  std::unique_ptr<Parser::TParsedHTML> Document;
  Headless::THeadlessView View;
};

// One slot serves sizes up to 1 MB and one those above, each filled by the first call that falls
// in it. Later calls get that page whatever size they ask for, so register at most one size per
// slot.
TFixture& FixtureFor(size_t bytes) {
  static std::unique_ptr<TFixture> small, large;
  std::unique_ptr<TFixture>& slot = bytes <= (1u << 20) ? small : large;
  if (!slot) slot = std::make_unique<TFixture>(bytes);
  return *slot;
}

// Walks the tree with its own stack, so deep nesting costs heap rather than call stack. An element
// that is neither a group nor a control counts as a word.
int64_t CountLabels(const Quire::THTMLGroup& group) {
  int64_t count = 0;
  std::vector<const Quire::THTMLGroup*> stack{&group};
  while (!stack.empty()) {
    const Quire::THTMLGroup* g = stack.back();
    stack.pop_back();
    for (const auto& child : g->GetElements()) {
      if (const Quire::THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child)) {
        stack.push_back(sub);
      } else if (Quire::ElementAs<Quire::THTMLVCLControl>(*child) == nullptr) {
        ++count;
      }
    }
  }
  return count;
}

void Build(TFixture& f) {
  f.View.Page.Start(f.View.Color);
  f.View.Page.Build(f.View, *f.Document);
}

enum class TMeasure : bool { No, Yes };

void Run(benchmark::State& state, TMeasure measure) {
  TFixture& f = FixtureFor(size_t(state.range(0)));
  int64_t words = 0;
  for (auto _ : state) {
    Build(f);
    if (measure == TMeasure::Yes) f.View.Page.Measure();
    benchmark::DoNotOptimize(f.View.Page.Root());
    // Counting and clearing stay outside the timing. Each iteration builds the same document, so
    // one count serves them all; it has to be taken before Clear.
    state.PauseTiming();
    if (words == 0) words = CountLabels(*f.View.Page.Root());
    f.View.Page.Clear();
    state.ResumeTiming();
  }
  state.counters["words"] = benchmark::Counter(double(words));
  // The library multiplies this by the iterations and divides by the measured time: 200,000 words
  // over 10 iterations in 2 s give 1,000,000 words/s.
  state.counters["words/s"] =
      benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Build(benchmark::State& state) {
  Run(state, TMeasure::No);
}
void BM_BuildAndCalcExtremes(benchmark::State& state) {
  Run(state, TMeasure::Yes);
}

BENCHMARK(BM_Build)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndCalcExtremes)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
