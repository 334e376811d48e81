// One generated page through FLTK's help view in one process, timed as vellum_peer_bench times
// the other engines: a load and layout at width 800, a layout again at 600, a paint of an
// 800 x 600 area into an off-screen pixmap at the same words as the others (the help view's find
// shows the block that holds them one block's height down), the freeing of the page. The first run is
// the headline; the later ones are warm. Prints the same JSON line as vellum_peer_bench. Needs an
// X display (run.sh gives it a virtual one when there is none).
//
//   vellum_fltk_bench --page NAME [--runs N]
#include <FL/Fl.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pages/PageGen.h"
#include "peers/PeerStats.h"

namespace {

constexpr int kWidth = 800, kNarrow = 600, kHeight = 600, kBaseSize = 14;

using Clock = std::chrono::steady_clock;

template <class F>
double Time(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The help view's draw() is private; its parent group may draw it, into whatever is current.
class THolder : public Fl_Group {
 public:
  using Fl_Group::Fl_Group;
  void PaintChild(Fl_Widget& child) { draw_child(child); }
};

struct TRun {
  double Load = 0, LoadCpu = 0, Relayout = 0, Paint = 0, Free = 0;
  long PeakKb = 0;  // after the load and the second layout, before finding the mid-page mark
  int PageHeight = 0;
  int PaintTop = 0;
};

// The view's own frame and scroll bar take room: the text gets the width the others get.
int OuterWidth(int text) {
  return text + Fl::scrollbar_size() + 2 * Fl::box_dx(FL_DOWN_BOX);
}

TRun RunFltk(const std::string& html, THolder& holder) {
  TRun run;
  Fl_Help_View* view = nullptr;
  const double cpuBefore = ThreadCpuMs();
  run.Load = Time([&] {
    holder.begin();
    view = new Fl_Help_View(0, 0, OuterWidth(kWidth), kHeight);
    holder.end();
    view->textfont(FL_HELVETICA);
    view->textsize(kBaseSize);
    view->value(html.c_str());
  });
  run.LoadCpu = ThreadCpuMs() - cpuBefore;
  run.Relayout = Time([&] { view->resize(0, 0, OuterWidth(kNarrow), kHeight); });
  run.PeakKb = StatusKb("VmHWM");
  view->resize(0, 0, OuterWidth(kWidth), kHeight);
  run.PageHeight = view->size();
  if (view->find(kMidMark) < 0) view->topline(std::max(0, run.PageHeight / 2 - kHeight / 2));
  run.PaintTop = view->topline();
  Fl_Offscreen pixmap = fl_create_offscreen(OuterWidth(kWidth), kHeight);
  auto paint = [&] {
    fl_begin_offscreen(pixmap);
    holder.PaintChild(*view);
    fl_end_offscreen();
    XSync(fl_display, False);  // the drawing is done by the display server: wait for it
  };
  paint();
  run.Paint = Time(paint);
  fl_delete_offscreen(pixmap);
  run.Free = Time([&] {
    holder.remove(view);
    delete view;
  });
  return run;
}

int Usage() {
  std::fprintf(stderr, "usage: vellum_fltk_bench --page NAME [--runs N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pageName;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--page")
      pageName = argv[++i];
    else if (arg == "--runs")
      runs = std::max(1, std::atoi(argv[++i]));
    else
      return Usage();
  }
  const PageGen::TPageRecipe* recipe = PageGen::FindPage(pageName);
  if (!recipe) return Usage();
  std::string html = WithMidMark(PageGen::MakePage(*recipe));
  TakeUtf8Mark(html);  // the help view reads UTF-8 always

  fl_open_display();
  Fl_Window window(OuterWidth(kWidth), kHeight);
  THolder holder(0, 0, OuterWidth(kWidth), kHeight);
  holder.end();
  window.end();
  window.show();
  Fl::check();
  const long baseKb = StatusKb("VmHWM");
  long firstPeakKb = 0;
  std::vector<TRun> results;
  for (int i = 0; i < runs; ++i) {
    results.push_back(RunFltk(html, holder));
    if (i == 0) firstPeakKb = results.back().PeakKb;
  }
  auto warm = [&](double TRun::*field) {
    std::vector<double> v;
    for (size_t i = 1; i < results.size(); ++i) v.push_back(results[i].*field);
    return Median(v);
  };
  const TRun& first = results.front();
  std::printf(
      "{\"engine\":\"fltk\",\"page\":\"%s\",\"runs\":%d,\"loadMs\":%.3f,\"loadCpuMs\":%.3f,\"warmLoadCpuMs\":"
      "%.3f,\"relayoutMs\":%.3f,\"paintMs\":%.3f,"
      "\"freeMs\":%.3f,\"warmLoadMs\":%.3f,\"warmRelayoutMs\":%.3f,\"warmPaintMs\":%.3f,\"warmFreeMs\":%.3f,"
      "\"pageHeight\":%d,\"paintTop\":%d,\"baseKb\":%ld,\"firstPeakKb\":%ld,\"peakKb\":%ld}\n",
      pageName.c_str(), runs, first.Load, first.LoadCpu, warm(&TRun::LoadCpu), first.Relayout, first.Paint,
      first.Free, warm(&TRun::Load), warm(&TRun::Relayout), warm(&TRun::Paint), warm(&TRun::Free),
      first.PageHeight, first.PaintTop, baseKb, firstPeakKb, StatusKb("VmHWM"));
  return 0;
}
