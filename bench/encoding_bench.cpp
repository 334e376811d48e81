// Loading the same page of Latin text with accents written in Windows-1252 and in UTF-8: parse,
// build, measure (the fixed metrics, which count characters in UTF-8) and lay out on the headless
// view. The UTF-8 load should take at most 1.1 times the Windows-1252 one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless/HeadlessView.h"
#include "platform/Encoding.h"

namespace {

// About `bytes` bytes of French and German prose in paragraphs with bold runs and entities, as
// UTF-8 text; every fifth word or so has an accented letter.
std::string MakeUtf8Page(size_t bytes) {
  static const char* const words[] = {
      "élève", "café",  "über",  "Straße", "déjà",  "naïve", "garçon",  "Müller", "été",   "fenêtre",
      "lorem", "ipsum", "dolor", "sit",    "amet",  "sed",   "tempor",  "labore", "magna", "aliqua",
      "et",    "ut",    "enim",  "ad",     "minim", "quis",  "nostrud", "ex",     "ea",    "commodo"};
  std::string page;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  while (page.size() < bytes) {
    page += "<P>";
    for (int w = 0; w < 40; ++w) {
      const uint32_t r = next();
      if (r % 23 == 0) page += "<B>";
      page += words[r % std::size(words)];
      if (r % 29 == 0) page += "&nbsp;&#183;";
      if (r % 23 == 0) page += "</B>";
      page += ' ';
    }
    page += "</P>\r\n";
  }
  return page;
}

// The same characters in Windows-1252: every character of the page is in the code page.
std::string ToCp1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) out += char(Platform::DecodeUtf8(p, end));
  return out;
}

const std::string& Page(bool utf8) {
  static const std::string text = MakeUtf8Page(size_t(1) << 20);
  static const std::string cp1252 = ToCp1252(text);
  return utf8 ? text : cp1252;
}

void Load(benchmark::State& state, Platform::TTextEncoding encoding) {
  const std::string& page = Page(encoding == Platform::teUtf8);
  Headless::THeadlessView view;
  view.Encoding = encoding;
  for (auto _ : state) {
    view.LoadText(page);
    benchmark::DoNotOptimize(view.Root->Extent);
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
