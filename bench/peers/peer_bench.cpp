// One generated page through one engine per process: Qt's QTextDocument or the Vellum component,
// with the same face and base size. Each of `--runs` runs times a load and layout at width 800
// (no paint), a layout again at 600, a paint of an 800 x 600 area that starts at the same words
// for every engine, past the middle of the page (after one paint to warm the glyph caches, at
// width 800 again), and the freeing of the page. The first run is the one a user
// meets (nothing of the page measured or cached yet in the process); the later ones are warm.
// Prints one JSON line with the first run's figures, the medians of the warm runs, and the
// process's resident memory before the first load, at its peak after the first run and at the end
// (VmHWM).
//
//   vellum_peer_bench --engine qtextdocument|vellum --page NAME [--runs N] [--html FILE]
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/PageGen.h"
#include "peers/PeerStats.h"
#include "platform/Classes.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

namespace {

constexpr int kWidth = 800, kNarrow = 600, kHeight = 600;
// Base font: 14 pixels. The engine sizes fonts in points, so the process runs at 72 dpi (set in
// main), where a point is a pixel, and both engines get the same 14-pixel face.
constexpr int kBaseSize = 14;
const char* const kFace = "Arial";

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

template <class F>
double Time(F&& work) {
  const auto start = Clock::now();
  work();
  return Ms(start, Clock::now());
}

struct TRun {
  double Load = 0, LoadCpu = 0, Relayout = 0, Paint = 0, Free = 0;
  long PeakKb = 0;  // after the load and the second layout, before finding the mid-page mark
  int PageHeight = 0;
  int PaintTop = 0;  // where the painted window starts on the page
};

TRun RunQTextDocument(const QString& html) {
  TRun run;
  QFont font(kFace);
  font.setPixelSize(kBaseSize);
  QTextDocument* doc = nullptr;
  const double cpuBefore = ThreadCpuMs();
  run.Load = Time([&] {
    doc = new QTextDocument;
    doc->setDefaultFont(font);
    doc->setHtml(html);
    doc->setTextWidth(kWidth);
    doc->documentLayout()->documentSize();  // finishes the layout
  });
  run.LoadCpu = ThreadCpuMs() - cpuBefore;
  run.Relayout = Time([&] {
    doc->setTextWidth(kNarrow);
    doc->documentLayout()->documentSize();
  });
  run.PeakKb = StatusKb("VmHWM");
  doc->setTextWidth(kWidth);
  const QSizeF size = doc->documentLayout()->documentSize();
  run.PageHeight = int(size.height());
  const QTextCursor mark = doc->find(QString::fromLatin1(kMidMark));
  const qreal top = mark.isNull() ? std::max<qreal>(0, size.height() / 2 - kHeight / 2)
                                  : doc->documentLayout()->blockBoundingRect(mark.block()).top();
  run.PaintTop = int(top);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  auto paint = [&] {
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(0, -top);
    doc->drawContents(&p, QRectF(0, top, kWidth, kHeight));
  };
  paint();
  run.Paint = Time(paint);
  run.Free = Time([&] { delete doc; });
  return run;
}

TRun RunVellum(const Platform::TStringList& lines, QWidget& form, int barExtent) {
  TRun run;
  auto* view = new Quire::TVellum(&form);
  QFont font(kFace);
  font.setPointSize(kBaseSize);
  view->SetFont(font);
  view->setGeometry(0, 0, kWidth + barExtent, kHeight + barExtent);
  view->show();
  QApplication::processEvents();
  // A shown view paints the top of the page as it loads: that paint is left out, as the peers'
  // loads paint nothing.
  view->setUpdatesEnabled(false);
  const double cpuBefore = ThreadCpuMs();
  run.Load = Time([&] { view->SetHTML(lines); });
  run.LoadCpu = ThreadCpuMs() - cpuBefore;
  view->setUpdatesEnabled(true);
  QApplication::processEvents();
  run.Relayout = Time([&] { view->resize(kNarrow + barExtent, kHeight + barExtent); });
  run.PeakKb = StatusKb("VmHWM");
  view->resize(kWidth + barExtent, kHeight + barExtent);
  run.PageHeight = Quire::PageRootOf(*view) ? Quire::PageRootOf(*view)->Extent.y : 0;
  // Find puts the mark a third of the way down the client area; the window is then moved to start
  // at it (within one scroll step).
  if (view->find(QString::fromLatin1(kMidMark))) {
    Quire::SelectionOf(*view).Clear();
    const int64_t top = int64_t(view->GetVScrollPos()) * std::max(view->GetVStep(), 1);
    view->ScrollTo(int32_t(top + view->ClientHeight() / 3));
  } else {
    view->SetVPos(view->GetVScrollMax() / 2);
  }
  run.PaintTop = view->GetVScrollPos() * std::max(view->GetVStep(), 1);
  QApplication::processEvents();
  const QRect client = view->ClientRect();
  // The viewport child paints the page.
  QWidget& viewport = *view->Viewport();
  viewport.repaint(client);
  run.Paint = Time([&] { viewport.repaint(client); });
  run.Free = Time([&] { delete view; });
  QApplication::processEvents();
  return run;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: vellum_peer_bench --engine qtextdocument|vellum --page NAME [--runs N] [--html FILE]\n");
  std::fprintf(stderr, "pages:");
  for (const PageGen::TPageRecipe& recipe : PageGen::StandardPages())
    std::fprintf(stderr, " %s", recipe.Name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string engine, pageName, htmlFile;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--engine")
      engine = argv[++i];
    else if (arg == "--page")
      pageName = argv[++i];
    else if (arg == "--runs")
      runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--html")
      htmlFile = argv[++i];
    else
      return Usage();
  }
  if (engine != "qtextdocument" && engine != "vellum") return Usage();
  std::string page;
  if (!htmlFile.empty()) {
    std::ifstream in(htmlFile, std::ios::binary);
    if (!in) return Usage();
    page.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    const PageGen::TPageRecipe* recipe = PageGen::FindPage(pageName);
    if (!recipe) return Usage();
    page = PageGen::MakePage(*recipe);
  }
  page = WithMidMark(std::move(page));

  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "72", 1);
  QApplication app(argc, argv);

