// ParseHTML on generated pages and on hostile inputs. Throughput is in bytes of mark-up per
// second; the 1 MB and 16 MB pages of each kind show whether time grows linearly.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "parser/Parser.h"
#include "platform/Classes.h"

namespace {

constexpr size_t MB = size_t(1) << 20;

size_t TotalBytes(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const std::string& l : lines) n += l.size() + 2;
  return n;
}

// A page of flowing text with fonts and paragraphs, tables with attributes, comments and a
// script now and then, cut into lines of some 70 characters like a hand-written page.
std::vector<std::string> GeneratePage(size_t bytes) {
  static const char* const words[] = {"the",   "quick", "brown",  "fox",    "jumps", "over",  "lazy",  "dog",
                                      "&amp;", "page",  "layout", "tables", "with",  "spans", "&nbsp;"};
  std::string text;
  text.reserve(bytes + 1024);
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  while (text.size() < bytes) {
    switch (next() % 6) {
      case 0:
        text += "<TABLE WIDTH=100% BORDER=1 CELLPADDING=2 BGCOLOR=#F0F0F0>\n";
        for (int r = 0; r < 3; ++r) {
          text += "<TR>";
          for (int c = 0; c < 4; ++c)
            text += "<TD WIDTH=25% ALIGN=center VALIGN=top COLSPAN=1>cell " + std::to_string(next() % 100) +
                    "</TD>";
          text += "</TR>\n";
        }
        text += "</TABLE>\n";
        break;
      case 1:
        text += "<!-- a comment that spans\n two lines of the page -->\n";
        break;
      case 2:
        text += "<FONT FACE='Times New Roman' SIZE=3 COLOR=#336699>";
        break;
      case 3:
        text += "</FONT><P ALIGN=right>\n";
        break;
      case 4:
        if (next() % 8 == 0) text += "<SCRIPT>\nvar x = 1;\nif (x < 2) y();\n</SCRIPT>\n";
        break;
      default:
        break;
    }
    size_t lineStart = text.size();
    for (int w = 0; w < 40; ++w) {
      text += words[next() % (sizeof words / sizeof *words)];
      if (w % 9 == 8) text += " <B>bold</B>";
      if (text.size() - lineStart > 70) {
        text += '\n';
        lineStart = text.size();
      } else {
        text += ' ';
      }
    }
    text += '\n';
  }
  return Platform::SplitLines(text);
}

// Heap bytes a parsed document holds per byte of mark-up, malloc's own overhead included.
double HeapPerInputByte(const std::vector<std::string>& lines) {
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
  };
  const double before = inUse();
  const auto doc = Parser::ParseHTML(lines);
  return (inUse() - before) / double(TotalBytes(lines));
}

// Times ParseHTML alone; the document is destroyed outside the timed part (BM_ParseAndFree
// times both).
void RunParse(benchmark::State& state, const std::vector<std::string>& lines) {
  for (auto _ : state) {
    auto doc = Parser::ParseHTML(lines);
    benchmark::DoNotOptimize(doc->GetCount());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalBytes(lines)));
  state.counters["heap/byte"] = HeapPerInputByte(lines);
}

