// The page view with the screen's fonts: load and format of generated pages, a reformat after
// a resize, the paint of an 800 x 600 view in the middle of a long page (with and without a
// selection), and selecting and copying the whole page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyle>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"
#include "view/Selection.h"
#include "view/Vellum.h"

namespace {

// A page of about `bytes` bytes: paragraphs of words in several fonts, bold runs, headings,
// rules and small tables, the mix a long help page has.
std::string MakePage(size_t bytes) {
  static const char* const words[] = {"vellum", "page",  "flow",    "table", "amber", "loom",   "quire",
                                      "margin", "glyph", "ruled",   "ink",   "folio", "scribe", "binding",
                                      "leaf",   "codex", "columns", "word",  "line",  "gather"};
  std::string page;
  page.reserve(bytes + 256);
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int block = 0;
  while (page.size() < bytes) {
    switch (block++ % 6) {
      case 0:
        page += "<H2>Chapter " + std::to_string(block) + "</H2>\r\n";
        break;
      case 3:
        page += "<HR>\r\n";
        break;
      case 4:
        page += "<TABLE BORDER=1 CELLPADDING=2>";
        for (int r = 0; r < 3; ++r) {
          page += "<TR>";
          for (int c = 0; c < 3; ++c)
            page += std::string("<TD>") + words[next() % 20] + " " + words[next() % 20] + "</TD>";
          page += "</TR>";
        }
        page += "</TABLE>\r\n";
        break;
      default:
        page += "<P>";
        for (int w = 0; w < 120; ++w) {
          const uint32_t r = next();
          if (r % 29 == 0) page += "<B>";
          if (r % 37 == 0) page += "<FONT SIZE=4>";
          page += words[r % 20];
          if (r % 29 == 0) page += "</B>";
          if (r % 37 == 0) page += "</FONT>";
          page += ' ';
          if (w % 16 == 15) page += "\r\n";
        }
        page += "</P>\r\n";
    }
  }
  return page;
}

const std::string& Page(size_t bytes) {
  static std::string small = MakePage(100 * 1024), large = MakePage(1024 * 1024);
  return bytes <= 100 * 1024 ? small : large;
}

std::unique_ptr<Platform::TMemoryStream> StreamOf(const std::string& text) {
  auto stream = std::make_unique<Platform::TMemoryStream>();
  stream->Write(text);
  stream->SetPosition(0);
  return stream;
}

// A view on a form whose client area is w x h, shown or not.
enum class TShown : bool { No, Yes };
struct TBenchView {
  TBenchView(int w, int h, TShown shown) {
    form.resize(w + 50, h + 50);
    view = new Quire::THTMLScrollView(&form);
    view->setObjectName("view");
    view->setFont(QFont("Arial", 10));
    ext = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setGeometry(0, 0, w + ext, h + ext);
    if (shown == TShown::Yes) {
      form.show();
      QApplication::processEvents();
    }
  }
  QWidget form;
  Quire::THTMLScrollView* view;
  int ext = 0;
};

void BM_LoadAndFormat(benchmark::State& state) {
  const std::string& page = Page(size_t(state.range(0)) * 1024);
  TBenchView bench(800, 600, TShown::No);
  for (auto _ : state) {
    bench.view->LoadFromStream(StreamOf(page));
    benchmark::DoNotOptimize(Quire::PageRootOf(*bench.view));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  state.counters["pageHeight"] = Quire::PageRootOf(*bench.view)->Extent.y;
}
BENCHMARK(BM_LoadAndFormat)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ReformatAfterResize(benchmark::State& state) {
  TBenchView bench(800, 600, TShown::Yes);
  bench.view->LoadFromStream(StreamOf(Page(1024 * 1024)));
  int width = 800;
  for (auto _ : state) {
    width = width == 800 ? 780 : 800;
    bench.view->resize(width + bench.ext, 600 + bench.ext);  // the resize formats the page again
    benchmark::DoNotOptimize(Quire::PageRootOf(*bench.view)->Extent);
  }
}
BENCHMARK(BM_ReformatAfterResize)->Unit(benchmark::kMillisecond);

void BM_PaintMiddleOfLargePage(benchmark::State& state) {
  TBenchView bench(800, 600, TShown::Yes);
  bench.view->LoadFromStream(StreamOf(Page(1024 * 1024)));
  bench.view->SetVPos(bench.view->GetVScrollMax() / 2);
  QApplication::processEvents();
  for (auto _ : state) bench.view->Viewport()->repaint();
}
BENCHMARK(BM_PaintMiddleOfLargePage)->Unit(benchmark::kMillisecond);

// Selecting every word of the freshly loaded 1 MB page (the first selection reads the page's
// text) and putting it on the clipboard as plain text and mark-up; compare with the load.
void BM_SelectAllAndCopy(benchmark::State& state) {
  TBenchView bench(800, 600, TShown::No);
  for (auto _ : state) {
    state.PauseTiming();
    bench.view->LoadFromStream(StreamOf(Page(1024 * 1024)));
    state.ResumeTiming();
    bench.view->selectAll();
    bench.view->copy();
  }
  state.counters["chars"] = bench.view->selectedText().size();
}
BENCHMARK(BM_SelectAllAndCopy)->Unit(benchmark::kMillisecond);

// The parts: reading the page's text (0), the plain text (1), the mark-up (2), the copy (3).
void BM_SelectionParts(benchmark::State& state) {
  TBenchView bench(800, 600, TShown::No);
  bench.view->LoadFromStream(StreamOf(Page(1024 * 1024)));
  for (auto _ : state) {
    if (state.range(0) == 0) {
      state.PauseTiming();
      bench.view->LoadFromStream(StreamOf(Page(1024 * 1024)));
      state.ResumeTiming();
      bench.view->selectAll();
    } else if (state.range(0) == 1) {
      benchmark::DoNotOptimize(bench.view->selectedText());
    } else if (state.range(0) == 3) {
      bench.view->copy();
    } else {
      benchmark::DoNotOptimize(Quire::SelectionOf(*bench.view).SelectedHtml());
    }
    if (state.range(0) > 0 && !bench.view->hasSelectedText()) bench.view->selectAll();
  }
}
BENCHMARK(BM_SelectionParts)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The paint of BM_PaintMiddleOfLargePage with every word selected.
void BM_PaintMiddleWithSelection(benchmark::State& state) {
  TBenchView bench(800, 600, TShown::Yes);
  bench.view->LoadFromStream(StreamOf(Page(1024 * 1024)));
  bench.view->SetVPos(bench.view->GetVScrollMax() / 2);
  bench.view->selectAll();
  QApplication::processEvents();
  for (auto _ : state) bench.view->Viewport()->repaint();
}
BENCHMARK(BM_PaintMiddleWithSelection)->Unit(benchmark::kMillisecond);

void BM_ScrollOneStep(benchmark::State& state) {
  TBenchView bench(800, 600, TShown::Yes);
  bench.view->LoadFromStream(StreamOf(Page(1024 * 1024)));
  const int32_t middle = bench.view->GetVScrollMax() / 2;
  bench.view->SetVPos(middle);
  QApplication::processEvents();
  bool down = true;
  for (auto _ : state) {
    bench.view->SetVPos(down ? middle + 1 : middle);
    down = !down;
    QApplication::processEvents();  // paints the uncovered strip
  }
}
BENCHMARK(BM_ScrollOneStep)->Unit(benchmark::kMicrosecond);

// A thousand lines added one by one: each one reloads the page (0), or the batch between
// BeginUpdate and EndUpdate reloads once (1).
void BM_AddThousandLines(benchmark::State& state) {
  const bool batched = state.range(0) != 0;
  QWidget form;
  form.resize(850, 650);
  auto* vellum = new Quire::TVellum(&form);
  vellum->setFont(QFont("Arial", 10));
  vellum->setGeometry(0, 0, 820, 620);
  for (auto _ : state) {
    vellum->SetHTML(QStringList{});
    if (batched) vellum->HTML().BeginUpdate();
    for (int i = 0; i < 1000; ++i) vellum->HTML().Add("<P>line " + std::to_string(i) + " of the page</P>");
    if (batched) vellum->HTML().EndUpdate();
    benchmark::DoNotOptimize(Quire::PageRootOf(*vellum));
  }
}
BENCHMARK(BM_AddThousandLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
