// Painting only what reaches the area being painted: for every clip, the pixels equal those of
// painting the whole page, also where children overflow their groups; and a small area costs
// what it shows, not what the page holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/layout_fixture.h"
#include "headless/HeadlessView.h"
#include "headless/RasterCanvas.h"
#include "layout/Label.h"

namespace {

using Headless::TRasterCanvas;
using Quire::THTMLGroup;

std::string Words(int n, const char* word = "word") {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(i ? " " : "") + word + std::to_string(i % 7);
  return s;
}

// Pages whose groups have many children (so they are indexed) and children that paint outside
// their group's box: a word wider than the page, a table wider than offered, rules, nested
// tables, lines of mixed heights.
std::vector<std::pair<const char*, std::string>> Pages() {
  return {
      {"flow", "<P>" + Words(300) + "<BR><B>" + Words(40) + "</B><FONT SIZE=6>" + Words(30) + "</FONT>" +
                   "<H1>" + Words(5) + "</H1><HR><HR WIDTH=50 COLOR=#FF0000><CENTER>" + Words(60) +
                   "</CENTER>"},
      {"overflow", "<TABLE BORDER=1 CELLPADDING=2 WIDTH=900><TR><TD>" + Words(50) +
                       "</TD><TD>averyveryveryveryveryveryveryveryveryveryveryveryverylongword" + Words(20) +
                       "</TD></TR></TABLE>" + Words(80) + " " + std::string(90, 'x') + " " + Words(80) +
                       "<CENTER>" + Words(30) + " " + std::string(100, 'y') + " " + Words(30) + "</CENTER>"},
      {"nested", "<TABLE BORDER=1 CELLPADDING=2><TR><TD ROWSPAN=2 VALIGN=BOTTOM>" + Words(40) +
                     "</TD><TD BGCOLOR=#00FF00><TABLE BORDER=1><TR><TD ALIGN=RIGHT>" + Words(60) +
                     "<HR></TD><TD COLSPAN=2>" + Words(30) + "</TD></TR></TABLE></TD></TR><TR><TD>" +
                     Words(25) + "</TD></TR></TABLE>" + Words(200)},
  };
}

struct TClip {
  int32_t Left, Top, Width, Height;
};

std::vector<TClip> Clips(int32_t w, int32_t h) {
  std::vector<TClip> clips;
  for (int32_t top = -5; top < h + 5; top += 37) {
    clips.push_back({0, top, w, 1});
    clips.push_back({0, top, w, 60});
    clips.push_back({13, top + 3, 97, 29});
    clips.push_back({w / 2, top, w - w / 2 + 40, 200});
  }
  return clips;
}

// The page painted at (-clip.Left, -clip.Top) into an image the size of the clip, as the view
// paints an update area, against the same area of the page painted whole (where that has one).
void ExpectSameAsWhole(THTMLGroup& root, const TClip& clip, const TRasterCanvas& whole) {
  TRasterCanvas part(clip.Width, clip.Height, 0x123456);
  root.PaintTo(part, -clip.Left, -clip.Top);
  int mismatches = 0;
  for (int32_t y = std::max(0, -clip.Top); y < std::min(clip.Height, whole.Height() - clip.Top); ++y)
    for (int32_t x = std::max(0, -clip.Left); x < std::min(clip.Width, whole.Width() - clip.Left); ++x)
      if (part.Pixel(x, y) != whole.Pixel(clip.Left + x, clip.Top + y) && mismatches++ < 3)
        ADD_FAILURE() << "pixel (" << clip.Left + x << ", " << clip.Top + y << ") in clip (" << clip.Left
                      << ", " << clip.Top << ", " << clip.Width << " x " << clip.Height << ")";
}

// The canvas of the whole page is large enough to hold everything that overflows to the right
// and below; outside it the whole and the part both show nothing of the page.
void ExpectEveryClipSameAsWhole(THTMLGroup& root) {
  const int32_t w = root.Extent.x + 400, h = root.Extent.y + 40;
  TRasterCanvas whole(w, h, 0x123456);
  root.PaintTo(whole, 0, 0);
  for (const TClip& clip : Clips(w, h)) ExpectSameAsWhole(root, clip, whole);
}

TEST(PaintClip, EveryClipPaintsThePixelsOfTheWholePage) {
  for (const auto& [name, page] : Pages()) {
    SCOPED_TRACE(name);
    Headless::THeadlessView view;
    view.LoadText(page);
    ExpectEveryClipSameAsWhole(*view.Page.Root());
  }
}

TEST(PaintClip, LayoutWithoutAlignmentOrNewChildrenIsPaintedWhole) {
  for (const auto& [name, page] : Pages()) {
    SCOPED_TRACE(name);
    Headless::THeadlessView view;
    view.LoadText(page);
    // A layout at another width that is not followed by the alignment pass: what was known of
    // the old places must not be trusted.
    view.Page.Root()->DoLayout({300, 200}, true);
    ExpectEveryClipSameAsWhole(*view.Page.Root());
    // A word added at the end after the last layout.
    view.FormatPage();
    auto* late = Quire::CreateElement<Quire::THTMLLabel>(*view.Page.Root());
    late->SetCaption("late");
    for (const auto& e : view.Page.Root()->GetElements())
      if (auto* label = dynamic_cast<Quire::THTMLLabel*>(e.get()); label && label->Font())
        late->SetFont(label->Font());
    late->Extent = {40, 20};
    late->Top = 5;
    ExpectEveryClipSameAsWhole(*view.Page.Root());
  }
}

// Every element's box, depth first.
void Boxes(const Quire::THTMLElement& e, std::vector<int32_t>& out) {
  out.insert(out.end(), {e.Left, e.Top, e.Extent.x, e.Extent.y, int32_t(e.Visible)});
  if (const THTMLGroup* g = Quire::ElementAs<Quire::THTMLGroup>(e))
    for (const auto& child : g->GetElements()) Boxes(*child, out);
}

void HideEvery(THTMLGroup& group, size_t k, size_t& n) {
  for (const auto& child : group.GetElements()) {
    if (++n % k == 0) child->Visible = false;
    if (THTMLGroup* g = Quire::ElementAs<Quire::THTMLGroup>(*child)) HideEvery(*g, k, n);
  }
}

// The one-pass layout of a group with its alignment must leave what the layout and the
// alignment leave one after the other: every box, and a paint index that paints every area as
// the whole page paints it. Lines of every alignment, cells aligned in every way, hidden words
// with the places of an earlier layout (they split runs), empty lines, autofit.
TEST(PaintClip, OnePassFormatIsTheLayoutAndThenTheAlignment) {
  auto pages = Pages();
  pages.push_back({"aligned", "<CENTER>" + Words(70) + "<BR><FONT SIZE=7>big</FONT> " + Words(9) +
                                  "</CENTER><P ALIGN=RIGHT>" + Words(50) + "<BR><BR><BR>" + Words(3) +
                                  "</P><TABLE BORDER=1 WIDTH=100%><TR><TD VALIGN=TOP ALIGN=CENTER>" +
                                  Words(30) + "</TD><TD VALIGN=BOTTOM>" + Words(4) + "</TD><TD>" + Words(2) +
                                  "</TD></TR></TABLE><P ALIGN=CENTER><FONT SIZE=1>" + Words(20) +
                                  "</FONT><FONT SIZE=6>" + Words(5) + "</FONT></P>"});
  for (const auto& [name, page] : pages) {
    for (const bool autoFit : {false, true}) {
      SCOPED_TRACE(std::string(name) + (autoFit ? " autofit" : ""));
      Headless::THeadlessView twoPass, onePass;
      for (Headless::THeadlessView* view : {&twoPass, &onePass}) {
        view->AutoFit = autoFit;
        view->LoadText(page);
        // Every seventh element hidden, keeping its place from the first layout.
        size_t n = 0;
        HideEvery(*view->Page.Root(), 7, n);
      }
      const Platform::TPoint available = autoFit ? Platform::TPoint{0, 0} : Platform::TPoint{410, 300};
      twoPass.Page.Root()->DoLayout(available, true);
      twoPass.Page.Root()->AdjustAlignment();
      onePass.Page.Root()->Format(available, true);
      std::vector<int32_t> expected, got;
      Boxes(*twoPass.Page.Root(), expected);
      Boxes(*onePass.Page.Root(), got);
      EXPECT_EQ(got, expected);
      ExpectEveryClipSameAsWhole(*onePass.Page.Root());
    }
  }
}

TEST(PaintClip, InvisibleChildShownAgainIsPainted) {
  Headless::THeadlessView view;
  view.LoadText("<TABLE BORDER=1><TR><TD>" + Words(40) + "</TD></TR></TABLE>" + Words(100));
  Quire::THTMLElement& table = view.Page.Root()->GetElement(0);
  table.Visible = false;
  view.FormatPage();
  table.Visible = true;  // shown at its last place, without a layout
  ExpectEveryClipSameAsWhole(*view.Page.Root());
}

TEST(PaintClip, SmallAreaOfALongPageMeasuresOnlyWhatItShows) {
  LayoutTest::TCountingMeasurer counter;
  Headless::THeadlessView view;
  view.Page.SetServices({&counter, nullptr});
  view.LoadText("<P>" + Words(20000) + "</P>");
  THTMLGroup& root = *view.Page.Root();
  ASSERT_GT(root.Extent.y, 20000);
  TRasterCanvas part(640, 40);
  counter.Calls = 0;
  root.PaintTo(part, 0, -root.Extent.y / 2);
  // Two lines of about ten words show; each word painted costs the raster canvas a few
  // measurements. The whole page would cost 20000 and more.
  EXPECT_GT(counter.Calls, 0);
  EXPECT_LT(counter.Calls, 2000);
}

}  // namespace
