// The builder's Write fed a page in slices of random lengths, then flushed, measured and laid
// out. Input: the first byte says how many of the following bytes are slice lengths (1 to 8,
// used in turn; a 0 is an empty write) and whether the flush comes with the last slice or as
// an empty write of its own; the rest is the page. Where the slices fall must not matter: the
// same bytes written at once must build and lay out the very same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "builder/HTMLParser.h"
#include "builder/Page.h"
#include "headless/Controls.h"
#include "headless/HeadlessView.h"
#include "layout/Group.h"
#include "layout/Label.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"
#include "platform/Exception.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct TPage {
  Headless::TSampleForm Sample;
  Headless::THeadlessView View;
  std::string Error;

  TPage() {
    View.Parent = &Sample.Form;
    View.Page.Start(View.Color);
  }
  ~TPage() { View.Reset(); }
};

void Put(std::string& out, int64_t v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Kinds, words, fonts, controls and every box, depth first, without recursion.
std::string Fingerprint(Quire::THTMLGroup& root) {
  std::string out;
  std::vector<Quire::THTMLGroup*> stack{&root};
  while (!stack.empty()) {
    Quire::THTMLGroup* group = stack.back();
    stack.pop_back();
    Put(out, group->GetElementCount());
    for (const auto& child : group->GetElements()) {
      Put(out, child->Left);
      Put(out, child->Top);
      Put(out, child->Extent.x);
      Put(out, child->Extent.y);
      Put(out, child->LineBreak);
      if (const auto* label = Quire::ElementAs<Quire::THTMLLabel>(*child)) {
        out += 'L';
        out += std::string(label->Caption());
        Put(out, label->Font() != nullptr ? label->Font()->GetSize() : -1);
      } else if (Quire::THTMLVCLControl* control = Quire::ElementAs<Quire::THTMLVCLControl>(*child)) {
        out += 'C';
        out += control->Control != nullptr ? control->Control->GetName() : std::string("-");
      } else if (Quire::THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child)) {
        out += sub->Kind() == Quire::TElementKind::Table ? 'T' : 'G';
        stack.push_back(sub);
      }
    }
  }
  return out;
}

void LayOut(Quire::TPage& page) {
  page.Measure();
  for (bool autoFit : {true, false}) {
    page.Format(Platform::TPoint{640, 480}, autoFit);
    page.PlaceControls(Platform::TPoint{0, 0});
  }
}

// The flush with the last slice, or a write of its own after it.
enum class TFlush : bool { WithLast, Separate };

void Build(TPage& page, std::string_view text, const uint8_t* lengths, size_t count, TFlush flush) {
  const bool separateFlush = flush == TFlush::Separate;
  Quire::THTMLParser builder(page.View);
  try {
    if (count == 0) {
      builder.Write(text, true);
    } else {
      size_t k = 0;
      while (!text.empty()) {
        const size_t n = std::min<size_t>(lengths[k++ % count], text.size());
        const bool last = n == text.size() && n > 0;
        builder.Write(text.substr(0, n), last && !separateFlush);
        text.remove_prefix(n);
      }
      if (separateFlush) builder.Write({}, true);
    }
    // A second flush finds nothing left.
    builder.Write({}, true);
  } catch (const Platform::Exception& e) {
    page.Error = e.Message;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  const size_t count = std::min<size_t>(size_t(data[0] & 7) + 1, size - 1);
  const TFlush flush = (data[0] & 8) != 0 ? TFlush::Separate : TFlush::WithLast;
  const uint8_t* lengths = data + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
  // A slice length of 0 everywhere would never move on.
  bool moves = false;
  for (size_t i = 0; i < count; ++i) moves |= lengths[i] != 0;

  TPage sliced, whole;
  Build(sliced, text, lengths, moves ? count : 0, flush);
  Build(whole, text, nullptr, 0, TFlush::WithLast);
  Check(sliced.Error == whole.Error);
  if (!whole.Error.empty()) Check(whole.Error.rfind("Parser Exception [", 0) == 0);

  LayOut(sliced.View.Page);
  LayOut(whole.View.Page);
  Check(Fingerprint(*sliced.View.Page.Root()) == Fingerprint(*whole.View.Page.Root()));
  return 0;
}
