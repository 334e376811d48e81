// Hostile pages on the tool's demo form, with the screen's fonts on the off-screen platform:
// each iteration loads the page into a fresh form, formats it and paints the view's client area
// (640 x 480) as `vellum render` does. Widgets of page-written sizes are the cost to watch: their
// style paints them through an image of their whole size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPdfWriter>
#include <cstdlib>
#include <functional>
#include <string>

#include "form/DemoForm.h"

namespace {

std::string Sized(const char* control, const char* width, const char* height) {
  return std::string("<COMPONENT NAME=") + control + "><PROP NAME=Width VALUE=" + width +
         "><PROP NAME=Height VALUE=" + height + "></COMPONENT>";
}

std::string Many(int n, const char* prefix) {
  std::string page;
  for (int i = 0; i < n; ++i)
    page += std::string("<COMPONENT NAME=") + prefix + std::to_string(i) + "></COMPONENT>";
  return page;
}

void LoadAndPaint(benchmark::State& state, const std::string& page) {
  for (auto _ : state) {
    VellumTool::TDemoForm form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.SetClientSize(640, 480);
    form.show();
    try {
      form.LoadPage(page);
    } catch (...) {
    }
    QImage image(form.View().ClientRect().size(), QImage::Format_RGB32);
    form.View().render(&image);
    benchmark::DoNotOptimize(image.constBits());
    QCoreApplication::removePostedEvents(nullptr);
  }
}

void BM_HugeButton(benchmark::State& state) {
  LoadAndPaint(state, Sized("BUTTON1", "30000", "30000"));
}
void BM_HugeCombo(benchmark::State& state) {
  LoadAndPaint(state, Sized("COMBO1", "30000", "30000"));
}
void BM_TallestButton(benchmark::State& state) {
  LoadAndPaint(state, Sized("BUTTON1", "75", "2147483647"));
}
void BM_StyleSheetMinimum(benchmark::State& state) {
  LoadAndPaint(state,
               "<COMPONENT NAME=COMBO1><PROP NAME=styleSheet "
               "VALUE=\"QComboBox{min-width:30000px;min-height:30000px}\"></COMPONENT>");
}
void BM_ManyEdits(benchmark::State& state) {
  LoadAndPaint(state, Many(int(state.range(0)), "EDIT"));
}
void BM_ManyMemos(benchmark::State& state) {
  LoadAndPaint(state, Many(int(state.range(0)), "MEMO"));
}
// Many widgets renamed to one name, then looked up by it as often: each look-up finds the first.
void BM_SharedName(benchmark::State& state) {
  const int n = int(state.range(0));
  std::string page;
  for (int i = 0; i < n; ++i)
    page += "<COMPONENT NAME=EDIT" + std::to_string(i) + "><PROP NAME=objectName VALUE=SAME></COMPONENT>";
  for (int i = 0; i < n; ++i) page += "<COMPONENT NAME=SAME></COMPONENT>";
  LoadAndPaint(state, page);
}

// Loads `page` into a shown demo form and prints it into a PDF in memory, once an iteration.
void PrintIntoMemory(benchmark::State& state, const std::string& page) {
  for (auto _ : state) {
    VellumTool::TDemoForm form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.SetClientSize(640, 480);
    form.show();
    form.LoadPage(page);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    benchmark::DoNotOptimize(form.View().print(&writer));
    state.counters["pdfMB"] = double(pdf.size()) / (1 << 20);
    QCoreApplication::removePostedEvents(nullptr);
  }
}

// Widgets of the largest size a page may give printed into a PDF held in memory; `distinct`: each
// a pixel shorter than the one before, so that no two look alike to the style.
void PrintLargest(benchmark::State& state, const char* control, bool distinct = false) {
  std::string page;
  for (int i = 0; i < state.range(0); ++i)
    page += Sized((control + std::to_string(i)).c_str(), "4096",
                  std::to_string(4096 - (distinct ? i : 0)).c_str()) +
            "<BR>";
  PrintIntoMemory(state, page);
}
void BM_PrintLargestWidgets(benchmark::State& state) {
  PrintLargest(state, "LABEL");
}
// The style paints a push button's panel through a pixmap of the whole button.
void BM_PrintLargestButtons(benchmark::State& state) {
  PrintLargest(state, "BUTTON");
}
void BM_PrintLargestDistinctButtons(benchmark::State& state) {
  PrintLargest(state, "BUTTON", true);
}

// Mouse events on one word of 10 MB (letters, so that a double click takes it whole): a press
// and release, a drag move with the repaint it causes, and a double click, with the view
// scrolled into the middle of the word so that the point lies millions of characters in.
struct TLongWordView {
  VellumTool::TDemoForm Form;
  TLongWordView() {
    Form.setAttribute(Qt::WA_DontShowOnScreen);
    Form.SetClientSize(640, 480);
    Form.show();
    Form.View().setProperty("TextSelection", true);
    std::string page(10 << 20, 'x');
    for (size_t i = 0; i < page.size(); i += 7) page[i] = char('a' + i % 26);
    Form.LoadPage(std::move(page));
    Form.View().SetHPos(Form.View().GetPageWidth() / 2);
    // The first event on the word measures it once, as its layout did; the figures are the
    // events after it.
    Send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
  }
  void Send(QEvent::Type type, int x, Qt::MouseButtons buttons) {
    QWidget* client = Form.View().Viewport();
    const QPointF at(x, 10);
    QMouseEvent event(type, at, client->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &event);
  }
};

void BM_LongWordPress(benchmark::State& state) {
  TLongWordView view;
  int x = 200;
  for (auto _ : state) {
    view.Send(QEvent::MouseButtonPress, x, Qt::LeftButton);
    view.Send(QEvent::MouseButtonRelease, x, Qt::NoButton);
    x = x == 200 ? 201 : 200;
  }
  QCoreApplication::removePostedEvents(nullptr);
}
void BM_LongWordDragMove(benchmark::State& state) {
  TLongWordView view;
  view.Send(QEvent::MouseButtonPress, 100, Qt::LeftButton);
  int x = 300;
  for (auto _ : state) {
    view.Send(QEvent::MouseMove, x, Qt::LeftButton);
    view.Form.View().Viewport()->repaint();
    x = x == 300 ? 301 : 300;
  }
  view.Send(QEvent::MouseButtonRelease, x, Qt::NoButton);
  QCoreApplication::removePostedEvents(nullptr);
}
void BM_LongWordDoubleClick(benchmark::State& state) {
  TLongWordView view;
  for (auto _ : state) {
    view.Send(QEvent::MouseButtonDblClick, 200, Qt::LeftButton);
    view.Send(QEvent::MouseButtonRelease, 200, Qt::NoButton);
  }
  QCoreApplication::removePostedEvents(nullptr);
}

// 8 MiB of one tag, on the demo form as the tool shows it: loaded and its client area painted
// (as `vellum render` to a picture), or printed into a PDF held in memory (as to a PDF).
const char* const DenseTags[] = {"<TD>x", "<HR>",          "<BR>", "<P>",
                                 "<TR>",  "<FONT SIZE=7>", "<B>",  "<COMPONENT NAME=EDIT1></COMPONENT>"};

std::string Dense(int64_t tag) {
  const std::string unit = DenseTags[tag];
  std::string page;
  page.reserve(8 << 20);
  while (page.size() + unit.size() <= (8 << 20)) page += unit;
  return page;
}

void BM_TagDensePaint(benchmark::State& state) {
  state.SetLabel(DenseTags[state.range(0)]);
  LoadAndPaint(state, Dense(state.range(0)));
}

void BM_TagDensePrint(benchmark::State& state) {
  state.SetLabel(DenseTags[state.range(0)]);
  const std::string page = Dense(state.range(0));
  PrintIntoMemory(state, page);
}

BENCHMARK(BM_HugeButton)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeCombo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallestButton)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleSheetMinimum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyEdits)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ManyMemos)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SharedName)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintLargestWidgets)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintLargestButtons)->Arg(4)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintLargestDistinctButtons)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TagDensePaint)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TagDensePrint)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongWordPress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWordDragMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWordDoubleClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