void BM_ParsePage(benchmark::State& state) {
  static std::vector<std::string> page1 = GeneratePage(1 * MB);
  static std::vector<std::string> page16 = GeneratePage(16 * MB);
  RunParse(state, state.range(0) == 1 ? page1 : page16);
}
BENCHMARK(BM_ParsePage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// The whole life of a document: parsing it and destroying every item again.
void BM_ParseAndFree(benchmark::State& state) {
  const std::vector<std::string> lines = GeneratePage(size_t(state.range(0)) * MB);
  for (auto _ : state) benchmark::DoNotOptimize(Parser::ParseHTML(lines)->GetCount());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalBytes(lines)));
}
BENCHMARK(BM_ParseAndFree)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// One tag of many megabytes on one line: attributes past the first 32000 characters are not
// looked at, but the scanner still reads every byte.
void BM_OneHugeTag(benchmark::State& state) {
  std::string line = "<TABLE";
  while (line.size() < size_t(state.range(0)) * MB) line += " WIDTH='50%' A=1 B=\"x y\"";
  line += '>';
  RunParse(state, {line});
}
BENCHMARK(BM_OneHugeTag)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// One tag of many megabytes spread over many lines, with no space in its name part.
void BM_HugeTagAcrossLines(benchmark::State& state) {
  std::vector<std::string> lines{"<X"};
  for (size_t n = 0; n < size_t(state.range(0)) * MB; n += 80) lines.emplace_back(80, 'a');
  RunParse(state, lines);
}
BENCHMARK(BM_HugeTagAcrossLines)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_CommentNeverEnded(benchmark::State& state) {
  std::vector<std::string> lines{"<!-- this comment runs to the end"};
  for (size_t n = 0; n < size_t(state.range(0)) * MB; n += 80)
    lines.emplace_back("text <B>that</B> is -- hidden - > in a comment that never ends, <!-- <!- ->   ");
  RunParse(state, lines);
}
BENCHMARK(BM_CommentNeverEnded)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ScriptNeverEnded(benchmark::State& state) {
  std::vector<std::string> lines{"<SCRIPT>"};
  for (size_t n = 0; n < size_t(state.range(0)) * MB; n += 80)
    lines.emplace_back("if (a </ b) { c </scrip(); } // </SCRIPT not quite, <<<<< and more text..");
  RunParse(state, lines);
}
BENCHMARK(BM_ScriptNeverEnded)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// A whole page on a single line.
void BM_OneLongLine(benchmark::State& state) {
  std::string line;
  for (const std::string& l : GeneratePage(size_t(state.range(0)) * MB)) line += l + ' ';
  RunParse(state, {line});
}
BENCHMARK(BM_OneLongLine)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Tags that each carry some 32000 characters of short attributes.
void BM_ManyAttributes(benchmark::State& state) {
  std::string tag = "<TD";
  for (int i = 0; tag.size() < 32000; ++i) tag += " a" + std::to_string(i % 100) + "=" + std::to_string(i);
  tag += '>';
  std::vector<std::string> lines;
  for (size_t n = 0; n < size_t(state.range(0)) * MB; n += tag.size()) lines.push_back(tag);
  RunParse(state, lines);
}
BENCHMARK(BM_ManyAttributes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Every tag and most texts different: what the document's sharing of equal tags and short
// strings costs when nothing repeats.
void BM_NothingRepeats(benchmark::State& state) {
  std::vector<std::string> lines;
  size_t n = 0;
  for (int i = 0; n < size_t(state.range(0)) * MB; ++i) {
    lines.push_back("<INPUT NAME=field" + std::to_string(i) + " VALUE='" + std::to_string(i * 7) + "'>w" +
                    std::to_string(i) + "<td id=" + std::to_string(i) + ">");
    n += lines.back().size() + 2;
  }
  RunParse(state, lines);
}
BENCHMARK(BM_NothingRepeats)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Quotes that open and close all the time, and stray brackets.
void BM_QuotesAndBrackets(benchmark::State& state) {
  std::vector<std::string> lines;
  for (size_t n = 0; n < size_t(state.range(0)) * MB; n += 64)
    lines.emplace_back("<a b='c'd=\"e'f\"'g'<<h i=' j'k> < > '' \"\" <!-> x>y<z w=\"");
  RunParse(state, lines);
}
BENCHMARK(BM_QuotesAndBrackets)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_HTMLToPlain(benchmark::State& state) {
  std::string word;
  while (word.size() < MB) word += "a&amp;lt;b&nbsp;&#183;c&quot;&gt;";
  for (auto _ : state) benchmark::DoNotOptimize(Parser::HTMLToPlain(word));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(word.size()));
}
BENCHMARK(BM_HTMLToPlain)->Unit(benchmark::kMillisecond);

void BM_TokenizeWords(benchmark::State& state) {
  std::string text;
  while (text.size() < MB) text += "some  words of a text item ";
  for (auto _ : state) {
    Parser::TTokenizer t(text, " ");
    size_t n = 0;
    while (t.HasMoreTokens()) n += t.NextTokenView().size();
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TokenizeWords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
