// Loading 1 MB pages of prose on the headless view (parse, build, measure with the fixed metrics,
// lay out): Latin prose with accents and punctuation in Windows-1252 and the same words in UTF-8
// (cut at line-break opportunities), and Chinese prose in UTF-8 (a word per character or so).
// Both UTF-8 loads should cost at most 1.15 times the Windows-1252 one. The FirstLoad benchmarks
// run once: run each in a fresh process, as
//   build/bench/scripts_bench --benchmark_filter=FirstLoadLatinWindows1252
// so that the first use of the break iterator (ICU's rules and dictionaries) is in the figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "LatinPage.h"
#include "headless/HeadlessView.h"
#include "platform/Encoding.h"

namespace {

uint32_t Next(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 16) & 0x7FFF;
}

// About 1 MB of sentences in paragraphs with bold runs, as UTF-8: the words of a script, the
// separators and punctuation it writes, and how long its sentences run.
struct TProse {
  const char* const* Words;
  size_t WordCount;
  uint32_t Seed;
  int Sentences;  // per paragraph
  int MinWords;   // per sentence, and up to MinWords + WordSpread - 1
  int WordSpread;
  uint32_t BoldEvery;  // one word in about so many is bold
  uint32_t CommaEvery;
  const char* Comma;
  const char* Space;  // between words without a comma
  const char* FullStop;
};

std::string MakeProse(const TProse& p) {
  std::string page;
  uint32_t seed = p.Seed;
  while (page.size() < (size_t(1) << 20)) {
    page += "<P>";
    for (int sentence = 0; sentence < p.Sentences; ++sentence) {
      const int count = p.MinWords + int(Next(seed) % uint32_t(p.WordSpread));
      for (int w = 0; w < count; ++w) {
        const uint32_t r = Next(seed);
        const bool bold = r % p.BoldEvery == 0;
        if (bold) page += "<B>";
        page += p.Words[r % p.WordCount];
        if (bold) page += "</B>";
        if (w + 1 == count)
          page += p.FullStop;
        else if (r % p.CommaEvery == 0)
          page += p.Comma;
        else
          page += p.Space;
      }
      if (sentence == 2) page += "\r\n";
    }
    page += "</P>\r\n";
  }
  return page;
}

// Accented European words between spaces.
std::string MakeLatinProse() {
  static const char* const words[] = {
      "élève", "café",   "über",  "Straße", "déjà",  "naïve",  "garçon",  "Müller",   "été",    "fenêtre",
      "lorem", "ipsum",  "dolor", "sit",    "amet",  "sed",    "tempor",  "labore",   "magna",  "aliqua",
      "et",    "ut",     "enim",  "ad",     "minim", "quis",   "nostrud", "ex",       "ea",     "commodo",
      "the",   "garden", "river", "window", "house", "letter", "morning", "question", "answer", "road"};
  return MakeProse({words, std::size(words), 4242, 5, 6, 15, 31, 7, ", ", " ", ". "});
}

// Chinese phrases of two to four characters joined without spaces.
std::string MakeChineseProse() {
  static const char* const phrases[] = {"我们", "今天", "学习", "中文", "这个", "城市",   "非常", "美丽",
                                        "朋友", "喜欢", "读书", "因为", "书里", "有很多", "知识", "时间",
                                        "过得", "很快", "大家", "一起", "工作", "生活",   "天气", "很好"};
  return MakeProse({phrases, std::size(phrases), 2424, 6, 4, 8, 37, 5, "，", "", "。"});
}

const std::string& Page(int which) {
  static const std::string latin = MakeLatinProse();
  static const std::string cp1252 = LatinPage::ToCp1252(latin);
  static const std::string chinese = MakeChineseProse();
  return which == 0 ? cp1252 : which == 1 ? latin : chinese;
}

void Load(benchmark::State& state, int which) {
  const std::string& page = Page(which);
  Headless::THeadlessView view;
  view.Encoding = which == 0 ? Platform::teWindows1252 : Platform::teUtf8;
  for (auto _ : state) {
    view.LoadText(page);
    benchmark::DoNotOptimize(view.Page.Root()->Extent);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void BM_LoadLatinWindows1252(benchmark::State& state) {
  Load(state, 0);
}
void BM_LoadLatinUtf8(benchmark::State& state) {
  Load(state, 1);
}
void BM_LoadChineseUtf8(benchmark::State& state) {
  Load(state, 2);
}
BENCHMARK(BM_LoadLatinWindows1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLatinUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChineseUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLatinWindows1252)
    ->Name("FirstLoadLatinWindows1252")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLatinUtf8)->Name("FirstLoadLatinUtf8")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChineseUtf8)->Name("FirstLoadChineseUtf8")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
