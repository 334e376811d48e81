// Arbitrary bytes as a page through the whole headless pipeline: cut into lines, parsed, built
// for a form that holds a control of every demo kind and a component that is not a control,
// measured, laid out at widths from nothing to very wide, aligned, its controls placed, painted
// on a small image at several scroll positions, hit-tested, read as text (mark-up, search, page
// breaks) and destroyed. A tag handler's
// "Parser Exception [...]" is an expected outcome; the partial page must still survive every
// later pass. Any other exception, a crash or a broken invariant is a find. The page is loaded
// as Windows-1252 (UTF-8 when it starts with the byte order mark) and then again as UTF-8, so
// every input is also measured and painted as UTF-8, bad sequences and all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "headless/Controls.h"
#include "headless/HeadlessView.h"
#include "headless/RasterCanvas.h"
#include "layout/Group.h"
#include "layout/VCLControl.h"
#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/Strings.h"
#include "text/PageBreaks.h"
#include "text/PageText.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Platform::UpChar(s[i]) != prefix[i]) return false;
  }
  return true;
}

template <class T>
T& AddSized(Headless::TForm& form, std::string name, int32_t width, int32_t height) {
  T& control = form.Add<T>(std::move(name));
  control.Width = width;
  control.Height = height;
  return control;
}

// The demo form's kinds at the demo sizes; the headless backend has no combo box or memo, so
// those are edits of the demo's sizes.
Platform::TControl* MakeByPrefix(Headless::TForm& form, const std::string& name) {
  if (StartsWithNoCase(name, "EDIT")) return &AddSized<Headless::TEdit>(form, name, 121, 21);
  if (StartsWithNoCase(name, "BUTTON")) return &AddSized<Headless::TButton>(form, name, 75, 25);
  if (StartsWithNoCase(name, "CHECK")) return &AddSized<Headless::TCheckBox>(form, name, 97, 17);
  if (StartsWithNoCase(name, "COMBO")) return &AddSized<Headless::TEdit>(form, name, 145, 21);
  if (StartsWithNoCase(name, "MEMO")) return &AddSized<Headless::TEdit>(form, name, 185, 89);
  if (StartsWithNoCase(name, "LABEL")) return &AddSized<Headless::TLabel>(form, name, 65, 13);
  return nullptr;
}

// Every element visited once, without recursion (the tree can be 512 groups deep).
template <class F>
void ForEachElement(Quire::THTMLGroup& root, F&& visit) {
  std::vector<Quire::THTMLGroup*> stack{&root};
  while (!stack.empty()) {
    Quire::THTMLGroup* group = stack.back();
    stack.pop_back();
    for (const auto& child : group->GetElements()) {
      visit(*child);
      if (Quire::THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child)) stack.push_back(sub);
    }
  }
}

void CheckControlsPlaced(Quire::THTMLGroup& root, const Headless::TForm& form) {
  ForEachElement(root, [&](Quire::THTMLElement& element) {
    Quire::THTMLVCLControl* holder = Quire::ElementAs<Quire::THTMLVCLControl>(element);
    if (holder == nullptr || holder->Control == nullptr) return;
    Platform::TControl& c = *holder->Control;
    // Only the form's own controls are ever embedded, and they stay in the window's range.
    Check(form.FindComponent(c.GetName()) != nullptr);
    Check(c.GetWidth() >= 0 && c.GetHeight() >= 0);
    Check(c.GetTop() >= -10000 && c.GetTop() <= 10000);
  });
}

