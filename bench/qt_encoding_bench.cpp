// Loading the same page of Latin prose with accents in the Qt page view with the screen's fonts,
// written in Windows-1252 and in UTF-8: the real measuring path, where each word is decoded at
// the Qt edge. The UTF-8 load should take at most 1.1 times the Windows-1252 one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyle>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "LatinPage.h"
#include "platform/Classes.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"

namespace {

std::unique_ptr<Platform::TMemoryStream> StreamOf(const std::string& text) {
  auto stream = std::make_unique<Platform::TMemoryStream>();
  stream->Write(text);
  stream->SetPosition(0);
  return stream;
}

void Load(benchmark::State& state, Platform::TTextEncoding encoding) {
  const std::string& page = LatinPage::Page(encoding == Platform::teUtf8);
  QWidget form;
  form.resize(850, 650);
  auto* view = new Quire::THTMLScrollView(&form);
  view->setFont(QFont("Arial", 10));
  view->setGeometry(0, 0, 816, 616);
  Quire::THTMLScrollViewPrivate::Get(view)->SetTextEncoding(encoding);
  for (auto _ : state) {
    view->LoadFromStream(StreamOf(page));
    benchmark::DoNotOptimize(Quire::PageRootOf(*view));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void BM_QtLoadLatinPageWindows1252(benchmark::State& state) {
  Load(state, Platform::teWindows1252);
}
void BM_QtLoadLatinPageUtf8(benchmark::State& state) {
  Load(state, Platform::teUtf8);
}
BENCHMARK(BM_QtLoadLatinPageWindows1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtLoadLatinPageUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