  std::vector<TRun> results;
  long baseKb = 0, firstPeakKb = 0;
  auto record = [&](TRun run) {
    results.push_back(run);
    if (results.size() == 1) firstPeakKb = run.PeakKb;
  };
  if (engine == "qtextdocument") {
    const bool utf8 = TakeUtf8Mark(page);
    const QString html = utf8 ? QString::fromUtf8(page.data(), qsizetype(page.size()))
                              : QString::fromLatin1(page.data(), qsizetype(page.size()));
    std::string().swap(page);  // freed (assigning an empty string would keep the buffer)
    baseKb = StatusKb("VmHWM");
    for (int i = 0; i < runs; ++i) record(RunQTextDocument(html));
  } else {
    // The form is just the view's size: its back buffer counts in the peak like the view's own.
    QWidget form;
    const int ext = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &form);
    form.resize(kWidth + ext, kHeight + ext);
    form.show();
    Platform::TStringList lines;
    lines.SetText(page);
    std::string().swap(page);  // freed (assigning an empty string would keep the buffer)
    QApplication::processEvents();
    baseKb = StatusKb("VmHWM");
    for (int i = 0; i < runs; ++i) record(RunVellum(lines, form, ext));
  }
  auto warm = [&](double TRun::*field) {
    std::vector<double> v;
    for (size_t i = 1; i < results.size(); ++i) v.push_back(results[i].*field);
    return v.empty() ? -1.0 : Median(v);
  };
  const TRun& first = results.front();
  std::printf(
      "{\"engine\":\"%s\",\"page\":\"%s\",\"runs\":%d,\"loadMs\":%.3f,\"loadCpuMs\":%.3f,\"warmLoadCpuMs\":%."
      "3f,\"relayoutMs\":%.3f,\"paintMs\":%.3f,"
      "\"freeMs\":%.3f,\"warmLoadMs\":%.3f,\"warmRelayoutMs\":%.3f,\"warmPaintMs\":%.3f,\"warmFreeMs\":%.3f,"
      "\"pageHeight\":%d,\"paintTop\":%d,\"baseKb\":%ld,\"firstPeakKb\":%ld,\"peakKb\":%ld}\n",
      engine.c_str(), htmlFile.empty() ? pageName.c_str() : htmlFile.c_str(), runs, first.Load, first.LoadCpu,
      warm(&TRun::LoadCpu), first.Relayout, first.Paint, first.Free, warm(&TRun::Load), warm(&TRun::Relayout),
      warm(&TRun::Paint), warm(&TRun::Free), first.PageHeight, first.PaintTop, baseKb, firstPeakKb,
      StatusKb("VmHWM"));
  return 0;
}