void Passes(Headless::THeadlessView& view, const Headless::TForm& form) {
  Quire::THTMLGroup& root = *view.Page.Root();
  root.CalcExtremes(false);
  view.Page.Measure();
  // No sign is promised for the extremes or the extent: a negative margin or padding makes
  // them negative ("<BODY LEFTMARGIN=-1>"), and layout takes such sizes as they come.

  Headless::TRasterCanvas canvas(64, 64);
  for (int32_t width : {0, 1, 37, 30000, 640}) {
    root.DoLayout(Platform::TPoint{width, 480}, true);
    root.AdjustAlignment();
    const int64_t pageWidth = root.Extent.x, pageHeight = root.Extent.y;
    const int64_t scrolls[][2] = {{0, 0}, {0, 40}, {17, pageHeight / 2}, {pageWidth - 32, pageHeight - 32}};
    for (const auto& scroll : scrolls) {
      const int32_t x = int32_t(std::max<int64_t>(scroll[0], 0));
      const int32_t y = int32_t(std::max<int64_t>(scroll[1], 0));
      root.AdjustWindowedElements(-x, -y);
      CheckControlsPlaced(root, form);
      view.Page.Paint(canvas, {-x, -y});
      for (Platform::TPoint at : {Platform::TPoint{0, 0}, Platform::TPoint{5, 7}, Platform::TPoint{63, 63},
                                  Platform::TPoint{-1, 30}})
        view.Page.HitTest(
            {Platform::ClampToInt32(int64_t(at.x) + x), Platform::ClampToInt32(int64_t(at.y) + y)});
    }
  }
  // Reading the page: its text, the mark-up of all of it, a search, hit-tests and printed pages.
  {
    const Quire::TPageText text(&root);
    Check(text.Slice(text.Start(), text.End()).size() <= text.Text().size());
    Check(text.PosAt(text.CharCount()) == text.End());
    const std::string html = text.Html(text.Start(), text.End(), "Arial", 10);
    Check(html.empty() == (text.WordCount() == 0));
    Quire::TTextPos start, end;
    if (text.Find(U"a b", text.Start(), 0, start, end)) Check(start < end);
    if (text.Find(U"E", text.End(), Quire::ffBackward | Quire::ffWholeWords, start, end)) Check(start < end);
    for (Platform::TPoint at : {Platform::TPoint{5, 7}, Platform::TPoint{-1, 1 << 30}})
      text.HitTest(at.x, at.y);
    const std::vector<Quire::TPageSpan> pages = Quire::CutIntoPages(root, 1000);
    Check(!pages.empty() && pages.size() <= Quire::MaxPrintedPages);
    for (size_t i = 0; i < pages.size(); ++i) {
      Check(pages[i].Top <= pages[i].Bottom && int64_t(pages[i].Bottom) - pages[i].Top <= 1000);
      if (i > 0) Check(pages[i].Top == pages[i - 1].Bottom);
    }
  }
  // The view's own path once more, as a resize would run it.
  view.AutoFit = true;
  view.FormatPage();
  view.Page.Paint(canvas, {0, 0});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  Headless::TForm form;
  AddSized<Headless::TEdit>(form, "EDIT1", 121, 21);
  AddSized<Headless::TButton>(form, "BUTTON1", 75, 25);
  AddSized<Headless::TCheckBox>(form, "CHECK1", 97, 17);
  AddSized<Headless::TEdit>(form, "COMBO1", 145, 21);
  AddSized<Headless::TEdit>(form, "MEMO1", 185, 89);
  AddSized<Headless::TLabel>(form, "LABEL1", 65, 13);
  form.Add<Headless::TTimer>("TIMER1");

  // Declared after the form, so the page goes first and never outlives the controls.
  Headless::THeadlessView view;
  view.Parent = &form;
  int created = 0;
  view.OnComponentNotFound = [&](Headless::THeadlessView&, const std::string& name,
                                 Platform::TControl*& out) {
    if (created < 64 && (out = MakeByPrefix(form, name)) != nullptr) ++created;
  };

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool failed = false;
  try {
    view.LoadText(bytes);
  } catch (const Platform::Exception& e) {
    // The one error a page can raise, and it names the tag.
    const std::string& message = e.Message;
    Check(message.rfind("Parser Exception [", 0) == 0 && message.back() == ']');
    failed = true;
  }
  Check(view.Page.Root() != nullptr);
  Passes(view, form);
  if (!failed) {
    // A second load replaces the first page entirely.
    view.Encoding = Platform::teUtf8;
    view.LoadText(bytes);
    Passes(view, form);
  }
  view.Reset();
  return 0;
}
