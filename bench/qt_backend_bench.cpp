// The Qt backend's per-word paths with real fonts: measuring, drawing words on the off-screen
// image, fonts changing word after word, and setting embedded widgets' properties by name.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "layout/VCLControl.h"
#include "platform/Font.h"
#include "qt/QtCanvas.h"
#include "qt/QtControls.h"
#include "qt/QtTextInk.h"
#include "qt/QtTextMeasurer.h"

namespace {

const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    const char* base[] = {
        "the",     "quick", "brown",  "fox",       "jumps", "over", "lazy", "dogs", "\x93quoted\x94",
        "caf\xE9", "page",  "layout", "measuring", "a",     "of",   "and"};
    for (int i = 0; i < 1024; ++i) w.push_back(std::string(base[i % 16]) + std::to_string(i % 7));
    return w;
  }();
  return words;
}

void BM_MeasureWord(benchmark::State& state) {
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont font;
  const auto& words = Words();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(measurer.TextExtent(words[i++ & 1023], font));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureWord);

// Words never seen before: shaping, and the bounded tables of kept widths filling up.
void BM_MeasureUniqueWord(benchmark::State& state) {
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont font;
  uint64_t n = 0;
  std::string word;
  char buffer[24] = {'w'};
  for (auto _ : state) {
    const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, n++).ptr;
    word.assign(buffer, end);
    benchmark::DoNotOptimize(measurer.TextExtent(word, font));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureUniqueWord);

// A face never seen before, as a page of endless FONT FACE names brings them: Qt's font matching.
void BM_MeasureNewFace(benchmark::State& state) {
  QuireQt::TQtTextMeasurer measurer;
  uint64_t n = 0;
  for (auto _ : state) {
    Platform::TFont font;
    font.SetName("Face" + std::to_string(n++));
    benchmark::DoNotOptimize(measurer.TextExtent("word", font));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureNewFace);

// A canvas font assigned from alternating label fonts: every change drops the QFont handle.
void BM_MeasureWordAlternatingFonts(benchmark::State& state) {
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont regular, bold, canvasFont;
  bold.SetStyle({Platform::fsBold});
  const auto& words = Words();
  size_t i = 0;
  for (auto _ : state) {
    canvasFont.Assign(i & 1 ? bold : regular);
    benchmark::DoNotOptimize(measurer.TextExtent(words[i++ & 1023], canvasFont));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureWordAlternatingFonts);

// Where each word's glyphs reach, as the paint index asks it of every word label, in the font
// the words were measured in (its handle kept) and in both encodings.
void BM_InkOverhang(benchmark::State& state) {
  QuireQt::TQtTextMeasurer& measurer = QuireQt::QtTextMeasurer();
  QuireQt::TQtTextInk& ink = QuireQt::QtTextInk();
  Platform::TFont font;
  font.SetEncoding(state.range(0) ? Platform::teUtf8 : Platform::teWindows1252);
  const auto& words = Words();
  std::vector<Platform::TPoint> boxes;
  for (const std::string& word : words) boxes.push_back(measurer.TextExtent(word, font));
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    benchmark::DoNotOptimize(ink.Overhang(words[k], font, boxes[k], measurer));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InkOverhang)->ArgName("utf8")->Arg(0)->Arg(1);

// Words on an 800 x 600 image, one line of words after another, at device pixel ratios 1 and 2;
// rows below the image are skipped without measuring.
void BM_TextOutScreen(benchmark::State& state) {
  const bool offscreenRows = state.range(0) != 0;
  const int dpr = int(state.range(1));
  QImage image(800 * dpr, 600 * dpr, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  const auto& words = Words();
  for (auto _ : state) {
    QPainter painter(&image);
    QuireQt::TQtCanvas canvas(painter, QRect(0, 0, 800, 600));
    canvas.SetMeasurer(&QuireQt::QtTextMeasurer());  // as a page measured with the screen's metrics sets it
    canvas.SetBrushColor(0xFFFFFF);
    int32_t x = 0, y = offscreenRows ? 600 : 0;
    for (int i = 0; i < 600; ++i) {
      canvas.TextOut(x, y, words[size_t(i)]);
      x += 60;
      if (x > 740) x = 0, y += 16;
    }
  }
  state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(BM_TextOutScreen)->ArgNames({"below", "ratio"})->Args({0, 1})->Args({1, 1})->Args({0, 2});

void BM_FillsAndBorders(benchmark::State& state) {
  QImage image(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    QuireQt::TQtCanvas canvas(painter, QRect(0, 0, 800, 600));
    for (int i = 0; i < 200; ++i) {
      const int32_t l = (i * 37) % 700, t = (i * 53) % 500;
      canvas.SetBrushColor(0x102030u * uint32_t(i));
      canvas.FillRect({l, t, l + 90, t + 60});
      canvas.MoveTo(l, t + 59);
      canvas.LineTo(l, t);
      canvas.LineTo(l + 89, t);
      canvas.LineTo(l + 89, t + 59);
      canvas.LineTo(l, t + 59);
    }
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FillsAndBorders);

// What a PROP tag and USEFONT cost on a real widget.
void BM_SetPropertyPath(benchmark::State& state) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  edit->setObjectName("Edit1");
  QuireQt::TQtComponents components;
  Platform::TPersistent* control = components.FindComponent(&form, nullptr, "edit1");
  const char* paths[] = {"text", "font.name", "font.style", "alignment"};
  const char* values[] = {"Hello", "Arial", "fsBold", "AlignRight"};
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 3;
    Quire::SetPropertyPath(control, paths[k], Platform::Variant::FromText(values[k]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetPropertyPath);

void BM_FindComponent(benchmark::State& state) {
  QWidget form;
  for (int i = 0; i < state.range(0); ++i) (new QLineEdit(&form))->setObjectName(QString("Edit%1").arg(i));
  QuireQt::TQtComponents components;
  const std::string last = "EDIT" + std::to_string(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(components.FindComponent(&form, nullptr, last));
}
BENCHMARK(BM_FindComponent)->Arg(10)->Arg(200);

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
